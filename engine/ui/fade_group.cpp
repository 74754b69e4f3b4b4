/*
 * Describes the group's four fields to the component system, with no logic here.
 */
#include "engine/ui/fade_group.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(FadeGroup, Component) {
    NT_FIELD(alpha);
    NT_FIELD(interactable);
    NT_FIELD(blocks_pointer);
    NT_FIELD(ignore_parent_groups);
}

} // namespace nt
