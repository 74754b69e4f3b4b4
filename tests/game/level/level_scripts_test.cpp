// Level scripts: the cutscene runs once and its skip button ends only started cutscenes,
// restoring the gameplay camera and the HUD; the switch counter wants exactly its count; the
// riddle takes its pillars in any order; the respawner replaces only a copy that is gone; a
// door whose open yaw would pass 360 opens the other way.
#include <gtest/gtest.h>

#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/combat/move.h"
#include "engine/services/waypoint_marker.h"
#include "game/level/script_checkpoints.h"
#include "game/progress/guiskript.h"
#include "game/level/script_cutscene.h"
#include "game/level/script_doors.h"
#include "game/level/script_lever.h"
#include "game/level/script_respawn.h"
#include "game/level/script_riddle.h"
#include "game/level/script_switches.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Holds or lets go of a key in the input phase of the next frame, as a device would.
class KeyFeed : public nt::Subsystem {
public:
    nt::Key key = nt::Key::Unknown;
    // pending marks a change not yet delivered. Without it the poll would set the key again in
    // every frame; once delivered, the input holds the state until the next change.
    bool down = false, pending = false;
    void poll_input(nt::World& world) override {
        if (pending) world.input().set_key(key, down);
        pending = false;
    }
};

// A world with physics only. There is no renderer, so tests call visibility and trigger handlers
// themselves where they need them.
struct Stage {
    nt::World world{nt::testkit::quiet_config()};
    Stage() { world.add_subsystem<nt::PhysicsSystem>(world); }
    // Turns seconds into whole frames of 1/60 s, rounding to the nearest: 0.05 s is 3 frames and
    // 0.02 s is 1. Without the added half, a product just under a whole number would lose a frame.
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.step(1 / 60.0f);
    }
};

// A cutscene starter with its cutscene camera under it.
CinematicCameraScript& cutscene(Stage& s, const char* name, float seconds) {
    nt::Object& o = s.world.create_object(name);
    auto& c = o.add<CinematicCameraScript>();
    // The camera sits on a child object, so the cutscene can switch that object off without
    // switching off its own script.
    c.Cinematic = &s.world.create_object("CutCamera", &o.transform()).add<nt::Camera>();
    c.TimeCinematic = seconds;
    return c;
}

TEST(LevelScripts, TheSkipButtonEndsOnlyStartedCutscenesAndGivesBackCameraAndHud) {
    Stage s;
    nt::Object& hud = s.world.create_object("HUD");
    hud.set_tag("gui");
    nt::Object& main = s.world.create_object("Main Camera");
    main.set_tag("MainCamera");
    auto& main_cam = main.add<nt::Camera>();
    // Five seconds is longer than the 1.25 s this test runs in all, so a cutscene that ends here
    // was ended by the button and not by its timer.
    auto make = [&](const char* name) -> CinematicCameraScript& {
        nt::Object& o = s.world.create_object(name);
        nt::Object& cam = s.world.create_object("CutCamera", &o.transform());
        auto& c = o.add<CinematicCameraScript>();
        c.Cinematic = &cam.add<nt::Camera>();
        c.TimeCinematic = 5;
        return c;
    };
    CinematicCameraScript& a = make("CutA");
    CinematicCameraScript& b = make("CutB");
    nt::Object& canvas = s.world.create_object("CinematicCanvas");
    // Both cutscenes and the button share one canvas, placed in the third entry of GUI; the first
    // two are left empty.
    a.GUI = {nullptr, nullptr, &canvas};
    b.GUI = {nullptr, nullptr, &canvas};
    nt::Object& skip = s.world.create_object("Skip");
    auto& button = skip.add<CinematicCameraScript>();
    // The same component class serves as the button: this flag sets its role, and CinematicAction
    // lists the cutscenes it may end.
    button.CinematicCanvas = true;
    button.CinematicAction = {&a.object(), &b.object()};
    button.GUI = {nullptr, nullptr, &canvas};
    // Gives the scripts their first frames, in which the cutscene cameras and the canvas are
    // switched off.
    s.run(0.05f);
    EXPECT_FALSE(a.Cinematic.get()->object().active_self()) << "cutscene cameras start off";
    EXPECT_FALSE(canvas.active_self()) << "the canvas starts hidden";

    a.CinematicCameraEvent();
    // The second call on a running cutscene must not start it again or stack its effects, since a
    // single press of the button has to undo everything below.
    a.CinematicCameraEvent();
    EXPECT_FALSE(main_cam.enabled());
    EXPECT_FALSE(hud.active_self());
    EXPECT_TRUE(canvas.active_self());
    EXPECT_FLOAT_EQ(s.world.clock().time_scale, 0.95f);
    s.run(0.2f);
    // The list names both cutscenes, but only the first was started. Ending the second as well
    // would use it up before it was ever shown.
    button.BaseCameraEventButton();
    EXPECT_TRUE(main_cam.enabled()) << "the gameplay camera is back";
    EXPECT_TRUE(hud.active_self()) << "and the HUD";
    EXPECT_FLOAT_EQ(s.world.clock().time_scale, 1) << "and full speed";
    EXPECT_FALSE(canvas.active_self());
    EXPECT_FALSE(a.Cinematic.get()->object().active_self());
    EXPECT_FALSE(b.LaunchBool) << "the one that had not started stays idle";
    // The removal comes some time after the end, which is why the camera could still be read
    // above. From here on the first cutscene is looked up by name, because the reference to it is
    // no longer good.
    s.run(1.0f);
    EXPECT_EQ(s.world.find_by_name("CutA"), nullptr) << "an ended cutscene removes itself";
    EXPECT_NE(s.world.find_by_name("CutB"), nullptr);
}

