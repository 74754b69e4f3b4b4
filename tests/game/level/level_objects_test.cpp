// The hazard and script templates of content/templates/ placed in a mission root the way the
// world generator places them: each copy's parts find each other (two copies of a kind in one
// scene stay apart), a lever opens the door its placement names and no other, an arrow cuts
// the trap down onto the dummy below, the barrel's blast reaches the dummy beside it, both
// switches raise the gate, the cutscene runs and its skip button ends it, the door opens for
// the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/setup.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/session.h"
#include "engine/physics/collision_capsule.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/combat/hazards_barrel.h"
#include "game/combat/hazards_past.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"
#include "game/level/script_cutscene.h"
#include "game/level/script_doors.h"
#include "game/level/script_lever.h"
#include "game/level/script_switches.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

using nlohmann::json;

// A mission root with the objects placed in it, in a headless game on the real content.
class Placed {
public:
    // Takes a JSON array of placements and makes it the children of one root object, then runs a
    // few frames so that the components are started before a test looks at them.
    explicit Placed(const char* objects) {
        nt::WorldConfig config = nt::testkit::quiet_config();
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.headless = true;
        session_ = std::make_unique<nt::Session>(config, nt::app::register_all_components);
        nt::app::Options options;
        options.headless = true;
        std::string error;
        EXPECT_TRUE(nt::app::add_subsystems(world(), options, session_->registry(), error)) << error;
        // The name of the root is part of the paths the placements use, such as "Mission
        // 9/DoorA/DoorHinge", so changing it here breaks those links.
        const json root = json::array({{{"name", "Mission 9"}, {"children", json::parse(objects)}}});
        // Problems already counted before the placement are left out, so the check below sees just
        // those the templates cause.
        const int before = session_->content().problems();
        session_->content().instantiate(world(), root, "test mission");
        EXPECT_EQ(session_->content().problems(), before) << "the templates load cleanly";
        run(0.05f);
    }
    nt::World& world() { return session_->world(); }
    // The path is relative to the mission root. A missing object fails the test and yields a newly
    // made one named "missing ...", so that the caller still gets a valid reference.
    nt::Object& at(const std::string& path) {
        nt::Object* o = nullptr;
        if (nt::Transform* t = world().find_by_name("Mission 9")->transform().find(path)) o = &t->object();
        EXPECT_TRUE(o) << path;
        return o ? *o : world().create_object("missing " + path);
    }
    template <class T> T& get(const std::string& path) {
        T* c = at(path).get<T>();
        EXPECT_TRUE(c) << path;
        return *c;
    }
    void run(float seconds) {
        // Seconds are turned into whole frames, rounded to the nearest: 0.02 s is 1.2 frames and
        // runs 1, 0.05 s runs 3. Plain truncation could lose a frame when the float product falls
        // just below a whole number.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world().step(1 / 60.0f);
    }
    // A hero-shaped body tagged as the hero, moved by hand.
    nt::Object& hero(const nt::Vec3& at) {
        nt::Object& h = world().create_object("Hero");
        h.set_tag("Player");
        h.transform().set_position(at);
        auto& body = h.add<nt::RigidBody>();
        // A kinematic body is not moved by gravity, so the hero stays where the test puts him even
        // with no floor in the scene.
        body.kinematic_mode = true;
        auto& capsule = h.add<nt::CollisionCapsule>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        // Half of the height of 1.8, so the capsule's bottom is at the object's origin and the
        // position given is that of his feet.
        capsule.center = {0, 0.9f, 0};
        return h;
    }
    // The arrow has no body and does not fly; tests hand it straight to projectile_entered, and
    // the tag is what marks it as an arrow.
    nt::Object& arrow() {
        nt::Object& a = world().create_object("Sip");
        a.set_tag("Arrow");
        return a;
    }

private:
    std::unique_ptr<nt::Session> session_;
};

