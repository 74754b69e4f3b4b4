// The combat world's pieces the hero acts on: the training dummy and the projectiles' start
// and flight.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"
#include "game/shared/pref_keys.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Each test builds its own small world in code, steps it at a fixed sixtieth of a second and reads
// back the state the components left. Counts of frames therefore stand for time: 30 frames are
// half a second. The projectile tests set fields, aim and stored preferences before the first
// step, while the dummy tests start from a world that has already run one frame.
constexpr float kDt = 1.0f / 60.0f;

void frames(nt::World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(kDt);
}

// The hero stands two units behind the dummy on z, which fixes the direction a blow should push.
// The pointers are borrowed from `world` and last only as long as it does.
struct DummyWorld {
    nt::World world{nt::testkit::quiet_config()};
    TrainingDummy* dummy = nullptr;
    nt::Object* body = nullptr;
    DummyWorld() {
        nt::Object& hero = world.create_object("hero");
        hero.set_tag("Player");
        hero.transform().set_position(nt::Vec3(0, 0, -2));
        nt::Object& d = world.create_object("dummy");
        body = &world.create_object("body", &d.transform());
        dummy = &d.add<TrainingDummy>();
        dummy->body = body;
        frames(world, 1);
    }
};

TEST(CombatDummy, BlowsTakeHealthAndRockItAwayFromTheHero) {
    DummyWorld w;
    w.dummy->Damage(40);
    EXPECT_FLOAT_EQ(w.dummy->zivoty, 260);
    EXPECT_EQ(w.dummy->hits_taken(), 1);
    frames(w.world, 6);
    // The hero stands at -z: the top of the dummy leans towards +z.
    const nt::Vec3 top = w.body->transform().rotation() * nt::kUp;
    // `top` is the body's up axis after rotation, so its z is the sine of the lean; 0.05 is about
    // 3 degrees.
    EXPECT_GT(top.z, 0.05f);
    frames(w.world, 180);
    EXPECT_NEAR((w.body->transform().rotation() * nt::kUp).y, 1.0f, 1e-3f) << "it settles upright";
    w.dummy->Damage(0);
    w.dummy->Damage(-5);
    EXPECT_EQ(w.dummy->hits_taken(), 1) << "nothing is not a blow";
}

TEST(CombatDummy, ItTopplesWhenSpentIgnoresBlowsOnTheGroundAndStandsUpHealed) {
    DummyWorld w;
    w.dummy->standUpAfter = 1;
    w.dummy->Damage(250);
    // 300 - 250 leaves 50, so this blow overshoots and health stops at 0. It still counts, hence
    // the two hits expected below.
    w.dummy->Damage(100);
    EXPECT_FLOAT_EQ(w.dummy->zivoty, 0) << "health does not go below nothing";
    EXPECT_TRUE(w.dummy->is_down());
    // 40 frames are 0.67 s, short of the one-second `standUpAfter`; the later 30 bring it to 1.17
    // s, past it.
    frames(w.world, 40);
    EXPECT_LT((w.body->transform().rotation() * nt::kUp).y, 0.3f) << "lying down";
    w.dummy->Damage(50);
    EXPECT_EQ(w.dummy->hits_taken(), 2);
    frames(w.world, 30);
    EXPECT_FALSE(w.dummy->is_down());
    EXPECT_FLOAT_EQ(w.dummy->zivoty, 300);
}

TEST(CombatProjectile, TheHerosArrowsAddTheBowBonusByDifficulty) {
    struct Case {
        int bonus, diff, damage;
    };
    // The expected values fit a bonus doubled at 0, whole at 1 and halved towards zero at 2: 2.5
    // adds 2, and -2.5 takes 2, giving 98. Difficulty 7 expects the same as 2.
    for (const Case c : {Case{5, 0, 110}, Case{5, 1, 105}, Case{5, 2, 102}, Case{-5, 2, 98}, Case{5, 7, 102}}) {
        nt::World world(nt::testkit::quiet_config());
        world.store().set_int(keys::dmgLuk, c.bonus);
        world.store().set_int(keys::diff, c.diff);
        auto& arrow = world.create_object("arrow").add<move>();
        auto& enemy_arrow = world.create_object("enemy arrow").add<move>();
        enemy_arrow.enemy = true;
        frames(world, 1);
        EXPECT_EQ(arrow.damage, c.damage) << c.bonus << " on " << c.diff;
        EXPECT_EQ(enemy_arrow.damage, 100) << "enemy arrows keep their template damage";
    }
}

TEST(CombatProjectile, AnArrowLeavesTheBowOntoTheLineOfSightAndFliesAlongIt) {
    nt::World world(nt::testkit::quiet_config());
    nt::Object& spawn = world.create_object("SipKamera");
    spawn.transform().set_position(nt::Vec3(0.3f, 1.6f, 1.0f));
    nt::Object& root = world.create_object("Arrow");
    root.transform().set_position(nt::Vec3(0.25f, 1.45f, 0.45f)); // at the bow
    nt::Object& body = world.create_object("ArrowBody", &root.transform());
    auto& m = body.add<move>();
    m.speed = 45;
    m.aim(nullptr, &spawn, nullptr);
    frames(world, 1);
    EXPECT_EQ(body.transform().parent(), nullptr) << "the arrow leaves its leader point";
    EXPECT_EQ(m.leader(), &root);
    frames(world, 30);
    // The leader ran half a second along the line of sight, the arrow caught up with it.
    const nt::Vec3 lead = root.transform().position();
    // The run is measured from the sight point at z = 1, not from the bow at 0.45. The tolerance
    // leaves room for one extra frame, 16 / 60 = 0.27.
    EXPECT_NEAR(lead.z, 1.0f + 16.0f * 0.5f, 0.3f);
    EXPECT_LT(glm::length(body.transform().position() - lead), 0.5f);
    EXPECT_GT(glm::dot(body.transform().forward(), nt::kForward), 0.99f) << "it points along its flight";
}

TEST(CombatProjectile, AShurikenFollowsTheCameraUntilItsFlightIsSpent) {
    nt::World world(nt::testkit::quiet_config());
    world.add_subsystem<nt::PhysicsSystem>(world);
    nt::Object& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    // Turned away from the shuriken's own unrotated forward, so speed along x can only come from
    // the camera.
    cam.transform().set_rotation(nt::euler_degrees(nt::Vec3(0, 90, 0))); // looking along +x
    nt::Object& s = world.create_object("Shuriken");
    s.transform().set_position(nt::Vec3(0, 5, 0));
    auto& body = s.add<nt::RigidBody>();
    body.gravity_enabled = false;
    auto& m = s.add<move>();
    m.hvezdice = true;
    m.speed = 20;
    frames(world, 20);
    EXPECT_NEAR(body.velocity().x, 20, 0.5f);
    EXPECT_GT(s.transform().position().x, 4.0f);
    EXPECT_NEAR(s.transform().position().y, 5, 0.05f);
    frames(world, 30); // past 0.6 s
    EXPECT_TRUE(m.stop2);
    EXPECT_EQ(m.counter, 0);
    // The fall has already begun by now, so only the change over the next half second is compared
    // with gravity.
    const float fall_speed = body.velocity().y;
    frames(world, 30);
    EXPECT_LT(s.transform().position().y, 4.5f) << "it drops";
    EXPECT_NEAR(body.velocity().y - fall_speed, -9.81f * 0.5f, 0.2f) << "under gravity";
    EXPECT_NEAR(body.velocity().x, 20, 0.5f) << "keeping its speed along the view";
}

} // namespace
} // namespace game
