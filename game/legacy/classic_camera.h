#pragma once
// The legacy hero's camera: keeps the main camera's rig behind and above the hero, turned with
// his facing, pitched by the vertical look axis, and pulled in where a wall is in the way.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ClassicCamera : public nt::Component {
    NT_COMPONENT(ClassicCamera)
public:
    float distance = 4.5f;
    float height = 1.7f;
    float pitch = 12;        // degrees, looking down
    float minPitch = -20, maxPitch = 70;
    float follow = 8;        // how quickly the rig catches up (1 / seconds)
    nt::ObjRef rig;          // the main camera's parent (found by the tag "MainCamera")

    void on_start() override;
    void on_after_animation() override;

private:
    float yaw_ = 0;
    bool placed_ = false;
};

} // namespace game