// The on-screen controls and the mission banner are hidden while a cutscene camera runs and
// come back on every way it ends; with two running, only the end of the last one brings them back.
TEST(LevelScripts, TheOnScreenControlsHideDuringACutsceneAndComeBackOnEveryEnd) {
    // The ways a cutscene can stop: its time runs out, the button ends it, its object is
    // destroyed, or another one is still running when it ends. Each gets a fresh stage, so nothing
    // hidden carries over.
    enum class End { Timer, SkipButton, Removed, Overlapping };
    for (const End end : {End::Timer, End::SkipButton, End::Removed, End::Overlapping}) {
        SCOPED_TRACE(static_cast<int>(end));
        Stage s;
        nt::Object& controls = s.world.create_object("VirtualControls");
        nt::Object& banners = s.world.create_object("MissionBanners");
        s.world.create_object("Main Camera").set_tag("MainCamera");
        CinematicCameraScript& a = cutscene(s, "CutA", 1);
        CinematicCameraScript& b = cutscene(s, "CutB", 1);
        nt::Object& skip = s.world.create_object("Skip");
        auto& button = skip.add<CinematicCameraScript>();
        button.CinematicCanvas = true;
        button.CinematicAction = {&a.object()};
        s.run(0.05f);
        ASSERT_TRUE(controls.active_self());
        a.CinematicCameraEvent();
        EXPECT_FALSE(controls.active_self()) << "hidden while the cutscene camera runs";
        EXPECT_FALSE(banners.active_self()) << "the banner too";
        switch (end) {
        // Slightly more than the cutscene's second. Even a timer slowed by the 0.95 time scale
        // would be done, as 1 / 0.95 is about 1.05 s.
        case End::Timer: s.run(1.1f); break;
        case End::SkipButton: button.BaseCameraEventButton(); break;
        // Nobody calls an end here. Destroying the object has to release the hidden controls by
        // itself, and the frames after it let the removal take effect.
        case End::Removed: s.world.destroy(a.object()); s.run(0.05f); break;
        case End::Overlapping:
            // The second cutscene starts 0.5 s after the first. At 1.1 s the first is over and the
            // second has run 0.6 s; at 1.7 s the second has had 1.2 s and is over too.
            s.run(0.5f);
            b.CinematicCameraEvent();
            s.run(0.6f); // the first ends, the second still runs
            EXPECT_FALSE(controls.active_self()) << "still hidden for the second cutscene";
            EXPECT_FALSE(banners.active_self());
            s.run(0.6f);
            break;
        }
        EXPECT_TRUE(controls.active_self()) << "back when the cutscene ends";
        EXPECT_TRUE(banners.active_self());
    }
}

