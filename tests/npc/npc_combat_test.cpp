// Characters fighting: chase into attack range and back, attack records reaching their
// receivers, hits, defending and death.
#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "tests/npc/npc_world.h"
#include "tests/testkit/test_poses.h"

namespace nt {
namespace {

using namespace npctest;
using namespace nt::literals;

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Idle -> Chase within 15, Chase -> Attack within 2, Attack -> Chase beyond 2.5.
CharacterStateMachine& fighter(Arena& A, const Vec3& at) {
    auto& m = A.enemy(at);
    m.add_state<IdleState>("Idle");
    m.add_state<ChaseState>("Chase");
    auto& attack = m.add_state<AttackState>("Attack");
    attack.receiver_method = "MeleeAttack";
    attack.attack_range = 2.2f;
    m.add_state<GotHitState>("GotHit");
    m.add_state<DeadState>("Dead");
    m.add_trigger<TargetDistanceTrigger>("Idle", "Chase").distance = 15;
    m.add_trigger<TargetDistanceTrigger>("Chase", "Attack").distance = 2;
    auto& back = m.add_trigger<TargetDistanceTrigger>("Attack", "Chase");
    back.distance = 2.5f;
    back.invert = true;
    m.object().add<AttackLog>();
    m.object().get<NavigationAgent>()->stopping_distance = 1.5f;
    return m;
}

TEST(NpcCombat, ChaseSwitchesToAttackInRangeAndBack) {
    Arena A;
    A.hero->transform().set_position(Vec3(10, 0, 0));
    A.build();
    auto& m = fighter(A, Vec3(-10, 0, 0));
    auto& log = *m.object().get<AttackLog>();
    A.run(2);
    EXPECT_TRUE(m.in_state("Idle"_id));  // 20 away: asleep on its feet

    A.hero->transform().set_position(Vec3(3, 0, 0));
    ASSERT_GT(A.run_until(30, [&] { return m.in_state("Chase"_id); }), 0);
    ASSERT_GT(A.run_until(600, [&] { return m.in_state("Attack"_id); }), 0);
    EXPECT_LT(m.target_distance(), 2.05f);
    // Standing and swinging: the hero takes the blows.
    ASSERT_GT(A.run_until(120, [&] { return !log.melee.empty(); }), 0);
    const Vec3 stand = m.transform().position();
    A.run(60);
    EXPECT_LT(flat(m.transform().position(), stand), 0.1f);
    EXPECT_LT(A.hero->get<HeroStandIn>()->health, 100);

    // The hero steps away: the swing finishes, then the chase resumes and closes in again.
    A.hero->transform().set_position(Vec3(12, 0, 6));
    ASSERT_GT(A.run_until(120, [&] { return m.in_state("Chase"_id); }), 0);
    ASSERT_GT(A.run_until(600, [&] { return m.in_state("Attack"_id); }), 0);
    EXPECT_LT(flat(m.transform().position(), A.hero->transform().position()), 2.05f);
}

TEST(NpcCombat, AttackRecordsReachTheReceiverWithTheirValues) {
    Arena A;
    A.hero->transform().set_position(Vec3(1.5f, 0, 0));
    A.build();
    auto& m = A.enemy(Vec3(0.0f));
    auto& attack = m.add_state<AttackState>("Attack");
    attack.attack_damage = 17.5f;
    attack.attack_range = 3;
    attack.cooldown = 1;
    attack.duration = 0.6f;
    attack.hit_time = 0.25f;
    attack.receiver_method = "MeleeAttack";
    auto& log = m.object().add<AttackLog>();
    A.run(1);
    const double t0 = A.w.clock().time;
    A.run(180);  // three seconds: attacks start at 0, 1 and 2
    ASSERT_EQ(log.melee.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const AttackRecord& r = log.melee[i];
        EXPECT_FLOAT_EQ(r.damage, 17.5f);
        EXPECT_FLOAT_EQ(r.range, 3);
        EXPECT_EQ(r.target, A.hero);
        EXPECT_EQ(r.attacker, &m.object());
        EXPECT_EQ(r.state, &attack);
        EXPECT_EQ(r.method, "MeleeAttack"_id);
        EXPECT_NEAR(log.times[i] - t0, 0.25 + static_cast<double>(i), 0.05);
    }
    EXPECT_FLOAT_EQ(A.hero->get<HeroStandIn>()->health, 100 - 3 * 17.5f);
    // The game's difficulty scaling writes attack_damage; the next record carries it.
    attack.attack_damage = 5;
    A.run(90);
    ASSERT_GE(log.melee.size(), 4u);
    for (std::size_t i = 3; i < log.melee.size(); ++i) EXPECT_FLOAT_EQ(log.melee[i].damage, 5);

    // Out of range: no attack starts.
    A.hero->transform().set_position(Vec3(8, 0, 0));
    A.run(60);
    const std::size_t before = log.melee.size();
    A.run(120);
    EXPECT_EQ(log.melee.size(), before);
}

TEST(NpcCombat, RangedAttackByMessageAndAttackPointFromAnimation) {
    Arena A;
    A.hero->transform().set_position(Vec3(12, 0, 0));
    A.build();
    auto& m = A.enemy(Vec3(0.0f));
    auto& shoot = m.add_state<RangedAttackState>("Shoot");
    shoot.receiver_method = "RangedAttack";
    shoot.attack_damage = 40;
    shoot.hit_time = -1;  // strikes at the animation's attack point
    auto& rx = m.object().add<MessageReceiver>();
    A.run(30);
    EXPECT_TRUE(shoot.swinging());
    EXPECT_EQ(rx.shots, 0);
    m.attack_point();  // the animation event
    EXPECT_EQ(rx.shots, 1);
    EXPECT_EQ(rx.last_target.get(), A.hero);
    EXPECT_FLOAT_EQ(rx.last_damage, 40);
    m.attack_point();  // once per attack
    EXPECT_EQ(rx.shots, 1);
    EXPECT_TRUE(m.object().send_message("attack_point"));

    // No target: the record goes out with none (the receiver decides what to do).
    A.hero->set_tag("Untagged");
    m.find_targets();
    EXPECT_EQ(m.target_object(), nullptr);

    // A receiver method nobody has is logged.
    Arena B;
    B.hero->transform().set_position(Vec3(1, 0, 0));
    auto& n = B.enemy(Vec3(0.0f));
    n.add_state<AttackState>("Attack").receiver_method = "Nobody";
    B.run(40);
    EXPECT_TRUE(B.w.log().contains("nothing received 'Nobody'"));
}

TEST(NpcCombat, DamageToZeroHealthEntersDeadOnce) {
    Arena A;
    A.hero->transform().set_position(Vec3(30, 0, 0));
    A.build();
    auto& m = A.enemy(Vec3(0.0f));
    m.add_state<IdleState>("Idle");
    auto& hit = m.add_state<GotHitState>("GotHit");
    hit.cooldown = 1;
    hit.duration = 0.3f;
    auto& dead = m.add_state<CountingDeadState>("Dead");
    m.health = 100;
    A.run(1);

    EXPECT_TRUE(m.take_hit(30));
    EXPECT_FLOAT_EQ(m.health, 70);
    EXPECT_TRUE(m.in_state("GotHit"_id));
    A.run(30);  // the stagger ends: back to the state before
    EXPECT_TRUE(m.in_state("Idle"_id));
    // Within the cool-down a hit still hurts but does not stagger again.
    EXPECT_TRUE(m.take_hit(10));
    EXPECT_FLOAT_EQ(m.health, 60);
    EXPECT_TRUE(m.in_state("Idle"_id));
    A.run(60);
    m.damage_multiplier = 2;
    EXPECT_TRUE(m.take_hit(10));
    EXPECT_FLOAT_EQ(m.health, 40);
    EXPECT_TRUE(m.in_state("GotHit"_id));

    // Two lethal hits in one frame: dead once.
    EXPECT_TRUE(m.take_hit(100));
    EXPECT_FALSE(m.take_hit(100));
    EXPECT_TRUE(m.dead());
    EXPECT_FLOAT_EQ(m.health, 0);
    EXPECT_TRUE(m.in_state("Dead"_id));
    EXPECT_EQ(dead.entered, 1);
    EXPECT_FALSE(m.change_state("Idle"));  // the dead stay dead
    EXPECT_TRUE(m.change_state("Dead"));
    m.apply_damage(50);
    A.run(30);
    EXPECT_EQ(dead.entered, 1);
    EXPECT_TRUE(m.in_state("Dead"_id));
    EXPECT_FALSE(m.agent()->enabled());
}

TEST(NpcCombat, HitsNeedAnAcceptingGotHitState) {
    Arena A;
    A.build();
    auto& m = A.enemy(Vec3(0.0f));
    m.add_state<IdleState>("Idle");
    m.add_state<CountingState>("Stunned");
    A.run(1);
    // No got-hit state: nothing changes.
    EXPECT_FALSE(m.take_hit(25));
    EXPECT_FLOAT_EQ(m.health, 100);

    auto& hit = m.add_state<GotHitState>("GotHit");
    hit.ignore_in_states = {"Dead", "Stunned"};
    EXPECT_TRUE(m.take_hit(25));
    EXPECT_FLOAT_EQ(m.health, 75);
    A.run(60);
    ASSERT_TRUE(m.change_state("Stunned"));
    EXPECT_FALSE(m.take_hit(25));  // not while stunned
    EXPECT_FLOAT_EQ(m.health, 75);

    // Switched off (asleep): hits hurt but the machine decides nothing.
    ASSERT_TRUE(m.change_state("Idle"));
    m.set_enabled(false);
    EXPECT_TRUE(m.take_hit(25));
    EXPECT_FLOAT_EQ(m.health, 50);
    EXPECT_TRUE(m.in_state("Idle"_id));
    // By name, as a message from an explosion would come.
    EXPECT_TRUE(m.object().send_message("take_hit", 10.0f));
    EXPECT_FLOAT_EQ(m.health, 40);
}

// A hit before the machine runs hurts but starts nothing; a stagger with no state before it
// ends in the initial state.
TEST(NpcCombat, HitBeforeStartAndStaggerWithoutAStateBefore) {
    Arena A;
    A.build();
    auto& m = A.enemy(Vec3(0.0f));
    m.initial_state = "Idle";
    m.add_state<GotHitState>("GotHit").duration = 0.2f;
    m.add_state<IdleState>("Idle");
    EXPECT_TRUE(m.take_hit(10));
    EXPECT_FLOAT_EQ(m.health, 90);
    A.run(1);
    EXPECT_TRUE(m.in_state("Idle"_id));

    Arena B;
    B.build();
    auto& n = B.enemy(Vec3(0.0f));
    n.add_state<GotHitState>("GotHit").duration = 0.2f;  // first: the state it starts in
    n.add_state<IdleState>("Idle");
    n.initial_state = "GotHit";
    B.run(30);
    EXPECT_TRUE(n.in_state("GotHit"_id));  // nowhere else to go: it stays, and says nothing
    n.initial_state = "Idle";
    ASSERT_TRUE(n.change_state("GotHit"));
    B.run(30);
    EXPECT_TRUE(n.in_state("Idle"_id));
}

TEST(NpcCombat, DefendScalesDamageAndTellsTheObject) {
    Arena A;
    A.build();
    auto& m = A.enemy(Vec3(0.0f));
    m.add_state<IdleState>("Idle");
    auto& defend = m.add_state<DefendState>("Defend");
    defend.duration = 1;
    defend.damage_multiplier = 0.5f;
    defend.start_message = "OnStartDefending";
    defend.stop_message = "OnStopDefending";
    m.add_state<GotHitState>("GotHit").ignore_in_states = {"Dead", "Defend"};
    auto& l = m.object().add<DefendListener>();
    A.run(1);
    ASSERT_TRUE(m.change_state("Defend"));
    EXPECT_EQ(l.started, 1);
    EXPECT_EQ(l.state_object.get(), &defend.object());
    m.apply_damage(20);
    EXPECT_FLOAT_EQ(m.health, 90);
    A.run(70);  // after its duration it goes back
    EXPECT_TRUE(m.in_state("Idle"_id));
    EXPECT_EQ(l.stopped, 1);
    m.apply_damage(20);
    EXPECT_FLOAT_EQ(m.health, 70);
}

// A defence that starts while the character staggers (or a stagger during a defence) hands
// back to the state the character was in before either, never to the other passing state: the
// two must not bounce between each other for ever.
TEST(NpcCombat, DefendAndStaggerHandBackToTheStateBeforeThemNotToEachOther) {
    for (const bool defend_first : {false, true}) {
        SCOPED_TRACE(defend_first);
        Arena A;
        A.build();
        auto& m = A.enemy(Vec3(0.0f));
        m.add_state<IdleState>("Idle");
        m.add_state<IdleState>("Guard"); // where it was before: not the initial state
        auto& defend = m.add_state<DefendState>("Defend");
        defend.duration = 0.5f;
        auto& hit = m.add_state<GotHitState>("GotHit");
        hit.duration = 0.3f;
        hit.cooldown = 0;
        A.run(1);
        ASSERT_TRUE(m.change_state("Guard"));
        A.run(1);
        if (defend_first) {
            ASSERT_TRUE(m.change_state("Defend"));
            A.run(1);
            ASSERT_TRUE(m.change_state("GotHit"));
        } else {
            ASSERT_TRUE(m.take_hit(5));
            ASSERT_TRUE(m.in_state("GotHit"_id));
            A.run(1);
            ASSERT_TRUE(m.change_state("Defend"));
        }
        A.run(60);
        EXPECT_TRUE(m.in_state("Guard"_id)) << m.current_state_name();
        A.run(60);
        EXPECT_TRUE(m.in_state("Guard"_id)) << m.current_state_name();
    }
}

TEST(NpcCombat, SwitchedOffNeitherDecidesNorMoves) {
    Arena A;
    A.hero->transform().set_position(Vec3(5, 0, 0));
    A.build();
    auto& m = fighter(A, Vec3(-7, 0, 0));
    A.run(30);
    ASSERT_TRUE(m.in_state("Chase"_id));
    m.set_enabled(false);
    A.run(30);  // it slows to a stop
    const Vec3 held = m.transform().position();
    A.hero->transform().set_position(held + Vec3(1, 0, 0));
    A.run(60);
    EXPECT_LT(flat(m.transform().position(), held), 0.05f);
    EXPECT_TRUE(m.in_state("Chase"_id));
    EXPECT_TRUE(m.object().get<AttackLog>()->melee.empty());
    m.set_enabled(true);
    ASSERT_GT(A.run_until(60, [&] { return m.in_state("Attack"_id); }), 0);
}

TEST(NpcCombat, AnimatorParametersFollowTheStates) {
    Arena A;
    A.hero->transform().set_position(Vec3(6, 0, 0));
    testkit::add_test_poses(A.w.add_subsystem<AnimSystem>().poses());
    ControllerAsset asset;
    std::string err;
    ASSERT_TRUE(parse_controller_text(R"({"parameters": {"Speed": "float", "Attack": "trigger", "Dead": "bool",
        "GotHit": "trigger"}, "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle", "pose": "idle"}]}]})",
                                      A.w.subsystem<AnimSystem>()->poses(), asset, err))
        << err;
    A.w.subsystem<AnimSystem>()->add_controller("enemy", std::move(asset));
    A.build();
    auto& m = fighter(A, Vec3(-6, 0, 0));
    auto& anim = m.object().add<Animator>();
    ASSERT_TRUE(anim.set_controller("enemy"));
    A.run(40);
    EXPECT_GT(anim.get_float("Speed"_id), 2.0f);  // chasing at full speed
    ASSERT_GT(A.run_until(600, [&] { return m.in_state("Attack"_id); }), 0);
    A.run(2);
    EXPECT_TRUE(anim.get_bool("Attack"_id));
    A.run(60);
    EXPECT_LT(anim.get_float("Speed"_id), 0.2f);  // standing to swing
    EXPECT_FALSE(anim.get_bool("Dead"_id));
    m.apply_damage(1000);
    EXPECT_TRUE(anim.get_bool("Dead"_id));
}

} // namespace
} // namespace nt

