// Enemies' damage intake, death, reward, difficulty and world scaling, and the sleep switch,
// on small enemies built in code: a state machine with its got-hit, defend, long-attack and
// dead states, the damage intake and the sleep switch, and a hero to look for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/npc/npc.h"
#include "engine/physics/physics.h"
#include "game/combat/example_got_hit_component.h"
#include "game/combat/move.h"
#include "game/combat/optimalization_script_enemy.h"
#include "game/shared/pref_keys.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

struct Arena {
    nt::World world{nt::testkit::quiet_config()};
    nt::Object* hero = nullptr;
    explicit Arena(const std::string& scene = "gym", int diff = 1) {
        world.add_subsystem<nt::PhysicsSystem>(world);
        world.set_current_scene(0, scene);
        world.store().set_int(keys::diff, diff);
        hero = &world.create_object("Hero");
        hero->set_tag("Player");
    }
    struct Enemy {
        nt::CharacterStateMachine* fsm;
        ExampleGotHitComponent* hit;
        OptimalizationScriptEnemy* sleep;
        nt::AttackState* attack;
    };
    Enemy enemy(float health = 100, nt::Vec3 at = nt::Vec3(0, 0, 10), bool king = false) {
        nt::Object& root = world.create_object("Enemy");
        nt::Object& body = world.create_object("Body", &root.transform());
        body.set_tag("barb");
        body.transform().set_position(at);
        auto& m = body.add<nt::CharacterStateMachine>();
        m.health = health;
        m.max_health = health;
        m.add_state<nt::IdleState>("Idle");
        auto& attack = m.add_state<nt::AttackState>("Attack");
        attack.attack_damage = 10;
        m.add_state<nt::IdleState>("LongAttack");
        m.add_state<nt::GotHitState>("GotHit");
        m.add_state<nt::DefendState>("Defend").duration = 0;
        m.add_state<nt::DeadState>("Dead");
        auto& h = body.add<ExampleGotHitComponent>();
        h.King = king;
        auto& s = body.add<OptimalizationScriptEnemy>();
        return {&m, &h, &s, &attack};
    }
    void run(float seconds) { nt::testkit::run_frames(world, static_cast<int>(seconds * 60 + 0.5f)); }
    // A hero arrow of `damage`, as the projectile hands it over.
    nt::Object& arrow(int damage) {
        nt::Object& a = world.create_object("ArrowBody");
        a.set_tag("Arrow");
        a.add<move>().damage = damage;
        return a;
    }
};

TEST(CombatEnemies, HealthFollowsTheWorldAndAttackDamageTheDifficulty) {
    struct Case {
        const char* scene;
        int diff;
        float health, attack;
    };
    const Case cases[] = {{"1_les", 1, 20, 6},         {"2_stroghold", 2, 60, 13}, {"3_farma", 0, 100, 3},
                          {"4_skaly", 1, 120, 6},     {"5_zimni hrad", 1, 140, 6}, {"3_farma", 3, 100, 10},
                          {"3_farma", -1, 100, 10}};
    for (const Case& c : cases) {
        Arena a(c.scene, c.diff);
        auto e = a.enemy(100);
        a.run(0.1f);
        EXPECT_FLOAT_EQ(e.fsm->health, c.health) << c.scene;
        EXPECT_FLOAT_EQ(e.hit->hp, c.health) << c.scene;
        EXPECT_NEAR(e.attack->attack_damage, c.attack, 1e-4) << c.scene << " diff " << c.diff;
        // A fresh enemy counts as unhurt: its first contact does not make it defend.
        EXPECT_FALSE(e.hit->prvniRana);
    }
}

TEST(CombatEnemies, DiesBelowFiveOnceAndPaysHealthOverTwoPointSix) {
    Arena a("1_les");
    auto e = a.enemy();
    a.run(0.1f);
    e.hit->Damage(15); // 20 -> 5: alive
    EXPECT_FALSE(e.hit->dead);
    EXPECT_FLOAT_EQ(a.world.store().get_float(keys::xp), 0);
    a.run(1.1f);       // past the got-hit cool-down
    e.hit->Damage(0.1f); // 4.9: dead
    EXPECT_TRUE(e.hit->dead);
    EXPECT_NEAR(a.world.store().get_float(keys::xp), 20 / 2.6f, 1e-4);
    EXPECT_EQ(e.fsm->current_state_name(), "Dead");
    e.hit->Damage(50); // a second lethal blow pays nothing more
    e.hit->utok(50);
    EXPECT_NEAR(a.world.store().get_float(keys::xp), 20 / 2.6f, 1e-4);
}

TEST(CombatEnemies, OnlyTriggerContactsMakeTheWoundedDefend) {
    Arena a("3_farma");
    auto e = a.enemy(100);
    a.run(1.2f);
    e.sleep->Enable();
    e.hit->Damage(10);
    e.hit->utok(10);
    EXPECT_NE(e.fsm->current_state_name(), "Defend");
    EXPECT_FALSE(e.hit->prvniRana);
    a.run(1.1f);
    nt::Object& punch = a.world.create_object("Punch");
    e.hit->contact(punch);
    EXPECT_FLOAT_EQ(e.fsm->health, 70);
    EXPECT_TRUE(e.hit->prvniRana);
    EXPECT_EQ(e.fsm->current_state_name(), "Defend");
}