TEST(LevelObjects, EachLeverOpensTheDoorItsPlacementNamesAndShowsItsOwnPrompt) {
    Placed m(R"([
        {"name": "DoorA", "template": "LeverDoor", "position": [0, 0, 0]},
        {"name": "DoorB", "template": "LeverDoor", "position": [0, 0, 20]},
        {"name": "LeverA", "template": "Lever", "position": [6, 0, 4],
         "components": [{"type": "LeverLogic", "StatueAnimatorToEnable": "Mission 9/DoorA/DoorHinge"}]},
        {"name": "LeverB", "template": "Lever", "position": [6, 0, 24],
         "components": [{"type": "LeverLogic", "StatueAnimatorToEnable": "Mission 9/DoorB/DoorHinge"}]}])");
    auto& a = m.get<LeverLogic>("LeverA");
    auto& b = m.get<LeverLogic>("LeverB");
    // Both doors contain a child called DoorHinge, so this shows that the link follows the full
    // path and not the first hinge of that name.
    EXPECT_EQ(a.StatueAnimatorToEnable.get(), m.at("DoorA/DoorHinge").get<nt::Animator>());
    EXPECT_EQ(b.StatueAnimatorToEnable.get(), m.at("DoorB/DoorHinge").get<nt::Animator>());
    EXPECT_EQ(a.PopUp.get(), &m.at("LeverA/UsePrompt")) << "its own prompt";
    EXPECT_EQ(b.PopUp.get(), &m.at("LeverB/UsePrompt"));
    EXPECT_EQ(a.LeverAnimator.get(), m.at("LeverA/Handle").get<nt::Animator>());
    EXPECT_EQ(b.LeverAnimator.get(), m.at("LeverB/Handle").get<nt::Animator>());

    // The hero steps up to lever A: only A's prompt comes up.
    m.hero({6, 0, 5});
    // The visibility call is made by hand for both levers, so that the distance to the hero is
    // what tells them apart: he stands 1 away from lever A and 19 from lever B.
    a.on_visible();
    b.on_visible();
    m.run(0.2f);
    EXPECT_TRUE(a.canActivate) << a.finish;
    EXPECT_TRUE(a.prompt_shown());
    EXPECT_FALSE(b.prompt_shown());

    // The starting angles are read before the lever is used, so the checks below measure the turn
    // itself.
    const float shutA = m.at("DoorA/DoorHinge").transform().euler_angles().y;
    const float shutB = m.at("DoorB/DoorHinge").transform().euler_angles().y;
    a.Activate();
    m.run(2.5f);
    const nt::Vec3 hinge = m.at("DoorA/DoorHinge").transform().position();
    // std::remainder folds the difference into -180 to 180, so a turn read as -260 counts as 100.
    // The absolute value accepts a swing to either side.
    EXPECT_NEAR(std::abs(std::remainder(m.at("DoorA/DoorHinge").transform().euler_angles().y - shutA, 360.0f)), 100,
                1.0f)
        << "door A swung open";
    // A turn about any other point would have shifted the hinge object as well.
    EXPECT_NEAR(hinge.x, 1, 1e-3) << "about its hinge, which stays in place";
    EXPECT_NEAR(m.at("DoorB/DoorHinge").transform().euler_angles().y, shutB, 1e-3) << "door B stays shut";
    EXPECT_NEAR(m.at("DoorA/DoorWallL").transform().position().x, -3.5, 1e-3) << "the walls stay";
}

// The door is placed turned by 90 degrees, which the shut hinge inherits, so the check below
// subtracts 90 before it looks for a quarter turn.
TEST(LevelObjects, TheDoorOpensWhileTheHeroStandsAtIt) {
    Placed m(R"([{"template": "Door", "position": [0, 0, 0], "rotation": [0, 90, 0]}])");
    auto& door = m.get<OpenDoor>("Door/DoorHinge");
    // Half a second without a hero shows that the door does not open by itself.
    m.run(0.5f);
    EXPECT_FALSE(door.open);
    nt::Object& hero = m.hero({0, 0, 2.5f});
    m.run(2.5f);
    EXPECT_TRUE(door.open);
    EXPECT_NEAR(std::abs(std::remainder(m.at("Door/DoorHinge").transform().euler_angles().y - 90, 360.0f)), 90, 3.0f);
    // Moving him 30 units off stands in for walking away; the 3 s after it leave time for the door
    // to notice and close.
    hero.transform().set_position({30, 0, 0});
    m.run(3);
    EXPECT_FALSE(door.open) << "it closes behind him";
}

