#pragma once
// One named behaviour of a non-player character (idle, patrol, chase, attack ...). States are
// components on the character's object or on objects under it; its CharacterStateMachine
// collects them and runs the active one. Game code adds behaviours by deriving from this
// class and registering the class with the component registry, so scenes can name it.
//
//   class Taunt : public CharacterState {
//       NT_COMPONENT(Taunt)
//   public:
//       void run(CharacterStateMachine& m, float dt) override { ... }
//   };
#include <string>

#include "engine/core/component.h"
#include "engine/core/name.h"

namespace nt {

class CharacterStateMachine;

class CharacterState : public Component {
    NT_COMPONENT(CharacterState)
public:
    // --- scene fields ---
    std::string state_name;        // empty: the class name
    std::string animator_trigger;  // set on the animator when the state starts
    std::string animator_bool;     // true on the animator while the state is active

    NameId name_id() const { return name_id_; }
    const std::string& name() const { return resolved_name_; }
    bool is_name(NameId id) const { return name_id_ == id; }
    CharacterStateMachine* machine() const { return machine_; }
    bool active() const;

    // --- behaviour, called by the machine ---
    virtual void enter(CharacterStateMachine& machine);
    virtual void run(CharacterStateMachine& machine, float dt);
    virtual void leave(CharacterStateMachine& machine);
    // While true the machine's triggers wait (an attack in its swing, a stagger).
    virtual bool busy() const { return false; }
    // A passing state that ends by itself (a stagger, a defence) names the state it will hand
    // back to; a state entered from it hands back there too. 0 for states that stay.
    virtual NameId hands_back_to() const { return 0; }
    // Resolves names to ids; called when the machine collects its states. Overrides call it.
    virtual void prepare();

protected:
    // For a passing state being entered: the state before it, or, when that one was passing
    // too, the state that one would have handed back to (0: none).
    NameId state_to_hand_back_to(const CharacterStateMachine& machine) const;

    NameId trigger_id_ = 0;
    NameId bool_id_ = 0;

private:
    friend class CharacterStateMachine;
    CharacterStateMachine* machine_ = nullptr;
    NameId name_id_ = 0;
    std::string resolved_name_;
};

} // namespace nt