// Waypoint markers and the countdown's timer stay off the screen while a cutscene plays and
// come back when it ends; a checkpoint lit during the cutscene shows only afterwards, and a
// marker the level had switched off stays off.
TEST(LevelScripts, WaypointMarkersAndTheCountdownHideWhileACutscenePlays) {
    enum class End { Timer, SkipButton, Overlapping };
    for (const End end : {End::Timer, End::SkipButton, End::Overlapping}) {
        SCOPED_TRACE(static_cast<int>(end));
        Stage s;
        s.world.create_object("Main Camera").set_tag("MainCamera");
        auto marker = [&](const char* name) -> nt::WaypointMarker& {
            return s.world.create_object(name).add<nt::WaypointMarker>();
        };
        nt::WaypointMarker& first = marker("Checkpoint1");
        nt::WaypointMarker& second = marker("Checkpoint2");
        nt::WaypointMarker& clock = marker("Countdown");
        nt::WaypointMarker& unused = marker("Unused");
        // Switched off before any cutscene starts. Bringing the markers back must not simply
        // enable them all, or this one would appear at the end.
        unused.set_enabled(false);
        auto& c1 = first.object().add<Checkpoint>();
        c1.m_Waypoint = &first;
        c1.m_StartEnabled = true;
        auto& c2 = second.object().add<Checkpoint>();
        c2.m_Waypoint = &second;
        // Links the checkpoints as a level would. Only the first starts lit, so the second marker
        // is not visible until it is enabled below.
        c1.m_NextCheckpoint = &c2;
        auto& timer = clock.object().add<TimerPipe>();
        // Far longer than the few seconds this test runs, so the countdown cannot run out and take
        // its marker away by itself.
        timer.m_Duration = 30;
        timer.m_Waypoint = &clock;
        CinematicCameraScript& a = cutscene(s, "CutA", 1);
        CinematicCameraScript& b = cutscene(s, "CutB", 1);
        auto& button = s.world.create_object("Skip").add<CinematicCameraScript>();
        button.CinematicCanvas = true;
        button.CinematicAction = {&a.object()};
        s.run(0.1f);
        ASSERT_TRUE(first.visible());
        ASSERT_TRUE(clock.visible());
        ASSERT_FALSE(second.visible());

        a.CinematicCameraEvent();
        s.run(0.2f);
        EXPECT_FALSE(first.visible());
        EXPECT_FALSE(clock.visible()) << "nor the countdown's timer";
        c2.Enable(); // the next checkpoint is lit while the cutscene plays
        s.run(0.1f);
        EXPECT_FALSE(second.visible());
        // Taken while the cutscene still plays, so the comparison at the end shows that time was
        // counted on although the marker was hidden.
        const float left = timer.m_TimeLeft;
        switch (end) {
        case End::Timer: s.run(1.0f); break;
        // A few frames run after the press before the markers are read, so they need not reappear
        // inside the call itself.
        case End::SkipButton: button.BaseCameraEventButton(); s.run(0.05f); break;
        case End::Overlapping:
            // The second starts 0.3 s after the first, and that lead lets the first end while the
            // second still runs. The further second then takes the second cutscene past its own
            // end.
            b.CinematicCameraEvent();
            s.run(1.0f); // the first ends, the second still runs
            EXPECT_FALSE(first.visible()) << "still hidden for the second cutscene";
            EXPECT_FALSE(clock.visible());
            s.run(1.0f);
            break;
        }
        EXPECT_TRUE(first.visible()) << "back when the cutscene ends";
        EXPECT_TRUE(second.visible());
        EXPECT_TRUE(clock.visible());
        EXPECT_FALSE(unused.visible()) << "what the level had switched off stays off";
        EXPECT_LT(timer.m_TimeLeft, left) << "the countdown ran on underneath";
    }
}

