// Projectiles meeting solids: swept over each step's travel so a thin wall stops them at any
// frame rate; arrows stick, shurikens bounce while they have bounces left.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/core/describe.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"
#include "tests/testkit/testkit.h"

namespace game {

// Counts the stars the hero is told he shot down.
class StarProbe : public nt::Component {
    NT_COMPONENT(StarProbe)
public:
    int stars = 0;
    void hvezdaSestrelena() { ++stars; }
};

// The hit is reported under this string, so the registered name has to match the one the
// projectile sends.
NT_DESCRIBE(StarProbe, nt::Component) { b.method("hvezdaSestrelena", &StarProbe::hvezdaSestrelena); }

namespace {

// The wall is centred on kWallZ, so its near face is at 6 - 0.05 = 5.95. The checks below use that
// face as the limit for a projectile that has stopped.
constexpr float kWallZ = 6.0f, kWallThickness = 0.1f;

struct Range {
    nt::World world{nt::testkit::quiet_config()};
    nt::Object* wall = nullptr;
    nt::Object* cam = nullptr;
    // The layer is set while the world is built, before a projectile exists, so no step runs with
    // the wall on another layer.
    explicit Range(int wall_layer = 0) {
        world.add_subsystem<nt::PhysicsSystem>(world);
        cam = &world.create_object("Main Camera");
        cam->set_tag("MainCamera"); // looking along +z
        wall = &world.create_object("Wall");
        wall->set_layer(wall_layer);
        wall->transform().set_position(nt::Vec3(0, 1.5f, kWallZ));
        // Three units high around y = 1.5, so it spans 0 to 3, and 400 wide, so a projectile that
        // drifts sideways still meets it.
        wall->add<nt::CollisionBox>().set_size(nt::Vec3(400, 3, kWallThickness));
    }
    void run(float dt, float seconds) {
        // Rounded to the nearest whole number of steps, so the runs at different frame rates cover
        // nearly the same time: 1.5 s is 45 steps at 30 fps and 360 at 240 fps.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) world.step(dt);
    }
    move& arrow() {
        nt::Object& spawn = world.create_object("SipKamera");
        spawn.transform().set_position(nt::Vec3(0, 1.5f, 0));
        nt::Object& root = world.create_object("Arrow");
        root.transform().set_position(nt::Vec3(0.2f, 1.4f, 0));
        // The projectile component sits on a child of the root, and neither object is given a body
        // or a collider here, unlike the shuriken. A hit therefore cannot depend on contacts set
        // up by this helper. The aim is given before the first step.
        auto& m = world.create_object("ArrowBody", &root.transform()).add<move>();
        m.speed = 45;
        m.aim(nullptr, &spawn, nullptr);
        return m;
    }
    move& shuriken(float speed) {
        nt::Object& s = world.create_object("Shuriken");
        s.transform().set_position(nt::Vec3(0, 1.5f, 0));
        auto& b = s.add<nt::RigidBody>();
        b.gravity_enabled = false;
        // A trigger passes through solids instead of being held back by them, so it is the
        // projectile's own code that has to stop or bounce it at the wall.
        s.add<nt::CollisionSphere>().trigger = true;
        auto& m = s.add<move>();
        m.hvezdice = true;
        m.speed = speed;
        return m;
    }
};

// At 30 fps an arrow of speed 45 moves 1.5 units a frame, fifteen times the wall's thickness; at
// 240 fps it moves about 0.19, still more than the wall. A test of the end position alone would
// miss the wall at each of these rates.
constexpr float kFrameRates[] = {30, 60, 144, 240};

TEST(CombatProjectileHits, AnArrowSticksInAThinWallAtEveryFrameRate) {
    for (const float fps : kFrameRates) {
        Range r;
        move& m = r.arrow();
        r.run(1 / fps, 1.5f);
        const nt::Vec3 p = m.transform().position();
        EXPECT_TRUE(m.stop) << fps << " fps";
        EXPECT_LE(p.z, kWallZ - kWallThickness / 2) << fps << " fps: it never passes the wall";
        // Together with the line above this leaves a band from 5.85 to 5.95: in front of the near
        // face, but no more than 0.1 away from it.
        EXPECT_GT(p.z, kWallZ - kWallThickness / 2 - 0.1f) << fps << " fps: it stops at the wall";
        const nt::Vec3 stuck = p;
        r.run(1 / fps, 0.5f);
        // Compared exactly, without a tolerance, so even a slow creep after the stop is caught.
        EXPECT_EQ(m.transform().position(), stuck) << "it stays stuck";
    }
}

TEST(CombatProjectileHits, ATrailStopsWhenItsProjectileComesToRest) {
    Range r;
    move& arrow = r.arrow();
    auto& trail = r.world.create_object("Trail", &arrow.transform()).add<nt::ParticleEmitter>();
    move& shuriken = r.shuriken(20);
    shuriken.counter = 0;
    auto& glint = r.world.create_object("Glint", &shuriken.transform()).add<nt::ParticleEmitter>();
    trail.play();
    glint.play();
    // Six frames, in which the arrow covers about 4.5 units and the shuriken about 2, both short
    // of the face at 5.95. The second run gives both ample time to arrive.
    r.run(1 / 60.0f, 0.1f);
    EXPECT_TRUE(trail.emitting()) << "in flight";
    EXPECT_TRUE(glint.emitting()) << "in flight";
    r.run(1 / 60.0f, 1.0f);
    // ASSERT rather than EXPECT, because the emitter checks below mean nothing for a projectile
    // that is still flying.
    ASSERT_TRUE(arrow.stop);
    ASSERT_TRUE(shuriken.stop1);
    EXPECT_FALSE(trail.emitting()) << "a stuck arrow leaves no trail";
    EXPECT_FALSE(glint.emitting()) << "a stuck shuriken leaves no glint";
}

TEST(CombatProjectileHits, AShurikenWithoutBouncesSticksAtItsFirstWallAtEveryFrameRate) {
    for (const float fps : kFrameRates) {
        Range r;
        move& m = r.shuriken(60); // over a metre a physics step
        // Rounds to 1, 1, 3 and 5 steps at the four rates, so the shuriken has flown at most about
        // 2 units when its bounces are taken away, well before the wall.
        r.run(1 / fps, 0.02f);
        m.counter = 0;
        r.run(1 / fps, 0.5f);
        const nt::Vec3 p = m.transform().position();
        EXPECT_TRUE(m.stop1) << fps << " fps";
        EXPECT_LE(p.z, kWallZ - kWallThickness / 2) << fps << " fps";
        EXPECT_GT(p.z, kWallZ - 0.4f) << fps << " fps";
    }
}

TEST(CombatProjectileHits, AShurikenBouncesOncePerBounceLeftAndRaisesItsSpentFlight) {
    // Two walls facing each other: each bounce sends it back along the camera's axis.
    Range r;
    nt::Object& back = r.world.create_object("BackWall");
    back.transform().set_position(nt::Vec3(0, 1.5f, -1.0f));
    back.add<nt::CollisionBox>().set_size(nt::Vec3(400, 3, kWallThickness));
    move& m = r.shuriken(40);
    r.world.step(1 / 60.0f);
    // Three bounces are spent at the far, the back and the far wall again, so the fourth contact,
    // at the back wall, is the one where it must stick.
    m.counter = 3;
    m.cas = 5; // powered all the way
    const float speed = m.speed;
    int bounces = 0;
    // The limit of 240 frames, or 4 s, only ends the loop if the shuriken never sticks; the check
    // of stop1 after the loop then fails.
    for (int i = 0; i < 240 && !m.stop1; ++i) {
        const int before = m.counter;
        r.world.step(1 / 60.0f);
        // A fall of the counter is taken as one bounce. That holds because a frame covers about
        // 0.67 units and the walls stand 7 apart, so two bounces cannot fall into one frame.
        if (m.counter < before) {
            ++bounces;
            EXPECT_TRUE(m.odraz);
            // The value may have either sign, so its size is checked: 10 to 49 after each bounce.
            EXPECT_GE(std::abs(m.odrazFloat), 10);
            EXPECT_LE(std::abs(m.odrazFloat), 49);
        }
        const float z = m.transform().position().z;
        ASSERT_LT(z, kWallZ) << "never through the far wall";
        ASSERT_GT(z, -1.0f) << "never through the back wall";
    }
    EXPECT_EQ(bounces, 3);
    EXPECT_TRUE(m.stop1) << "sticks at the fourth wall";
    // Each bounce turns the sign round: 40, -40, 40, -40. Sticking at the fourth wall must not
    // turn it again.
    EXPECT_FLOAT_EQ(m.speed, -speed) << "three bounces flip it an odd number of times";

    // The flight left is raised by half when a bounce comes while it is under 0.6 s.
    Range r2;
    move& s = r2.shuriken(30);
    r2.world.step(1 / 60.0f);
    s.counter = 1;
    s.cas = 0.5f;
    // The hit is handed over directly, so the flight left is exactly the value set above: 0.5
    // times 1.5 is 0.75. A real flight would have used up some of it on the way.
    s.hit_solid(*r2.wall, nt::Vec3(0, 1.5f, kWallZ), nt::Vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(s.cas, 0.75f);
    EXPECT_EQ(s.counter, 0);
    s.cas = 0.6f;
    // The first hit spent the only bounce, so it is given back; otherwise the second call would
    // test sticking instead of bouncing. The value 0.6 is the limit itself and must be left alone.
    s.counter = 1;
    s.hit_solid(*r2.wall, nt::Vec3(0, 1.5f, kWallZ), nt::Vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(s.cas, 0.6f) << "0.6 s or more is kept";
}

TEST(CombatProjectileHits, LayerRulesForTheHerosAndEnemyProjectiles) {
    struct Case {
        int layer;
        bool enemy, stops;
    };
    // Read as layer, enemy, stops. The two sides differ only on layer 8, which stops an enemy's
    // arrow but not the hero's; layer 0 stops both, and 10, 13 and 22 let both through.
    for (const Case c : {Case{0, false, true}, Case{8, false, false}, Case{10, false, false}, Case{13, false, false},
                         Case{22, false, false}, Case{0, true, true}, Case{8, true, true}, Case{10, true, false},
                         Case{13, true, false}, Case{22, true, false}}) {
        Range r(c.layer);
        move& m = r.arrow();
        m.enemy = c.enemy;
        r.run(1 / 60.0f, 1.0f);
        EXPECT_EQ(m.stop, c.stops) << "layer " << c.layer << (c.enemy ? " enemy" : " hero");
        // The second look at the same result, by position: a stopped arrow is before the wall's
        // centre, while one that flies on is far behind it after a second.
        EXPECT_EQ(m.transform().position().z < kWallZ, c.stops) << "layer " << c.layer;
    }
    Range r;
    // The wall is on layer 0, which stops an enemy's arrow in the table above, so the tag alone is
    // what lets this one through.
    r.wall->set_tag("barb");
    move& m = r.arrow();
    m.enemy = true;
    r.run(1 / 60.0f, 1.0f);
    EXPECT_FALSE(m.stop) << "an enemy arrow flies through an enemy's body";
    EXPECT_GT(m.transform().position().z, kWallZ);
}

nt::Object& trigger_box(nt::World& w, const char* name, float z, float size = 0.3f) {
    nt::Object& o = w.create_object(name);
    o.transform().set_position(nt::Vec3(0, 1.5f, z));
    auto& box = o.add<nt::CollisionBox>();
    box.set_size(nt::Vec3(size));
    box.trigger = true;
    return o;
}

TEST(CombatProjectileHits, AProjectileShootsDownOneStarAndFliesOn) {
    for (const bool shuriken : {false, true}) {
        Range r;
        nt::Object& hero = r.world.create_object("Hero");
        hero.set_tag("Player");
        auto& probe = hero.add<StarProbe>();
        trigger_box(r.world, "HVEZDA_1", 2.0f);
        // On the same line as the first star and before the wall, so a projectile that could take
        // more than one would take this one too.
        trigger_box(r.world, "HVEZDA_2", 3.5f);
        move& m = shuriken ? r.shuriken(40) : r.arrow();
        if (shuriken) {
            r.world.step(1 / 60.0f);
            // With no bounces left the shuriken ends at the wall like the arrow, and the long
            // flight time keeps it going until then, so the same checks serve both.
            m.counter = 0;
            m.cas = 5;
        }
        r.run(1 / 144.0f, 1.0f);
        EXPECT_EQ(probe.stars, 1) << (shuriken ? "shuriken" : "arrow");
        EXPECT_TRUE(m.done);
        EXPECT_EQ(r.world.find_by_name("HVEZDA_1"), nullptr) << "the first star in its path falls";
        EXPECT_NE(r.world.find_by_name("HVEZDA_2"), nullptr) << "the second stays up";
        EXPECT_TRUE(m.stop) << "it flew on to the wall";
    }
}

TEST(CombatProjectileHits, AnArrowWorksASwitchAndSticksInADummyThatTakesItsDamage) {
    Range r;
    nt::Object& sw = trigger_box(r.world, "Switch", 3.0f);
    move& m = r.arrow();
    r.run(1 / 60.0f, 1.0f);
    // The switch is renamed, not replaced, so the reference taken before the shot still names the
    // same object.
    EXPECT_EQ(sw.name(), "SwitchDone");
    EXPECT_EQ(m.transform().parent(), &sw.transform()) << "it stays in the switch";

    Range d;
    nt::Object& dummy = d.world.create_object("Dummy");
    // The tag an enemy's arrow flies through. This arrow is left as the hero's, so it has to stop.
    dummy.set_tag("barb");
    dummy.transform().set_position(nt::Vec3(0, 0, 3));
    auto& cap = dummy.add<nt::CollisionCapsule>();
    cap.center = nt::Vec3(0, 1, 0);
    auto& target = dummy.add<TrainingDummy>();
    nt::Object& hip = d.world.create_object("Hips", &dummy.transform());
    // A child at hip height, so the test can tell an arrow attached to a bone from one attached to
    // the dummy itself.
    hip.transform().set_local_position(nt::Vec3(0, 1, 0));
    move& a = d.arrow();
    a.damage = 40;
    d.run(1 / 240.0f, 1.0f);
    EXPECT_TRUE(a.stop1);
    EXPECT_LT(a.transform().position().z, 3.0f) << "stopped at the body, not behind it";
    EXPECT_FLOAT_EQ(target.zivoty, target.maxZivoty - a.damage);
    EXPECT_EQ(a.transform().parent(), &hip.transform()) << "stuck in the bone";
    EXPECT_FALSE(a.enabled()) << "frozen by stopInvoke";
}

} // namespace
} // namespace game

namespace game {
namespace {

// A main camera and a projectile carrying a follow camera (off until it films).
struct Filmed {
    nt::World world{nt::testkit::quiet_config()};
    nt::Camera* main = nullptr;
    nt::Object* follow = nullptr;
    explicit Filmed(const char* scene = "gym") {
        // Set before the projectile exists, because the scene's name decides whether a throw may
        // be filmed at all.
        world.set_current_scene(1, scene);
        world.add_subsystem<nt::PhysicsSystem>(world);
        nt::Object& cam = world.create_object("Main Camera");
        cam.set_tag("MainCamera");
        main = &cam.add<nt::Camera>();
    }
    move& shuriken() {
        nt::Object& s = world.create_object("Shuriken");
        s.add<nt::RigidBody>().gravity_enabled = false;
        // Each call overwrites follow, so it names the camera of the latest shuriken only.
        follow = &world.create_object("FollowCam", &s.transform());
        follow->add<nt::Camera>();
        follow->set_active(false);
        auto& m = s.add<move>();
        m.hvezdice = true;
        m.speed = 10;
        m.Kamera = follow;
        return m;
    }
};

TEST(CombatFollowCamera, EveryPathThatEndsItGivesTheTimeBack) {
    enum class End { Toggle, Konec, Skip, Destroyed };
    for (const End end : {End::Toggle, End::Konec, End::Skip, End::Destroyed}) {
        Filmed f;
        move& m = f.shuriken();
        f.world.step(1 / 60.0f);
        // Drops the calls the projectile has scheduled for itself, so the camera is switched only
        // by the calls made here and a chance filming cannot turn it the other way.
        m.cancel_invoke();
        m.kameraNum();
        EXPECT_FLOAT_EQ(f.world.clock().time_scale, 0.4f);
        EXPECT_TRUE(m.KameraZapnuta);
        EXPECT_FALSE(f.main->enabled());
        EXPECT_TRUE(f.follow->active_self());
        switch (end) {
        // The same call that started the filming ends it: kameraNum switches between on and off.
        case End::Toggle: m.kameraNum(); break;
        case End::Konec: m.kameraKonec(); break;
        case End::Skip:
            f.world.input().set_axis("VerticalFreeLook", 1);
            // The axis takes effect only when the world steps, unlike the two direct calls above.
            f.world.step(1 / 60.0f);
            EXPECT_TRUE(m.KameraKonec);
            break;
        case End::Destroyed:
            f.world.destroy(m.object());
            f.world.step(1 / 60.0f);
            break;
        }
        EXPECT_FLOAT_EQ(f.world.clock().time_scale, 1.0f) << static_cast<int>(end);
        // After the destroying step the projectile and its child camera are gone, so neither may
        // be touched. The time scale belongs to the world and can be checked in all four cases;
        // left at 0.4 it would slow the whole game.
        if (end != End::Destroyed) {
            EXPECT_FALSE(m.KameraZapnuta);
            EXPECT_TRUE(f.main->enabled());
            EXPECT_FALSE(f.follow->active_self());
        }
    }
}

TEST(CombatFollowCamera, OneThrowInTwentyFourIsFilmedButNeverInTheCombatTutorial) {
    for (const char* scene : {"gym", "0_Combat tutorial"}) {
        Filmed f(scene);
        int filmed = 0;
        for (int i = 0; i < 240; ++i) {
            move& m = f.shuriken();
            for (int k = 0; k < 4; ++k) f.world.step(1 / 30.0f);
            // Counted before the camera is closed below, since closing it clears the flag. Closing
            // also gives back the time scale and the main camera, so one filmed throw does not
            // affect the next.
            filmed += m.KameraZapnuta ? 1 : 0;
            m.kameraKonec();
            f.world.destroy(m.object());
        }
        if (std::string(scene) == "gym") {
            // One in 24 makes 10 expected in 240, and the limits of 3 to 29 leave wide room for
            // chance. Were the tutorial no exception, 240 throws without a single filming would
            // happen about once in 27,000 runs.
            EXPECT_GT(filmed, 2) << "about ten in 240";
            EXPECT_LT(filmed, 30);
        } else {
            EXPECT_EQ(filmed, 0);
        }
    }
}

TEST(CombatFollowCamera, TheArrowsAimTestWaitsAFifthOfASecondAndDecidesOnce) {
    Range r;
    move& m = r.arrow();
    r.world.step(1 / 60.0f);
    EXPECT_TRUE(m.zoomTest) << "suspended at the shot";
    // Nine frames after the first make ten, about 0.17 s, just short of the fifth of a second; the
    // next six bring it to about 0.27 s. The flag reads true both while waiting and once decided,
    // so the open range below is needed to see it false in between.
    r.run(1 / 60.0f, 0.15f);
    EXPECT_TRUE(m.zoomTest);
    r.run(1 / 60.0f, 0.1f);
    EXPECT_TRUE(m.zoomTest) << "the ray met the wall: decided";
    // An arrow whose ray meets nothing keeps testing.
    Range open;
    // Switched off before the first step, so the ray has nothing to meet from the start. Once the
    // wall is back, three frames are enough for the decision.
    open.wall->set_active(false);
    move& a = open.arrow();
    open.run(1 / 60.0f, 0.3f);
    EXPECT_FALSE(a.zoomTest) << "still looking";
    open.wall->set_active(true);
    open.run(1 / 60.0f, 0.05f);
    EXPECT_TRUE(a.zoomTest);
}

} // namespace
} // namespace game
