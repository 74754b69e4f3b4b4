/*
 * Switches its own object off, either at start when the stored tutorial value is 1 or when a
 * collider of the player's object enters; nothing here switches it on again.
 */
#include "game/tutorial/hide_trigger.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(HideTrigger, nt::Component) {}

void HideTrigger::on_start() {
    if (world().store().get_int(keys::tutorial) == 1) object().set_active(false);
}

void HideTrigger::on_trigger_enter(nt::Collider& other) {
    if (other.object().has_tag(tags::Player)) object().set_active(false);
}

} // namespace game