// Pausing and resuming while a cutscene plays leaves the on-screen controls hidden (the
// resume shows the display's buttons, the controls among them); they come back with the end
// of the cutscene.
TEST(LevelScripts, AResumeDuringACutsceneKeepsTheControlsHiddenUntilItEnds) {
    Stage s;
    nt::Object& controls = s.world.create_object("VirtualControls");
    s.world.create_object("Main Camera").set_tag("MainCamera");
    nt::Object& hud = s.world.create_object("gui");
    hud.set_tag("gui");
    auto& gui = hud.add<guiskript>();
    // Puts the controls among the buttons that a resume shows again, which is the clash this test
    // is about: the resume wants them on, the cutscene wants them off.
    gui.tlacitka = {&controls};
    CinematicCameraScript& cut = cutscene(s, "Cut", 2);
    s.run(0.1f);
    cut.CinematicCameraEvent();
    ASSERT_FALSE(controls.active_self());
    // The same call pauses and resumes: the first one sets gamepaused, the second clears it.
    gui.pauseGame();
    EXPECT_TRUE(gui.gamepaused);
    EXPECT_FALSE(controls.active_self());
    gui.pauseGame();
    EXPECT_FALSE(gui.gamepaused);
    // The check after a resume comes a few frames later, so the controls have to be hidden by then
    // and need not be so at the very moment of the call.
    s.run(0.05f);
    EXPECT_FALSE(controls.active_self()) << "the cutscene still plays";
    // With the frames before it this makes 2.15 s since the start, enough for the 2 s cutscene
    // even at a time scale of 0.95, where it would take about 2.11 s.
    s.run(2.1f);
    EXPECT_FALSE(cut.playing);
    EXPECT_TRUE(controls.active_self()) << "back with its end";
}

TEST(LevelScripts, AHeroArrowsAimRayStartsACutsceneOnTheCinematicLayerThatWaitsForNoHero) {
    for (const bool player_enter : {false, true}) {
        Stage s;
        nt::Object& screen = s.world.create_object("CutsceneScreen");
        // The layer the aim ray looks for, as the test name says; the screen also needs the box
        // below for a ray to hit.
        screen.set_layer(24);
        screen.transform().set_position({0, 1.5f, 12});
        screen.add<nt::CollisionBox>().set_size(nt::Vec3(6, 3, 0.2f));
        auto& cut = screen.add<CinematicCameraScript>();
        // The one difference between the two runs. When set, the cutscene waits for the hero and
        // the ray must leave it alone.
        cut.PlayerEnter = player_enter;
        nt::Object& spawn = s.world.create_object("SipKamera");
        spawn.transform().set_position({0, 1.5f, 0});
        nt::Object& root = s.world.create_object("Arrow");
        root.transform().set_position({0, 1.5f, 0});
        auto& m = s.world.create_object("ArrowBody", &root.transform()).add<move>();
        m.speed = 45;
        // The ray's start and the screen share x 0 and y 1.5, so a ray straight along z meets the
        // screen 12 units ahead.
        m.aim(nullptr, &spawn, nullptr);
        s.run(0.3f);
        EXPECT_EQ(cut.LaunchBool, !player_enter) << (player_enter ? "waits for the hero" : "the arrow starts it");
        // True in both runs: the test is used up even when the cutscene refuses to start, so it is
        // not repeated frame after frame.
        EXPECT_TRUE(m.zoomTest) << "the test is made once";
    }
}

