#pragma once
// Everything game code needs of the non-player-character package in one include.
#include "engine/npc/attack_claims.h"
#include "engine/npc/attack_record.h"
#include "engine/npc/attack_state.h"
#include "engine/npc/character_state.h"
#include "engine/npc/character_state_machine.h"
#include "engine/npc/character_trigger.h"
#include "engine/npc/chase_state.h"
#include "engine/npc/dead_state.h"
#include "engine/npc/defend_state.h"
#include "engine/npc/flee_state.h"
#include "engine/npc/got_hit_state.h"
#include "engine/npc/health_below_trigger.h"
#include "engine/npc/idle_state.h"
#include "engine/npc/patrol_state.h"
#include "engine/npc/ranged_attack_state.h"
#include "engine/npc/state_time_trigger.h"
#include "engine/npc/target_distance_trigger.h"
#include "engine/npc/target_visible_trigger.h"

namespace nt {

class ComponentRegistry;
// Adds the state machine, its states and its triggers to a registry for scene loading.
void register_npc_components(ComponentRegistry& registry);

} // namespace nt
