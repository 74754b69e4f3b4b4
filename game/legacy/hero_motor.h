#pragma once
// The legacy hero's motor: walking, running, sneaking, sprinting and evasion forces on the
// rigid body, the grounding ray, jumps, and the movement keys and double taps. It reports to
// HeroAnim through its hooks.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/legacy/hooks.h"

namespace nt {
class RigidBody;
}

namespace game {

class HeroAnim;
class guiskriptZaloha;

// The double-tap rules as plain functions (the window since the previous tap, in seconds).
// Keyboard taps evade below `tapSpeed`; on-screen taps only between 0.15 s and `tapSpeed`.
bool keyboard_double_tap(float gap, float tapSpeed);
bool screen_double_tap(float gap, float tapSpeed);

class HeroMotor : public nt::Component {
    NT_COMPONENT(HeroMotor)
public:
    enum class MoveState : std::int32_t {
        Normal = 0, Evade = 1, Walking = 2, Sprinting = 3, Sneaking = 4, Balancing = 5, CombatStance = 6
    };

    bool canMove = true, canStopFast = true;
    int groundLayers = -1;
    float speed = 0.7f, sideSpeed = 0.6f, walkSpeed = 0.31f, sprintSpeed = 1.2f;
    float mouseRotSpeed = 1, jumpPower = 1, groundDrag = 6.5f, airDrag = 0;
    float groundedOffsetRay = -0.1f;
    static constexpr float groundedDistance = 0.5f;
    static constexpr float inputThreshold = 0.01f;

    JumpDelegate doJumpDel;
    BalanceDelegate doBalanceDel;
    CombatDelegate doCombatDel;
    CombatDelegate doSwitchWeapDel;
    EvadeDelegate doEvadeDel;
    SneakDelegate doSneakDel;

    MoveState moveState = MoveState::Normal;
    bool grounded = false;
    nt::Vec3 evadeDir{0.0f};
    float tapSpeed = 0.3f;
    float lastTapTime = -10;
    bool isDoubleTap = false;
    std::string lastKey = " ";
    float curSpeed = 0;
    bool getsSpeed = false;
    bool isAfterTap = true, isAfterStop = true, canJump = true;
    bool drawBow = false, kotoul = false, swim = false, SprintEneabled = false, skok = false;
    nt::ObjRef obrazek;
    int groundLayer = -1; // layer of the ground under the hero, -1 in the air

    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;

    bool Grounded() const { return grounded; }
    void DoSetSpeed(float v);
    void DoSwitch(bool b);
    void DoReset(const std::string& what);
    void DoubleTapMobile(const std::string& direction);
    void DoubleTap();
    void utok();
    void enableKotoul();
    void enableLuk();
    void kotoull();
    void deadGui();
    void afterSwitch();
    void jumpAgain();
    void jumpBlock();
    void stopCoolDown();
    // Stops every force and the evasion (climbing, swimming and the ragdoll take over).
    void stop();
    void Jump();
    void turn();

private:
    HeroAnim* anim() const;
    guiskriptZaloha* gui() const;
    void evade(const std::string& key, const nt::Vec3& dir);
    float axis(const char* name) const;

    nt::CompRef<HeroAnim> anim_;
    nt::CompRef<nt::RigidBody> body_;
    bool wasBalancing_ = false;
    bool wHeld_ = false;
};

} // namespace game