TEST(LevelObjects, AnArrowCutsTheTrapDownOntoTheDummyBelowAndTheBarrelsBlastReachesTheOneBeside) {
    Placed m(R"([
        {"template": "HangingTrap", "position": [0, 0, 0]},
        {"name": "TrapDummy", "template": "TrainingDummy", "position": [0, 0, 0]},
        {"template": "Barrel", "position": [20, 0, 0]},
        {"name": "BarrelDummy", "template": "TrainingDummy", "position": [21.5, 0, 0.4]}])");
    nt::Object& trap = m.at("HangingTrap/Trap");
    EXPECT_TRUE(trap.has_tag("past"));
    m.run(1);
    EXPECT_NEAR(trap.transform().position().y, 3.4f, 1e-3) << "it hangs";
    // The hit is reported directly, so the test covers what the trap does with an arrow and not
    // the arrow's flight.
    trap.get<past>()->projectile_entered(m.arrow());
    m.run(1.5f);
    EXPECT_LT(trap.transform().position().y, 3.0f) << "it fell onto the dummy";
    EXPECT_NEAR(trap.transform().position().x, 0, 0.5f);
    auto& trap_dummy = m.get<TrainingDummy>("TrapDummy");
    // Exactly one hit: the trap must not strike again while it goes on touching the dummy during
    // the rest of the 1.5 s.
    EXPECT_EQ(trap_dummy.hits_taken(), 1);

    auto& barrel = m.get<vybusnySud>("Barrel");
    barrel.projectile_entered(m.arrow());
    // The second arrow arrives before any frame has run, when the barrel may still be there, and
    // it must not set off a second blast.
    barrel.projectile_entered(m.arrow());
    m.run(0.5f);
    // The search goes through find and not through at(), because at() would report the missing
    // barrel as a failure.
    EXPECT_EQ(m.world().find_by_name("Mission 9")->transform().find("Barrel"), nullptr) << "blown up";
    EXPECT_EQ(m.world().find_all_components<explosionForce>().size(), 1u) << "once";
    // This dummy stands about 1.55 from the barrel, the other one about 20.
    EXPECT_EQ(m.get<TrainingDummy>("BarrelDummy").hits_taken(), 1);
    // The count stays at the single hit from the trap, so the blast added none.
    EXPECT_EQ(trap_dummy.hits_taken(), 1) << "out of the blast's reach";
}

TEST(LevelObjects, TwoGatesCountTheirOwnSwitches) {
    Placed m(R"([{"name": "GateA", "template": "SwitchGate", "position": [0, 0, 0]},
                 {"name": "GateB", "template": "SwitchGate", "position": [10, 0, 0]}])");
    auto& a = m.get<skriptNaPaky>("GateA");
    EXPECT_EQ(a.objNaAktivaci.get(), &m.at("GateA/GateLight"));
    EXPECT_EQ(m.get<skriptNaPaky>("GateB").objNaAktivaci.get(), &m.at("GateB/GateLight"));
    const float shut = m.at("GateA/GateBars").transform().position().y;
    for (int i = 0; i < 2; ++i) {
        auto& shot = m.world().create_object("Shuriken").add<move>();
        // One frame for the new shuriken's component before it is made to hit.
        m.run(0.02f);
        // The path is looked up again on each pass, since a switch that was hit has to stop
        // answering to it for the second shot to reach the other one.
        shot.hit_trigger(m.at("GateA/Switch"));  // the first one not hit yet
    }
    m.run(3.5f);
    // Both hits have to be counted before the light comes on and the bars rise, and gate B, with
    // the same parts and names, must stay at 0.
    EXPECT_EQ(a.pocetPak, 2);
    EXPECT_TRUE(m.at("GateA/GateLight").active_self());
    // The rise is measured from the shut height read at the start, so it does not depend on where
    // the template puts the bars.
    EXPECT_NEAR(m.at("GateA/GateBars").transform().position().y - shut, 2.6f, 0.05f) << "the bars rose";
    EXPECT_EQ(m.get<skriptNaPaky>("GateB").pocetPak, 0);
    EXPECT_FALSE(m.at("GateB/GateLight").active_self());
}

// Two objects carry the same script here: the one at the start notices the hero, and the one on
// the canvas answers the skip button. Ending the scene through the second must also switch off the
// camera that sits under the first.
TEST(LevelObjects, TheCutsceneRunsWhenTheHeroWalksInAndItsSkipButtonEndsIt) {
    Placed m(R"([{"template": "Cutscene", "position": [0, 0, 0]}])");
    auto& start = m.get<CinematicCameraScript>("Cutscene/CutsceneStart");
    nt::Object& canvas = m.at("Cutscene/CutsceneCanvas");
    nt::Object& cam = m.at("Cutscene/CutsceneStart/CutsceneRig/CutsceneCamera");
    EXPECT_EQ(start.Cinematic.get(), cam.get<nt::Camera>());
    EXPECT_FALSE(canvas.active_self()) << "hidden until it runs";
    // He appears right at the cutscene's own position, which counts as walking in.
    m.hero({0, 0, 0});
    m.run(0.3f);
    EXPECT_TRUE(start.LaunchBool);
    EXPECT_TRUE(canvas.active_self());
    EXPECT_TRUE(cam.active_self());
    canvas.get<CinematicCameraScript>()->BaseCameraEventButton();
    // Checked without another step, so the button has to hide the canvas and the camera at once.
    EXPECT_FALSE(canvas.active_self());
    EXPECT_FALSE(cam.active_self());
    // After a skip the game must be running at normal speed.
    EXPECT_FLOAT_EQ(m.world().clock().time_scale, 1);
}

} // namespace
} // namespace game
