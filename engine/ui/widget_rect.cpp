/*
 * Lists the rectangle's scene fields; the effect values are not among them.
 */
#include "engine/ui/widget_rect.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(WidgetRect, Component) {
    NT_FIELD(anchor_min);
    NT_FIELD(anchor_max);
    NT_FIELD(pivot);
    NT_FIELD(position);
    NT_FIELD(size);
}

} // namespace nt
