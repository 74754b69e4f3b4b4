/*
 * Raises the stored ammunition to the rack's minimums when the hero enters, then tells the hero
 * and plays the sound.
 */
#include "game/tutorial/training_rack.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(TrainingRack, nt::Component) {
    NT_FIELD(arrows);
    NT_FIELD(shurikens);
}

void TrainingRack::on_trigger_enter(nt::Collider& other) {
    nt::Object& hero = other.object();
    if (!hero.has_tag(tags::Player)) return;
    auto& store = world().store();
    const int a = store.get_int(keys::arrows), s = store.get_int(keys::shurikens);
    if (a >= arrows && s >= shurikens) return;
    // The larger count wins: with both minimums at 10, a hero holding 4 arrows and 12 shurikens
    // ends with 10 and 12.
    store.set_int(keys::arrows, std::max(a, arrows));
    store.set_int(keys::shurikens, std::max(s, shurikens));
    hero.send_message("updateSipyAshurikeny");
    if (auto* src = object().get<nt::AudioSource>()) src->play();
}

} // namespace game
