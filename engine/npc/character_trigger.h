#pragma once
// A transition of a character's state machine: while the active state is `from_state` (any
// state when empty), the machine asks the trigger each frame and, when it fires, changes to
// `to_state`. Triggers are components on the character's object or under it, asked in that
// order; the first that fires wins. This base class always fires; game code derives its own
// conditions and registers them like states.
#include <string>

#include "engine/core/component.h"
#include "engine/core/name.h"

namespace nt {

class CharacterStateMachine;

class CharacterTrigger : public Component {
    NT_COMPONENT(CharacterTrigger)
public:
    std::string from_state; // empty: any state
    std::string to_state;
    bool invert = false;    // fire when the condition does not hold

    // The condition (before `invert`).
    virtual bool test(CharacterStateMachine& machine);
    virtual void prepare();

    NameId from_id() const { return from_id_; }
    NameId to_id() const { return to_id_; }
    bool fires(CharacterStateMachine& machine) { return test(machine) != invert; }

private:
    NameId from_id_ = 0;
    NameId to_id_ = 0;
};

} // namespace nt
