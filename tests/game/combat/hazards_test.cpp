// Hazards: the blast reaches receivers through their parents, once per collider, pushes bodies
// but not the hero; a barrel explodes once; the hanging trap hurts the hero only while it
// hangs and falls onto a target when an arrow cuts it.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/combat/hazards_barrel.h"
#include "game/combat/hazards_past.h"
#include "game/combat/training_dummy.h"
#include "tests/testkit/testkit.h"

namespace game {

// Takes "utok" like the hero does.
class UtokProbe : public nt::Component {
    NT_COMPONENT(UtokProbe)
public:
    float taken = 0;
    int calls = 0;
    void utok(float d) {
        taken += d;
        ++calls;
    }
};

// Publishes the method under the string "utok", so a sender can reach it by name without knowing
// the type UtokProbe. The name here and the name the hazards send have to stay the same, or the
// counts stay at zero.
NT_DESCRIBE(UtokProbe, nt::Component) { b.method("utok", &UtokProbe::utok); }

namespace {

// The spawn hook keeps the address of this Yard, so a Yard must stay where it was built: a copy or
// a move would leave the hook counting in the wrong object.
struct Yard {
    nt::World world{nt::testkit::quiet_config()};
    int spawned = 0;
    Yard() {
        world.add_subsystem<nt::PhysicsSystem>(world);
        // Spawned explosions are plain objects with the blast on them.
        world.content_hooks().spawn_template = [this](nt::World& w, std::string_view) {
            // The template name is ignored, so this counts every spawn request. The barrel test
            // relies on that to tell one explosion from two.
            ++spawned;
            nt::Object& o = w.create_object("Blast");
            o.add<explosionForce>();
            return &o;
        };
    }
    nt::Object& box(const char* name, nt::Vec3 at, nt::Transform* parent = nullptr) {
        nt::Object& o = world.create_object(name, parent);
        o.transform().set_position(at);
        o.add<nt::CollisionBox>().set_size(nt::Vec3(0.5f));
        return o;
    }
    void run(float seconds) {
        // Adding a half rounds to the nearest frame, so a float product just under a whole number
        // does not lose one: 0.05 s gives 3.5, cut to 3 steps, and 0.1 s gives 6.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.step(1 / 60.0f);
    }
};

TEST(CombatHazards, TheBlastReachesReceiversThroughParentsOncePerColliderAndPushesAllButTheHero) {
    Yard y;
    // a receiver whose collider sits on a child
    nt::Object& dummy = y.world.create_object("Dummy");
    auto& d = dummy.add<TrainingDummy>();
    d.zivoty = d.maxZivoty = 1000;
    // The dummy itself has no collider. The only box is on this child, so a hit can be counted
    // only if the blast climbs from the collider to its parent.
    y.box("Arm", {1, 0, 0}, &dummy.transform());
    // a receiver with two colliders inside the radius
    nt::Object& twice = y.box("Twice", {0, 0, 2});
    // The centres are 0.6 apart and the cubes 0.5 wide, which leaves a gap of 0.1: two separate
    // colliders. The probe sits on the parent, so one call comes from its own box and one from the
    // child's.
    y.box("TwiceChild", {0, 0.6f, 2}, &twice.transform());
    auto& probe = twice.add<UtokProbe>();
    // no receiver: only pushed
    nt::Object& crate = y.box("Crate", {-2, 0, 0});
    auto& crate_body = crate.add<nt::RigidBody>();
    // Without gravity the speed measured below comes from the blast alone. At earth gravity a
    // falling body would gain about 1 m/s in the 0.1 s run, enough to blur the 1.0 threshold here
    // and to break the hero's 1e-3.
    crate_body.gravity_enabled = false;
    nt::Object& hero = y.box("Hero", {0, 0, -2});
    hero.set_tag("Player");
    auto& hero_body = hero.add<nt::RigidBody>();
    hero_body.gravity_enabled = false;
    auto& hero_probe = hero.add<UtokProbe>();
    nt::Object& far = y.box("Far", {0, 0, 9});
    auto& far_probe = far.add<UtokProbe>();
    // Three steps with the boxes in place before the blast exists, so it meets a settled scene.
    y.run(0.05f);

    nt::Object& blast = y.world.create_object("Blast");
    auto& e = blast.add<explosionForce>();
    y.run(0.1f);
    EXPECT_EQ(d.hits_taken(), 1) << "through the parent";
    EXPECT_FLOAT_EQ(d.zivoty, 1000 - e.damage);
    EXPECT_EQ(probe.calls, 2) << "once per collider";
    // A literal, unlike the dummy's amount, which is read from the component: a change to what the
    // hero takes has to be made here too.
    EXPECT_FLOAT_EQ(hero_probe.taken, 150);
    EXPECT_EQ(far_probe.calls, 0) << "outside the radius";
    EXPECT_GT(glm::length(crate_body.velocity()), 1.0f) << "a body without receiver is thrown";
    EXPECT_LT(glm::length(hero_body.velocity()), 1e-3f) << "the hero gets no push";
}

TEST(CombatHazards, TheSameExplosionClipNeverPlaysTwiceInARow) {
    Yard y;
    std::string last;
    for (int i = 0; i < 30; ++i) {
        nt::Object& o = y.world.create_object("Blast");
        o.add<nt::AudioSource>().play_on_start = false;
        auto& e = o.add<explosionForce>();
        e.radius = 0.1f;
        y.world.step(1 / 60.0f);
        ASSERT_FALSE(e.played_clip().empty());
        // In the first round the last clip is still empty, which the assertion above has already
        // ruled out, so the real comparisons are the 29 that follow.
        EXPECT_NE(e.played_clip(), last) << "explosion " << i;
        last = e.played_clip();
    }
}

TEST(CombatHazards, ABarrelHitByTwoArrowsInOneFrameExplodesOnce) {
    Yard y;
    nt::Object& barrel = y.box("Barrel", {0, 0, 0});
    barrel.set_tag("sud");
    auto& sud = barrel.add<vybusnySud>();
    nt::Object& a1 = y.world.create_object("Sip1");
    a1.set_tag("Arrow");
    nt::Object& a2 = y.world.create_object("Sip2");
    a2.set_tag("Arrow");
    nt::Object& enemy_arrow = y.world.create_object("SipE");
    enemy_arrow.set_tag("ArrowEnemy");
    y.world.step(1 / 60.0f);
    sud.projectile_entered(enemy_arrow);
    EXPECT_FALSE(sud.bum) << "only the hero's arrows";
    sud.projectile_entered(a1);
    // Both arrows arrive between the same two steps, while the barrel still exists. A second
    // explosion would show as 2 in the spawn counter.
    sud.projectile_entered(a2);
    y.world.step(1 / 60.0f);
    EXPECT_EQ(y.spawned, 1);
    EXPECT_EQ(y.world.find_by_name("Barrel"), nullptr) << "the barrel is gone";
}

TEST(CombatHazards, TheHangingTrapHurtsTheHeroOnlyWhileItHangsAndFallsOntoATarget) {
    Yard y;
    nt::Object& trap = y.world.create_object("Trap");
    trap.set_tag("past");
    trap.transform().set_position({0, 3, 0});
    auto& trap_body = trap.add<nt::RigidBody>();
    trap_body.gravity_enabled = false;
    auto& trigger = trap.add<nt::CollisionBox>();
    trigger.set_size(nt::Vec3(0.6f));
    trigger.trigger = true;
    auto& p = trap.add<past>();
    nt::Object& target = y.world.create_object("Target");
    auto& dummy = target.add<TrainingDummy>();
    target.add<nt::CollisionCapsule>();
    // Five units to the side, out of the way of the falling trap. The hero is hit only by the
    // direct calls to on_trigger_enter below, so his total shows exactly what each call did.
    nt::Object& hero = y.box("Hero", {5, 0, 0});
    hero.set_tag("Player");
    auto& hero_probe = hero.add<UtokProbe>();
    y.run(0.5f);
    EXPECT_EQ(dummy.hits_taken(), 0) << "it hangs";

    p.on_trigger_enter(*hero.get<nt::Collider>());
    EXPECT_FLOAT_EQ(hero_probe.taken, 100) << "walking into it while it hangs";

    nt::Object& arrow = y.world.create_object("ArrowBody");
    arrow.set_tag("Arrow");
    p.projectile_entered(arrow);
    EXPECT_TRUE(p.done);
    // The probe adds up what it takes, so a total still at 100 means this second call gave
    // nothing.
    p.on_trigger_enter(*hero.get<nt::Collider>());
    EXPECT_FLOAT_EQ(hero_probe.taken, 100) << "cut down: the hero below is not hurt";

    // A fall of 3 m takes about 0.8 s at earth gravity, so 1.5 s covers the hit and still ends
    // before the tag changes. The 2 s run after it makes 3.5 s since the cut, past the limit of 3
    // s.
    y.run(1.5f);
    EXPECT_EQ(dummy.hits_taken(), 1) << "it fell onto the target";
    EXPECT_FLOAT_EQ(dummy.zivoty, dummy.maxZivoty - p.Dmg);
    EXPECT_TRUE(trap.has_tag("past"));
    y.run(2.0f);
    EXPECT_TRUE(trap.has_tag("Untagged")) << "harmless 3 s after the cut";
}

} // namespace
} // namespace game
