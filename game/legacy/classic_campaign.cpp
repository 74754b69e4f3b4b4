/*
 * Its one method resets the time scale, stores level 0 and then asks the scene manager, if the
 * world has one, to load the campaign scene asynchronously.
 */
#include "game/legacy/classic_campaign.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(ClassicCampaign, nt::Component) { b.method("kampan", &ClassicCampaign::kampan); }

void ClassicCampaign::kampan() {
    nt::World& w = world();
    w.clock().time_scale = 1;
    w.store().set_int(keys::level, 0);
    if (auto* m = w.subsystem<nt::SceneManager>()) m->load_async(scenes::campaign);
}

} // namespace game
