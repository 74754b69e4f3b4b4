#include "engine/ui/widget_rect.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(WidgetRect, Component) {
    b.field("anchor_min", &WidgetRect::anchor_min);
    b.field("anchor_max", &WidgetRect::anchor_max);
    b.field("pivot", &WidgetRect::pivot);
    b.field("position", &WidgetRect::position);
    b.field("size", &WidgetRect::size);
}

} // namespace nt
