#pragma once
// Guards: the character stands facing its target and takes damage scaled by
// `damage_multiplier`. On entry it sends `start_message` (and on leaving `stop_message`) by
// name to its object's components, with this state's object as the argument. After
// `duration` seconds (0: until changed) it goes on to `next_state` (empty: the state before).
#include <string>

#include "engine/npc/character_state.h"

namespace nt {

class DefendState : public CharacterState {
    NT_COMPONENT(DefendState)
public:
    float duration = 1.5f;
    float damage_multiplier = 0.3f;
    std::string next_state;
    std::string start_message = "OnStartDefending";
    std::string stop_message = "OnStopDefending";
    float turn_speed = 360;

    NameId hands_back_to() const override { return next_id_ ? next_id_ : return_to_; }
    void prepare() override;
    void enter(CharacterStateMachine& machine) override;
    void run(CharacterStateMachine& machine, float dt) override;
    void leave(CharacterStateMachine& machine) override;

private:
    NameId next_id_ = 0;
    NameId return_to_ = 0;
    NameId start_id_ = 0, stop_id_ = 0;
    float saved_multiplier_ = 1;
    float elapsed_ = 0;
};

} // namespace nt