TEST(LevelScripts, TheSwitchCounterWantsExactlyItsCountAndASwitchCountsOnce) {
    // A gate on its own at the top of the scene, or inside a mission's objects.
    for (const bool nested : {false, true})
    for (const int hits : {1, 2, 3}) {
        Stage s;
        nt::Object& mission = s.world.create_object("Mission 30");
        // The switches hang below the gate in both layouts. When nested, the mission is the
        // topmost object, so a search for the counter must not assume that the gate is.
        nt::Object& top = s.world.create_object("Gate", nested ? &mission.transform() : nullptr);
        auto& counter = top.add<skriptNaPaky>();
        nt::Object& opened = s.world.create_object("Opened");
        opened.set_active(false);
        counter.objNaAktivaci = &opened;
        std::vector<nt::Object*> switches;
        for (int i = 0; i < 3; ++i) {
            nt::Object& sw = s.world.create_object("Switch", &top.transform());
            sw.transform().set_position({static_cast<float>(i), 1, 4});
            switches.push_back(&sw);
        }
        nt::Object& arrow = s.world.create_object("ArrowBody");
        auto& m = arrow.add<move>();
        s.run(0.05f);
        // One arrow hits different switches here, and each of them must count.
        for (int i = 0; i < hits; ++i) m.hit_trigger(*switches[static_cast<std::size_t>(i)]);
        // the same switch again, by another arrow
        auto& m2 = s.world.create_object("ArrowBody2").add<move>();
        s.run(0.02f);
        // Counting this repeat would turn one hit into two and open the gate, or turn two into
        // three and keep it shut, so both the count and the result would give it away.
        m2.hit_trigger(*switches[0]);
        EXPECT_EQ(counter.pocetPak, hits) << hits << (nested ? ", nested" : "");
        // The counter takes its decision with a delay, so the result is read only after 1.5 s.
        s.run(1.5f);
        EXPECT_EQ(opened.active_self(), hits == 2) << hits << " switches hit" << (nested ? ", nested" : "");
    }
}

