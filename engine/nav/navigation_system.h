#pragma once
// The navigation subsystem: owns the level's navigation mesh and the crowd of agents on it.
// Each frame (animation phase, before the animators) it plans the paths asked for, steers
// every agent around walls and around each other and moves their objects.
//
//   world.add_subsystem<nt::NavigationSystem>(world);   // at set-up
//   NavigationSystem& nav = nt::navigation(world);
//   nav.build_from_scene();                              // from the static colliders
//   NavPath path;
//   if (nav.mesh().find_path(a, b, path) == NavStatus::Complete) ...
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/nav/nav_mesh.h"

namespace nt {

class World;
class NavigationAgent;

struct NavigationSettings {
    int max_agents = 256;          // agents on the mesh at once
    float max_agent_radius = 2.0f; // neighbour search grid; larger agents are avoided less well
    int replans_per_frame = 8;     // new paths asked of the crowd in one frame, at the most
    int shortcut_every = 4;        // an agent looks for a shortcut along its path every this many frames
};

class NavigationSystem : public Subsystem {
public:
    explicit NavigationSystem(World& world, const NavigationSettings& settings = {});
    ~NavigationSystem() override;

    World& world() const { return world_; }
    NavMesh& mesh() { return mesh_; }
    const NavMesh& mesh() const { return mesh_; }

    // Builds the mesh from the colliders of the active scene objects that have no dynamic
    // body (and no agent), on the settings' layers. Agents are placed on the new mesh.
    bool build_from_scene(const NavBuildSettings& settings = {});
    bool build(const NavGeometry& geometry, const NavBuildSettings& settings);
    // Drops the mesh; agents leave it until the next build.
    void clear_mesh();
    // The triangles build_from_scene would use.
    void collect_scene_geometry(const NavBuildSettings& settings, NavGeometry& out) const;
    const std::string& last_error() const { return last_error_; }

    // Agents registered (enabled), and those on the mesh now.
    int agent_count() const { return static_cast<int>(agents_.size()); }
    int agents_on_mesh() const;

    // Plans, steers and moves every agent by `dt` game seconds (the frame calls it).
    void update_agents(float dt);
    // Paths asked of the crowd so far (new plans, not moves of a path's end).
    std::uint64_t paths_planned() const { return paths_planned_; }
    void animate(World& world, float dt) override { (void)world; update_agents(dt); }

    // --- called by NavigationAgent ---
    void add(NavigationAgent& agent);
    void remove(NavigationAgent& agent);
    bool request_destination(NavigationAgent& agent);
    void drop_destination(NavigationAgent& agent);
    bool warp(NavigationAgent& agent, const Vec3& point);

    struct Crowd;

private:
    void reset_crowd();
    // The mesh point nearest `p`, remembered for the next call with the same point (a crowd
    // chasing one target asks for it once a frame).
    bool nearest(const Vec3& p, NavPoint* out);
    void queue_replan(NavigationAgent& agent);
    void replan(NavigationAgent& agent);
    void place(NavigationAgent& agent);
    void unplace(NavigationAgent& agent);
    void apply_params(NavigationAgent& agent);
    void sync_from_object(NavigationAgent& agent);
    void write_back(NavigationAgent& agent, float dt);

    World& world_;
    NavigationSettings settings_;
    NavMesh mesh_;
    std::unique_ptr<Crowd> crowd_;
    std::uint32_t crowd_revision_ = 0;
    std::vector<NavigationAgent*> agents_;
    std::vector<NavigationAgent*> replans_; // waiting for a new path, oldest first
    std::string last_error_;
    bool crowd_full_logged_ = false;
    std::uint32_t frame_ = 0;
    std::uint64_t paths_planned_ = 0;
    // the last nearest-point question and its answer
    Vec3 nearest_asked_{0.0f};
    NavPoint nearest_answer_;
    bool nearest_found_ = false;
    std::uint32_t nearest_revision_ = 0xffffffffu;
};

// The world's navigation subsystem, installed at set-up (a world without one stops the
// program).
NavigationSystem& navigation(World& world);

} // namespace nt
