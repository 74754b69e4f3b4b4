#pragma once
// A character that walks the navigation mesh. Give it a destination; the navigation system
// plans the path, steers it around walls and other agents, and moves its object each frame
// (or only reports the velocity, for a body or an animator that moves the object itself).
//
//   auto& agent = enemy.add<NavigationAgent>();
//   agent.speed = 4;
//   agent.stopping_distance = 1.5f;
//   agent.set_destination(hero.transform().position());
//   ...
//   if (agent.arrived()) attack();
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace nt {

class NavigationSystem;
class RigidBody;

class NavigationAgent : public Component {
    NT_COMPONENT(NavigationAgent)
public:
    enum class Motion : std::uint8_t {
        MoveTransform, // the agent places its object on the mesh each frame
        DriveBody,     // the object's dynamic body gets the agent's horizontal velocity
        ReportOnly,    // nothing is moved; read velocity() (root motion, scripted movers)
    };

    // --- scene fields (changes are picked up at the next update) ---
    float speed = 3.5f;            // top speed, units per second
    float acceleration = 8.0f;     // units per second squared
    float angular_speed = 360.0f;  // degrees per second of turning towards the motion
    float stopping_distance = 0;   // stops this far from the destination
    float radius = 0.5f;
    float height = 2.0f;
    float base_offset = 0;         // the object's pivot above the mesh surface
    int avoidance_quality = 2;     // 0 none, 1 low .. 4 high
    float separation_weight = 2.0f;
    bool turn_to_motion = true;
    Motion motion = Motion::MoveTransform;

    // --- destination ---
    // Plans a path to the nearest mesh point of `point`. False when no walkable surface is
    // near it (the agent then drops its path and slows to a stop). Called again every frame
    // (a chase), it re-plans only once the destination has moved far enough for the agent's
    // distance from it (a tenth of that, at least a few centimetres); re-plans are spread
    // over frames.
    bool set_destination(const Vec3& point);
    const Vec3& destination() const { return destination_; }
    bool has_destination() const { return has_destination_; }
    // Forgets the destination; the agent slows to a stop.
    void reset_path();
    // Waiting for the planner.
    bool path_pending() const { return pending_; }
    // Complete, Partial (the destination cannot be reached: the agent walks to the nearest
    // reachable point), NoEnd (no surface near the destination) or NoMesh.
    NavStatus path_status() const { return status_; }
    // The destination (or, for a partial path, its end) is within the stopping distance.
    bool arrived() const { return arrived_; }
    // Along the path to its end; the straight distance while the path is pending.
    float remaining_distance() const { return remaining_; }
    // The next corner the agent steers for (its position when it has none).
    Vec3 steering_target() const { return steering_target_; }

    // --- motion ---
    // Holds the agent where it is (slowing down), keeping its path; resume() walks on.
    void stop() { set_stopped(true); }
    void resume() { set_stopped(false); }
    void set_stopped(bool stopped);
    bool is_stopped() const { return stopped_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 desired_velocity() const { return desired_velocity_; }
    // Where the agent is on the mesh (its object's pivot minus base_offset when on it).
    Vec3 mesh_position() const { return mesh_position_; }
    bool on_mesh() const { return crowd_index_ >= 0; }
    // Moves the agent to the nearest mesh point of `point` at once (no walking); keeps the
    // destination. False when no surface is near `point`.
    bool warp(const Vec3& point);

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class NavigationSystem;
    NavigationSystem* system_ = nullptr;
    int crowd_index_ = -1;
    int slot_ = -1;
    CompRef<RigidBody> body_;

    Vec3 destination_{0.0f};
    bool has_destination_ = false;
    bool request_waiting_ = false; // destination set before the agent was on the mesh
    bool pending_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
    bool partial_ = false;
    bool near_goal_ = false;
    NavStatus status_ = NavStatus::NoMesh;
    float remaining_ = 0;
    Vec3 steering_target_{0.0f};
    Vec3 velocity_{0.0f};
    Vec3 desired_velocity_{0.0f};
    Vec3 mesh_position_{0.0f};
    Vec3 written_{0.0f};    // where this agent last put (or found) its object
    bool has_written_ = false;
    Vec3 planned_{0.0f};    // the destination the crowd walks the agent to now
    bool planned_valid_ = false;
    bool replan_queued_ = false;
    NavPoint target_;       // the mesh point of the last destination

    // values last handed to the crowd, to notice field changes
    float applied_speed_ = -1, applied_accel_ = -1, applied_radius_ = -1, applied_height_ = -1;
    float applied_separation_ = -1;
    int applied_quality_ = -1;
    bool applied_stopped_ = false;
    bool applied_near_goal_ = false;
};

} // namespace nt
