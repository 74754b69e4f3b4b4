// Characters moving through a small level: patrolling waypoints, fleeing, and a whole enemy
// that patrols, spots the hero past a wall, chases, fights and dies.
#include <gtest/gtest.h>

#include "tests/npc/npc_world.h"

namespace nt {
namespace {

using namespace npctest;
using namespace nt::literals;

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST(NpcWorld, PatrolVisitsTheGroupsPointsInOrder) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        Arena A;
        A.hero->transform().set_position(Vec3(18, 0, 18));
        A.build();
        Object& group = A.w.create_object("route");
        const Vec3 pts[3] = {{-6, 0, -6}, {6, 0, -6}, {6, 0, 6}};
        for (const Vec3& p : pts) A.w.create_object("pt", &group.transform()).transform().set_position(p);
        auto& m = A.enemy(Vec3(-7, 0, -7));
        auto& patrol = m.add_state<PatrolState>("Patrol");
        patrol.wait_time = 0.2f;
        patrol.loop = loop;
        patrol.set_patrol_points(group.transform());
        ASSERT_EQ(patrol.point_count(), 3);
        std::vector<int> visits;
        for (int i = 0; i < 60 * 30 && visits.size() < 6; ++i) {
            A.run(1);
            const int at = patrol.current_point();
            if (visits.empty() || visits.back() != at) visits.push_back(at);
        }
        const std::vector<int> want = loop ? std::vector<int>{0, 1, 2, 0, 1, 2} : std::vector<int>{0, 1, 2, 1, 0, 1};
        EXPECT_EQ(visits, want);
        // Each point was reached before the next was chosen: the agent is near the current one now or heading on.
        EXPECT_TRUE(m.agent()->has_destination() || m.agent()->arrived());
    }
}

TEST(NpcWorld, PatrolWithoutPointsStandsAndFleeRunsAway) {
    Arena A;
    A.hero->transform().set_position(Vec3(0, 0, 0));
    A.build();
    auto& m = A.enemy(Vec3(2, 0, 0));
    m.add_state<PatrolState>("Patrol");
    m.add_state<FleeState>("Flee").flee_distance = 6;
    A.run(30);
    EXPECT_LT(flat(m.transform().position(), Vec3(2, 0, 0)), 0.05f);
    ASSERT_TRUE(m.change_state("Flee"));
    A.run(240);
    EXPECT_GT(m.target_distance(), 9.0f);
    // Pressed into a corner it turns aside rather than stopping against the wall.
    const float before = m.target_distance();
    A.run(120);
    EXPECT_GE(m.target_distance(), before - 1.0f);
}

// The whole enemy: patrols; the hero, hidden behind a wall, is not seen until he steps out;
// then chase, attack, hero hits back until the enemy dies.
TEST(NpcWorld, EnemyPatrolsSpotsChasesFightsAndDies) {
    Arena A;
    A.wall(Vec3(0, 1.5f, 0), Vec3(12, 3, 0.6f));
    A.hero->transform().set_position(Vec3(0, 0, 4));
    A.build();
    Object& route = A.w.create_object("route");
    for (const Vec3& p : {Vec3(-5, 0, -5), Vec3(5, 0, -5)})
        A.w.create_object("pt", &route.transform()).transform().set_position(p);

    auto& m = A.enemy(Vec3(-5, 0, -5));
    m.health = 60;
    m.max_health = 60;
    m.add_state<PatrolState>("Patrol").set_patrol_points(route.transform());
    m.add_state<ChaseState>("Chase");
    auto& attack = m.add_state<AttackState>("Attack");
    attack.receiver_method = "MeleeAttack";
    attack.attack_damage = 12;
    attack.attack_range = 2.2f;
    m.add_state<GotHitState>("GotHit").cooldown = 0.5f;
    m.add_state<DeadState>("Dead");
    auto& sight = m.add_trigger<TargetVisibleTrigger>("Patrol", "Chase");
    sight.view_angle = 360;
    sight.view_distance = 25;
    m.add_trigger<TargetDistanceTrigger>("Chase", "Attack").distance = 2;
    auto& lost = m.add_trigger<TargetDistanceTrigger>("Attack", "Chase");
    lost.distance = 2.5f;
    lost.invert = true;
    m.object().add<AttackLog>();
    m.agent()->stopping_distance = 1.5f;
    auto& hero = *A.hero->get<HeroStandIn>();

    // Two seconds of patrol: the wall hides the hero.
    A.run(120);
    EXPECT_TRUE(m.in_state("Patrol"_id));
    // He steps out past the end of the wall.
    A.hero->transform().set_position(Vec3(12, 0, 1));
    ASSERT_GT(A.run_until(30, [&] { return m.in_state("Chase"_id); }), 0);
    ASSERT_GT(A.run_until(600, [&] { return m.in_state("Attack"_id); }), 0);
    ASSERT_GT(A.run_until(120, [&] { return hero.hits > 0; }), 0);
    EXPECT_FLOAT_EQ(hero.health, 88);

    // The hero strikes back every half second with 20.
    int deaths_seen = 0;
    for (int i = 0; i < 600 && !m.dead(); ++i) {
        if (i % 30 == 0) m.take_hit(20);
        A.run(1);
    }
    ASSERT_TRUE(m.dead());
    for (int i = 0; i < 60; ++i) {
        m.take_hit(20);
        A.run(1);
        deaths_seen += m.in_state("Dead"_id);
    }
    EXPECT_EQ(deaths_seen, 60);
    EXPECT_FLOAT_EQ(m.health, 0);
    // The dead enemy neither moves nor attacks any more.
    const int hits = hero.hits;
    const Vec3 body = m.transform().position();
    A.run(120);
    EXPECT_EQ(hero.hits, hits);
    EXPECT_LT(flat(m.transform().position(), body), 0.01f);
    EXPECT_EQ(navigation(A.w).agents_on_mesh(), 0);
}

} // namespace
} // namespace nt
