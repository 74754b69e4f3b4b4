// An enemy written as scene data: the mesh, the agent, the machine, its states and triggers
// come from their class tables, references by object id.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/content.h"
#include "engine/data/state_dump.h"
#include "engine/nav/navigation_mesh.h"
#include "engine/physics/physics.h"
#include "tests/npc/npc_world.h"

namespace nt {
namespace {

using namespace nt::literals;

// Loads a floor, a navigation mesh, a two-point route, a tagged hero and one enemy from inline
// JSON, then steps the world and watches the enemy. The component types named in the JSON are
// registered before Content loads it. The stages build on each other: loaded fields are checked,
// the patrol walks one leg, the hero is moved closer and the chase awaited, and the dump is read
// from the state this leaves.
TEST(NpcScene, EnemyFromSceneDataPatrolsThenChases) {
    ComponentRegistry reg;
    register_physics_components(reg);
    register_nav_components(reg);
    register_npc_components(reg);
    Content content(reg, testkit::quiet_config().content_dir);
    World w(testkit::quiet_config());
    w.add_subsystem<PhysicsSystem>(w);
    w.add_subsystem<NavigationSystem>(w);
    // The patrol's waypoint_group 5 is the id of "route", whose two children become its points.
    // The hero starts 15 from the line z = 0 that the patrol walks, beyond the chase distance of
    // 8.
    const auto objects = nlohmann::json::parse(R"([
      {"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "CollisionBox", "size": [40, 1, 40]}]},
      {"name": "navmesh", "components": [{"type": "NavigationMesh", "agent_radius": 0.5, "cell_size": 0.3}]},
      {"id": 5, "name": "route", "children": [
        {"name": "p0", "position": [-6, 0, 0]}, {"name": "p1", "position": [6, 0, 0]}]},
      {"id": 7, "name": "hero", "tag": "Player", "position": [0, 0, 15]},
      {"name": "enemy", "position": [-6, 0, 0], "components": [
        {"type": "NavigationAgent", "speed": 2.5, "stopping_distance": 1.2, "avoidance_quality": 3},
        {"type": "CharacterStateMachine", "health": 80, "max_health": 80, "initial_state": "Patrol",
         "target_tags": ["Player"]},
        {"type": "PatrolState", "state_name": "Patrol", "waypoint_group": 5, "wait_time": 0.1},
        {"type": "ChaseState", "state_name": "Chase"},
        {"type": "AttackState", "state_name": "Attack", "attack_damage": 12.5, "attack_range": 2,
         "cooldown": 2, "animation_trigger": "Slash", "receiver_method": "MeleeAttack"},
        {"type": "DeadState", "state_name": "Dead"},
        {"type": "TargetDistanceTrigger", "from_state": "Patrol", "to_state": "Chase", "distance": 8},
        {"type": "TargetDistanceTrigger", "from_state": "Chase", "to_state": "Attack", "distance": 1.8}
      ]}
    ])");
    w.begin_batch();
    const auto roots = content.instantiate(w, objects, "inline");
    w.end_batch();
    ASSERT_EQ(content.problems(), 0);
    Object* enemy = w.find_by_name("enemy");
    ASSERT_NE(enemy, nullptr);
    auto* m = enemy->get<CharacterStateMachine>();
    auto* agent = enemy->get<NavigationAgent>();
    auto* attack = enemy->get<AttackState>();
    ASSERT_TRUE(m && agent && attack);
    EXPECT_FLOAT_EQ(agent->speed, 2.5f);
    EXPECT_FLOAT_EQ(attack->attack_damage, 12.5f);
    EXPECT_EQ(attack->animation_trigger, "Slash");

    // No call here builds the mesh directly, so it must exist after these first two frames.
    testkit::run_frames(w, 2);
    ASSERT_FALSE(navigation(w).mesh().empty());
    EXPECT_TRUE(m->in_state("Patrol"_id));
    EXPECT_FLOAT_EQ(m->health, 80);
    auto* patrol = enemy->get<PatrolState>();
    ASSERT_EQ(patrol->point_count(), 2);
    // Walks to the far point and turns back.
    bool reached_far = false;
    // From x = -6 to 4.5 is 10.5 at speed 2.5, about 4.2 seconds or 252 frames, so 600 leaves
    // ample slack.
    for (int i = 0; i < 600 && !reached_far; ++i) {
        w.step(1.0f / 60);
        reached_far = enemy->transform().position().x > 4.5f;  // 1.2 short of it
    }
    EXPECT_TRUE(reached_far);
    EXPECT_TRUE(m->in_state("Patrol"_id));

    // The hero comes within 8: chase.
    w.find_by_name("hero")->transform().set_position(Vec3(0, 0, 5));
    bool chasing = false;
    // With the hero at z = 5, even a route end is sqrt(36 + 25), about 7.8, away, so the trigger
    // can fire wherever the patrol stands.
    for (int i = 0; i < 300 && !chasing; ++i) {
        w.step(1.0f / 60);
        chasing = m->in_state("Chase"_id) || m->in_state("Attack"_id);
    }
    EXPECT_TRUE(chasing);
    EXPECT_EQ(m->target_object(), w.find_by_name("hero"));
    (void)roots;

    // The dump shows the working state by name.
    const std::string dump = make_state_dump(w).dump();
    // The loop stopped on the first frame out of Patrol, when the hero was still well beyond the
    // attack trigger's 1.8, so Chase is expected.
    EXPECT_NE(dump.find("\"current_state\":\"Chase\""), std::string::npos);
    EXPECT_NE(dump.find("\"path_status\":\"Complete\""), std::string::npos);
    EXPECT_NE(dump.find("\"remaining_distance\""), std::string::npos);
}

} // namespace
} // namespace nt
