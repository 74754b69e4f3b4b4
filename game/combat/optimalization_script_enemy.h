#pragma once
// Every enemy's sleep switch: asleep (state machine, animator and agent off, Hide[0] hidden)
// while the hero is 35 units or more away, awake near him, under the camera's look ray or
// once hit; an arrow or explosion hit keeps it awake for good (zasahBool).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace nt {
class Animator;
class CharacterStateMachine;
class ClipPlayer;
class NavigationAgent;
} // namespace nt

namespace game {

class OptimalizationScriptEnemy : public nt::Component {
    NT_COMPONENT(OptimalizationScriptEnemy)
public:
    bool EnableBool = false;
    bool zasahBool = false;
    std::vector<nt::ObjRef> Hide;
    nt::ObjRef Player;
    float Distance = 100;
    nt::CompRef<nt::CharacterStateMachine> Ai;
    nt::CompRef<nt::ClipPlayer> Animace;
    nt::CompRef<nt::Animator> Animator;
    nt::CompRef<nt::NavigationAgent> navmesh;

    void Enable();
    void Disable();
    void Detekce();

    void on_start() override;

private:
    nt::Routine starting();
    void show_hidden(bool on);
};

} // namespace game
