#pragma once
// The sarcophagus: anything entering its volume opens it and hands the view to the reveal
// camera; 6 s later the boss (`unhideMUMMY[0]`) starts to act and the gameplay camera returns.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class Animator;
class Camera;
}

namespace game {

class SarcophagusTrigger : public nt::Component {
    NT_COMPONENT(SarcophagusTrigger)
public:
    std::vector<nt::ObjRef> unhideMUMMY;        // the boss, a second and a third object
    nt::CompRef<nt::Animator> Sarcophagus;
    bool canOpen = true;
    std::vector<nt::CompRef<nt::Camera>> Cam;   // the reveal camera, the gameplay camera

    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;

private:
    nt::Routine Boss();
    nt::Object* mummy(std::size_t i) const;
    nt::Camera* cam(std::size_t i) const;
};

} // namespace game
