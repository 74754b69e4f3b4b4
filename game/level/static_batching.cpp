/*
 * Hands the object's static meshes to the renderer for combining at start, narrowed to a list when
 * one is given, and keeps the returned result in `combined`.
 */
#include "game/level/static_batching.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace game {

NT_DESCRIBE(StaticBatching, nt::Component) {
    NT_FIELD(gos);
    NT_STATE(combined);
}

void StaticBatching::on_start() {
    auto* render = world().subsystem<nt::RenderSystem>();
    if (!render) {
        world().log().write("StaticBatching on ", object().name(), ": no renderer, nothing combined");
        return;
    }
    std::vector<nt::ObjRef> only;
    for (const auto& g : gos)
        if (g) only.push_back(g); // empty entries are dropped, not taken as "everything"
    // An empty `only` means everything to the renderer, so a list whose entries are all empty must
    // stop here instead of combining the whole subtree.
    if (!gos.empty() && only.empty()) return;
    combined = render->combine_static(object(), only);
}

} // namespace game
