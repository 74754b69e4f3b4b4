/*
 * Makes one pass at start over the objects then in the world; a state machine added later is not
 * reached, since nothing here runs again.
 */
#include "game/combat/cache_player_tags_on_awake.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/npc/character_state_machine.h"

namespace game {

NT_DESCRIBE(CachePlayerTagsOnAwake, nt::Component) {}

void CachePlayerTagsOnAwake::on_start() {
    using Cache = nt::CharacterStateMachine::TargetCache;
    for (nt::Object* o : world().objects())
        for (auto* m : o->get_all<nt::CharacterStateMachine>())
            for (Cache point : {Cache::AtStart, Cache::OnStateChange, Cache::EveryFrame}) m->cache_targets(point);
}

} // namespace game