TEST(LevelScripts, TheRiddleOpensWithItsThreePillarsInAnyOrder) {
    // Three of the six possible orders, chosen so that each pillar comes first, second and third
    // once.
    const int orders[][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
    for (const auto& order : orders) {
        Stage s;
        nt::Object& top = s.world.create_object("Riddle");
        auto& riddle = top.add<hadanka>();
        nt::Object& door = s.world.create_object("Door");
        door.set_active(false);
        riddle.ObjNaZapnuti = &door;
        // Sockets and pillars match by index and by the digit that begins their names: index 0 is
        // 1Socket and 1Pillar. The digit is what the pairing goes by, so the names matter here.
        std::vector<nt::Object*> sockets, pillars;
        for (const char* n : {"1Socket", "2Socket", "3Socket"}) {
            nt::Object& so = s.world.create_object(n, &top.transform());
            so.add<Sloup>();
            sockets.push_back(&so);
        }
        for (const char* n : {"1Pillar", "2Pillar", "3Pillar"}) {
            nt::Object& p = s.world.create_object(n);
            // The trigger handler takes a collider, so each pillar needs one; asking for the base
            // type below finds this box.
            p.add<nt::CollisionBox>();
            pillars.push_back(&p);
        }
        s.run(0.05f);
        // the wrong pillar does nothing
        sockets[0]->get<Sloup>()->on_trigger_enter(*pillars[1]->get<nt::Collider>());
        EXPECT_FALSE(riddle.jedna);
        for (int k = 0; k < 3; ++k) {
            const int i = order[k];
            // The handler is called directly, so no pillar has to be moved through the physics to
            // reach its socket.
            sockets[static_cast<std::size_t>(i)]->get<Sloup>()->on_trigger_enter(
                *pillars[static_cast<std::size_t>(i)]->get<nt::Collider>());
            s.run(0.02f);
            // The door must stay shut after the first and second pillar and open with the third,
            // when k is 2.
            EXPECT_EQ(door.active_self(), k == 2);
        }
        EXPECT_TRUE(riddle.done);
    }
}

TEST(LevelScripts, TheRespawnerReplacesOnlyACopyThatIsGone) {
    Stage s;
    int spawned = 0;
    // Takes the place of the content loader: it counts the requests and returns a bare object, so
    // no template file is needed.
    s.world.content_hooks().spawn_template = [&](nt::World& w, std::string_view) {
        ++spawned;
        return &w.create_object("Vase");
    };
    nt::Object& copy = s.world.create_object("Vase");
    nt::Object& r = s.world.create_object("Respawn");
    auto& resp = r.add<ObnoveniObjektu>();
    resp.SpawnObject = nt::TemplateRef("Vase");
    // The copy being watched. While it exists the respawner leaves things alone, and a new copy
    // takes its place here.
    resp.Hlidani = &copy;
    // The checks come 45 s apart. This run passes the one at 45 s; the next ends at 91 s, just
    // past the check at 90 s, and the last at 137 s, past the one at 135 s.
    s.run(46);
    EXPECT_EQ(spawned, 0) << "the copy is still there";
    s.world.destroy(copy);
    s.run(45);
    EXPECT_EQ(spawned, 1) << "at the next check, 90 s after the start";
    s.run(46);
    EXPECT_EQ(spawned, 1) << "the new copy is watched";
}

TEST(LevelScripts, ADoorWhoseOpenYawWouldPass360OpensTheOtherWay) {
    Stage s;
    nt::Object& a = s.world.create_object("DoorA");
    // A door opens by 90 degrees. From 300 that would be 390, past 360, so it turns back to 210;
    // from 20 it simply goes to 110.
    a.transform().set_euler_angles({0, 300, 0});
    auto& da = a.add<OpenDoor>();
    nt::Object& b = s.world.create_object("DoorB");
    b.transform().set_euler_angles({0, 20, 0});
    auto& db = b.add<OpenDoor>();
    s.run(0.05f);
    // The target yaw is worked out in the first frames, before the door is told to open.
    EXPECT_NEAR(da.openRot.y, 210, 0.01f);
    EXPECT_NEAR(db.openRot.y, 110, 0.01f);
    da.open = db.open = true;
    s.run(4);
    // After four seconds the door only has to be within a degree of its target, a much wider
    // margin than for the computed angle above.
    EXPECT_NEAR(a.transform().euler_angles().y, 210, 1.0f);
    EXPECT_NEAR(b.transform().euler_angles().y, 110, 1.0f);
    db.open = false;
    s.run(4);
    EXPECT_NEAR(b.transform().euler_angles().y, 20, 1.0f) << "it swings shut";
}

TEST(LevelScripts, TheLeverAnswersOnlyTheKeyEWithItsPromptUpAndOnlyOnce) {
    Stage s;
    nt::Object& hero = s.world.create_object("Hero");
    hero.set_tag("Player");
    auto& hero_box = hero.add<nt::CollisionBox>();
    nt::Object& prompt = s.world.create_object("UsePrompt");
    nt::Object& lever = s.world.create_object("Lever");
    auto& l = lever.add<LeverLogic>();
    l.PopUp = &prompt;
    s.run(0.05f);
    // Added after the first frames; from here on its queued changes reach the input at the start
    // of a step.
    auto& keys = s.world.add_subsystem<KeyFeed>();
    // Holds the key for one frame and lets go in the next, so a press from one case is never still
    // held in the following one.
    auto press_e = [&] {
        keys.key = nt::Key::E;
        keys.down = keys.pending = true;
        s.world.step(1 / 60.0f);
        keys.down = false;
        keys.pending = true;
        s.world.step(1 / 60.0f);
    };
    // The lever needs two things for its prompt: to be in view, and the hero inside its trigger
    // and near enough. The test reports both by calling the handlers itself.
    l.on_visible();
    // Being inside the trigger is not enough: 5 units away is too far, while 1 unit, further down,
    // is near enough.
    hero.transform().set_position({0, 0, 5});
    l.on_trigger_stay(hero_box);
    EXPECT_FALSE(l.prompt_shown()) << "too far";
    press_e();
    EXPECT_FALSE(l.finish) << "E from afar does nothing";
    hero.transform().set_position({0, 0, 1});
    l.on_trigger_stay(hero_box);
    EXPECT_TRUE(l.prompt_shown());
    // Leaving the view takes the prompt down at once, although the hero has not moved, and the key
    // must do nothing without it.
    l.on_invisible();
    EXPECT_FALSE(l.prompt_shown()) << "out of view";
    press_e();
    EXPECT_FALSE(l.finish);
    // Coming back into view is followed by another trigger call, which puts the prompt up again
    // for the press that counts.
    l.on_visible();
    l.on_trigger_stay(hero_box);
    press_e();
    EXPECT_TRUE(l.finish);
    EXPECT_FALSE(l.prompt_shown());
    // The same calls that raised the prompt before must now have no effect, because a finished
    // lever is not offered again.
    l.on_visible();
    l.on_trigger_stay(hero_box);
    EXPECT_FALSE(l.prompt_shown()) << "finished for good";
}

} // namespace
} // namespace game
