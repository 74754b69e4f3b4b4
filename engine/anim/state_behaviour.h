#pragma once
// Code attached to a controller state by name: told when the state starts, on every
// update while it plays, and when it stops. Register factories with the AnimSystem.
#include "engine/anim/state_machine.h"

namespace nt {

class Animator;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void on_state_enter(Animator&, const AnimStateInfo&, int /*layer*/) {}
    virtual void on_state_update(Animator&, const AnimStateInfo&, int /*layer*/) {}
    virtual void on_state_exit(Animator&, const AnimStateInfo&, int /*layer*/) {}
};

} // namespace nt
