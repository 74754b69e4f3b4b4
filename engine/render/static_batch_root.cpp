/*
 * Hands the listed objects to the render system for merging and keeps a running total; without a
 * render system it merges nothing.
 */
#include "engine/render/static_batch_root.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(StaticBatchRoot, Component) {
    NT_FIELD(objects);
    NT_FIELD(combine_at_start);
    b.state("combined", &StaticBatchRoot::combined_);
    b.method("combine", &StaticBatchRoot::combine);
}

int StaticBatchRoot::combine() {
    auto* r = world().subsystem<RenderSystem>();
    if (!r) return 0;
    const int n = r->combine_static(object(), objects);
    // Added up, since combine() can run again after the start.
    combined_ += n;
    return n;
}

void StaticBatchRoot::on_start() {
    if (combine_at_start) combine();
}

} // namespace nt
