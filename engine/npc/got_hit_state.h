#pragma once
// The stagger of a hit: CharacterStateMachine::take_hit goes through the first got-hit
// state. It accepts hits unless the active state is one of `ignore_in_states`; it is
// switched to at most once per `cooldown`; after `duration` it returns to the state before
// it (or to `next_state`). Triggers wait while it plays.
#include <string>
#include <vector>

#include "engine/npc/character_state.h"

namespace nt {

class GotHitState : public CharacterState {
    NT_COMPONENT(GotHitState)
public:
    GotHitState();
    float duration = 0.5f;
    float cooldown = 1.0f;
    std::string next_state;                     // empty: back to the state before
    std::vector<std::string> ignore_in_states{"Dead"};

    // Whether a hit counts now.
    bool accepts_hit(const CharacterStateMachine& machine) const;
    // Whether the cool-down since it last started has passed.
    bool ready(double now) const { return now - last_entered_ >= cooldown; }

    bool busy() const override { return playing_; }
    NameId hands_back_to() const override { return next_id_ ? next_id_ : return_to_; }
    void prepare() override;
    void enter(CharacterStateMachine& machine) override;
    void run(CharacterStateMachine& machine, float dt) override;
    void leave(CharacterStateMachine& machine) override;

private:
    std::vector<NameId> ignore_ids_;
    NameId next_id_ = 0;
    NameId return_to_ = 0;
    double last_entered_ = -1e9;
    float elapsed_ = 0;
    bool playing_ = false;
};

} // namespace nt
