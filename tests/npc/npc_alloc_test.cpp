// Steady frames of fighting characters (chase, attack, hits, triggers, agents) do not touch
// the heap, counted through the global allocation functions.
#include <cmath>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "tests/testkit/allocations.h"
#include "tests/npc/npc_world.h"



namespace nt {
namespace {

using namespace npctest;

TEST(NpcAllocation, SteadyFightingFramesAllocateNothing) {
    if (!testkit::counts_allocations())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    Arena A;
    A.build();
    std::vector<CharacterStateMachine*> enemies;
    for (int i = 0; i < 12; ++i) {
        auto& m = A.enemy(Vec3(-12 + (i % 4) * 8.0f, 0, -12 + (i / 4) * 8.0f));
        // Large enough that the repeated hits of 1 never bring a character near death, which would
        // end its fighting.
        m.health = 1e9f;
        m.add_state<IdleState>("Idle");
        m.add_state<ChaseState>("Chase");
        auto& attack = m.add_state<AttackState>("Attack");
        attack.receiver_method = "MeleeAttack";
        attack.attack_range = 2.5f;
        // Shorter than the 1.5 seconds between rounds of hits, so the cool-down has run out when
        // the next round lands.
        m.add_state<GotHitState>("GotHit").cooldown = 0.7f;
        // The farthest start is about 17 from the centre and the hero circles at 6, so 30 covers
        // every character.
        m.add_trigger<TargetDistanceTrigger>("Idle", "Chase").distance = 30;
        m.add_trigger<TargetDistanceTrigger>("Chase", "Attack").distance = 2;
        auto& back = m.add_trigger<TargetDistanceTrigger>("Attack", "Chase");
        // Leaving at 2.5 but entering at 2 keeps a character near the limit from flipping between
        // the two states.
        back.distance = 2.5f;
        back.invert = true;
        m.add_trigger<TargetVisibleTrigger>("Idle", "Chase").view_angle = 360;
        // Room for more than one record in each of the 900 frames, so the log's own growth is not
        // counted.
        m.object().add<AttackLog>().melee.reserve(4096);
        m.object().get<AttackLog>()->times.reserve(4096);
        m.agent()->stopping_distance = 1.5f;
        enemies.push_back(&m);
    }
    float t = 0;
    auto frame = [&](int i) {
        t += 1.0f / 60;
        A.hero->transform().set_position(Vec3(6 * std::cos(0.3f * t), 0, 6 * std::sin(0.3f * t)));
        // The index restarts at 0 for the counted loop, so hits land there on frames 0, 90, 180
        // and 270.
        if (i % 90 == 0)
            for (auto* m : enemies) m->take_hit(1);
        A.w.step(1.0f / 60);
    };
    for (int i = 0; i < 600; ++i) frame(i);
        testkit::start_counting_allocations();
    for (int i = 0; i < 300; ++i) frame(i);
    EXPECT_EQ(testkit::stop_counting_allocations(), 0);
    int attacks = 0;
    // The logs are never cleared, so strikes from the warm-up count here too.
    for (auto* m : enemies) attacks += static_cast<int>(m->object().get<AttackLog>()->melee.size());
    EXPECT_GT(attacks, 5);  // crowded round the hero, some of them get to strike
}

} // namespace
} // namespace nt
