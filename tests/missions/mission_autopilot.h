#pragma once
// Plays a mission through the controls a player uses: each frame, in the input phase, it sets
// the stick, the look pad and the buttons (as a replay does) from what it sees of the world.
// It walks the mission's route point by point, runs the route actions named on its points
// (pilot_actions.h), jumps where it is held up, turns to fight an awake enemy that comes near
// (sword drawn, slashes), and stops to throw shurikens at the star targets it can see, aiming
// the camera with the look pad.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "tests/missions/pilot_actions.h"

namespace nt {
class Object;
class World;
} // namespace nt

namespace game::testing {

class MissionAutopilot : public nt::Subsystem {
public:
    explicit MissionAutopilot(int mission) : mission_(mission) {}
    void poll_input(nt::World& world) override;

    // What it is doing, for failure messages.
    const std::string& doing() const { return doing_; }
    std::size_t route_point() const { return next_; }
    std::size_t route_size() const { return route_.size(); }

private:
    void find_mission(nt::World& w);
    nt::Object* enemy_near(nt::World& w, const nt::Vec3& at) const;
    nt::Object* pickup_near(const nt::Vec3& at, float range) const;
    bool on_action_path(const nt::Vec3& p) const;
    nt::Object* target_in_sight(nt::World& w, const nt::Vec3& at) const;
    // Runs the action of the current route point; true while it holds the controls.
    bool run_action(nt::World& w, nt::Object& hero, HeroCtrl& ctrl);

    int mission_;
    nt::Object* root_ = nullptr;
    std::vector<RouteStep> route_;
    std::size_t next_ = 0;
    long long frame_ = 0;
    long long last_throw_ = -1000;
    long long last_slash_ = -1000;
    long long last_jump_ = -1000;
    long long aim_since_ = -1;
    long long action_started_ = -1; // the frame the current point's action began; -1: not begun
    int action_phase_ = 0;
    nt::ObjRef action_object_;
    nt::Vec3 progress_at_{0, 0, 0};
    long long progress_frame_ = 0;
    bool trace_ = false;
    std::string doing_ = "starting";
    std::string traced_;
};

} // namespace game::testing