TEST(CombatEnemies, AnArrowWakesForGoodAndASwordDoesNot) {
    Arena a("3_farma");
    a.hero->transform().set_position(nt::Vec3(0, 0, 100)); // far away: the enemies sleep
    auto sworded = a.enemy(100, nt::Vec3(0, 0, 0));
    auto shot = a.enemy(100, nt::Vec3(5, 0, 0));
    a.run(2.5f);
    ASSERT_FALSE(sworded.sleep->EnableBool);
    ASSERT_FALSE(shot.sleep->EnableBool);
    sworded.hit->Damage(20);
    shot.hit->contact(a.arrow(30));
    EXPECT_LT(sworded.fsm->health, 100);
    EXPECT_FALSE(sworded.sleep->EnableBool);
    EXPECT_TRUE(shot.sleep->EnableBool);
    EXPECT_TRUE(shot.sleep->zasahBool);
    EXPECT_EQ(shot.hit->damage, 30);
    EXPECT_EQ(shot.fsm->current_state_name(), "Defend"); // LongAttack, then the first wound
    a.run(40);
    EXPECT_TRUE(shot.sleep->EnableBool);
    EXPECT_FALSE(sworded.sleep->EnableBool);
}

TEST(CombatEnemies, SleepsFifteenSecondsAfterTheHeroLeavesThirtyFiveUnits) {
    Arena a("3_farma");
    auto e = a.enemy(100, nt::Vec3(0, 0, 0));
    a.hero->transform().set_position(nt::Vec3(0, 0, 34.9f));
    a.run(0.9f);
    EXPECT_TRUE(e.fsm->enabled()); // awake until 1 s
    a.run(0.3f);
    EXPECT_FALSE(e.sleep->EnableBool); // asleep at 1 s
    a.run(1.0f);                       // the check at 2 s wakes it
    EXPECT_TRUE(e.sleep->EnableBool);
    EXPECT_TRUE(e.fsm->enabled());
    a.hero->transform().set_position(nt::Vec3(0, 0, 35)); // exactly 35 counts as far
    a.run(1.0f);                                          // check at 3 s: sleep due at 18 s
    a.run(14.5f);
    EXPECT_TRUE(e.sleep->EnableBool);
    a.run(1.0f);
    EXPECT_FALSE(e.sleep->EnableBool);
    EXPECT_FALSE(e.fsm->enabled());
}

TEST(CombatEnemies, TheBossEndsTheMissionAfterItsDelay) {
    Arena a("3_farma");
    auto boss = a.enemy(10, nt::Vec3(0, 0, 0), true);
    a.run(0.2f);
    boss.hit->Damage(6);
    ASSERT_TRUE(boss.hit->dead);
    EXPECT_TRUE(boss.hit->is_invoking("konecKing"));
    a.run(1.9f);
    EXPECT_TRUE(boss.hit->is_invoking("konecKing"));
    a.run(0.2f);
    EXPECT_FALSE(boss.hit->is_invoking("konecKing"));
    EXPECT_TRUE(boss.hit->object().alive());
}

// The push at death goes by the last arrow's damage: none at exactly 180, always above, half of
// the time below; a kill with no arrow pushes with no force.
TEST(CombatEnemies, TheDeathPushFollowsTheLastArrowsDamage) {
    struct Kill {
        int arrow;   // 0: a sword blow
        int enemies;
        int pushed_at_least, pushed_at_most;
    };
    const Kill kills[] = {{180, 6, 0, 0}, {181, 6, 6, 6}, {179, 40, 8, 32}, {0, 6, 0, 0}};
    for (const Kill& k : kills) {
        Arena a("3_farma");
        std::vector<nt::RigidBody*> hips;
        std::vector<ExampleGotHitComponent*> hits;
        for (int i = 0; i < k.enemies; ++i) {
            auto e = a.enemy(100, nt::Vec3(static_cast<float>(i) * 3, 0, 10));
            nt::Object& hip = a.world.create_object("Hips", &e.hit->transform());
            hip.transform().set_local_position(nt::Vec3(0, 1, 0));
            auto& body = hip.add<nt::RigidBody>();
            body.set_kinematic(true);
            body.set_mass(4);
            body.set_gravity(false);
            hip.add<nt::CollisionBox>().set_trigger(true);
            e.hit->UseRagdoll = true;
            e.hit->rb = &body;
            hips.push_back(&body);
            hits.push_back(e.hit);
        }
        a.run(0.2f);
        for (ExampleGotHitComponent* h : hits) {
            if (k.arrow > 0) h->contact(a.arrow(k.arrow));
            else h->Damage(200);
            ASSERT_TRUE(h->dead);
        }
        a.run(0.05f);
        int pushed = 0;
        for (nt::RigidBody* b : hips) {
            ASSERT_FALSE(b->kinematic());
            const float speed = glm::length(b->velocity());
            if (speed > 1e-3f) {
                ++pushed;
                // along the view (no camera: +z), by thrust x damage x 0.005 over the mass
                EXPECT_NEAR(b->velocity().z, 100 * k.arrow * 0.005f / 4, 0.5f) << k.arrow;
            }
        }
        EXPECT_GE(pushed, k.pushed_at_least) << "arrow " << k.arrow;
        EXPECT_LE(pushed, k.pushed_at_most) << "arrow " << k.arrow;
    }
}

TEST(CombatEnemies, DifficultyAndWorldRules) {
    EXPECT_FLOAT_EQ(attack_damage_scale(2), 1.3f);
    EXPECT_FLOAT_EQ(attack_damage_scale(7), 1);
    EXPECT_FLOAT_EQ(world_health("1_les", 300), 20);
    EXPECT_FLOAT_EQ(world_health("gym", 300), 300);
}

} // namespace
} // namespace game
