#pragma once
// The legacy hero's climbing on named colliders of the climb layer ("climbObject",
// "climbObjectTop", "climbObjectOh", "climbObjectTopOh", "climbWall", "climbArea",
// "climbLedge"): a capsule cast above the hands finds the surface, the body goes kinematic and
// the hero is eased toward computed points; each phase is reported through `doClimbDel`.
// Timed phases are routines, cut short by holding the climb input.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/legacy/hooks.h"

namespace game {

class HeroAnim;
class HeroMotor;

class HeroClimb : public nt::Component {
    NT_COMPONENT(HeroClimb)
public:
    enum class ClimbState : std::int32_t {
        WallClimb = 0, LedgeJump, WallJump, Prepare, PreShort, Climb, Edge, Overhang, Top, Corner, None
    };

    bool canClimb = true;
    int climbLayers = 1 << 9;
    float climbSpeed = 0.7f, checkRadius = 0.4f, checkDistance = 3, offsetToWall = 0.4f;
    float heightOffsetToEdge = 2.12f, smoothDistanceSpeed = 2, cornerSideOffset = 0.4f, edgeSpeed = 0.7f;
    std::vector<std::string> klipy;
    ClimbState climbState = ClimbState::None;
    bool atHangR = false, atHangL = false;
    ClimbDelegate doClimbDel;
    nt::ObjRef curT, lastT;
    nt::Quat rot{1, 0, 0, 0};
    bool isPreparing = false, isPreShort = false, inClimbRot = false, reset = false, isWall = false;
    bool isPullUp = false, isOverhang = false, isLedgeEnd = false, speedInterval = false;
    nt::Vec3 nextPoint{0.0f}, lastHeroPos{0.0f}, inputVec{0.0f};
    float cacheDist = 3;
    bool isClimbing = false;

    void on_create() override;
    void on_frame() override;

    void ExitClimb();
    // The climb input: key E or the controller's climb button; `pressed` for starting.
    bool climb_input(bool pressed) const;
    // The hero's origin when his hands are at p.
    nt::Vec3 hang_point(const nt::Vec3& p) const;

private:
    void start_check();
    void begin(nt::Object& surface, const nt::Vec3& point);
    void send(const char* what, ClimbState s);
    void reach(const nt::Vec3& target, float k);
    void SmoothToSpot(float dist, float desired, const nt::Vec3& positive, const nt::Vec3& negative);
    void keep_wall_distance();
    void keep_hand_height();
    void h_wall_jump();
    void h_climb();
    void h_wall_climb();
    void h_ledge_jump();
    void h_edge();
    void h_corner();
    void h_top();
    nt::Routine Prepare();
    nt::Routine PreShort(ClimbState next, bool fromNone);
    nt::Routine PreTop();
    nt::Routine Overhang();
    nt::Routine SpeedInterval(float min, float max);
    void start_phase(nt::Routine r);
    HeroAnim* anim() const;
    HeroMotor* motor() const;
    float axis(const char* name) const;
    bool grounded() const;
    nt::Vec3 local_of_hero() const;
    const std::string& surface_name() const;

    float speedNow_ = 0.7f;
    nt::Vec3 dropPoint_{0.0f};
    nt::RoutineHandle phase_;
};

} // namespace game
