#include "engine/ui/fade_group.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(FadeGroup, Component) {
    b.field("alpha", &FadeGroup::alpha);
    b.field("interactable", &FadeGroup::interactable);
    b.field("blocks_pointer", &FadeGroup::blocks_pointer);
    b.field("ignore_parent_groups", &FadeGroup::ignore_parent_groups);
}

} // namespace nt
