// The lesson components: the one-shot TutorialTriggers, the shooting lesson's pages, slow
// motion and target watch, and the straw warrior's reactions.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/npc/character_state_machine.h"
#include "engine/npc/idle_state.h"
#include "engine/npc/patrol_state.h"
#include "engine/render/camera.h"
#include "game/tutorial/tutorial_shoot.h"
#include "game/tutorial/tutorial_triggers.h"
#include "game/tutorial/tutorialmumie.h"
#include "tests/game/tutorial/tutorial_fixture.h"

namespace game {
namespace {

using testing::TutorialWorld;

TEST(TutorialLessons, ATriggerSetsItsObjectsOnceForTheHeroOrAShuriken) {
    // Each tag gets a fresh world, because the trigger switches itself off after firing and could
    // not be used for a second round.
    for (const char* tag : {"Player", "shurikenHozenej"}) {
        TutorialWorld t;
        nt::Object& a = t.make("A", false);
        nt::Object& b = t.make("B", true);
        nt::Object& c = t.make("C", false);
        nt::Object& trig_obj = t.make("Trigger");
        auto& trig = trig_obj.add<TutorialTriggers>();
        // The two lists are matched by index, and the empty reference still uses up its entry: A
        // gets 1 and shows, the gap gets 1, B gets 0 and hides. If gaps were dropped before
        // matching, B would get the second 1 and stay visible.
        trig.objekty = {&a, nt::ObjRef(), &b, &c};
        trig.volba = {1, 1, 0};  // one short: C is left alone (and logged)
        t.step();
        trig.on_trigger_enter(t.body("Crate", "Untagged"));
        EXPECT_TRUE(trig_obj.active_self()) << "only the hero or a shuriken fires it";
        trig.on_trigger_enter(t.body("Thing", tag));
        EXPECT_TRUE(a.active_self()) << tag;
        EXPECT_FALSE(b.active_self()) << tag;
        EXPECT_FALSE(c.active_self()) << tag;
        EXPECT_FALSE(trig_obj.active_self()) << "it fires once";
    }
}

// The lesson with its pages, actions and six targets.
struct Range : TutorialWorld {
    // These make calls run as member initialisers. The TutorialWorld base is complete by then, and
    // the panel must come before the pages, which are created under it.
    nt::Object& panel = make("Panel", false);
    std::vector<nt::Object*> pages;
    // Has no parent, unlike the other four pages, so it can be shown without opening the panel.
    nt::Object& page5 = make("Page5", false);
    std::vector<nt::Object*> akce, akce2, akce3, targets;
    nt::Object& main_cam = make("Main Camera");
    nt::Camera& camera = main_cam.add<nt::Camera>();
    tutorialShoot* lesson = nullptr;

    Range() {
        for (int i = 1; i <= 4; ++i) pages.push_back(&make("Page" + std::to_string(i), false, &panel));
        // Only entry 1 starts visible. The throw swaps it for entry 2, and entry 0 appears when
        // the lesson ends.
        for (int i = 0; i < 3; ++i) akce.push_back(&make("Akce" + std::to_string(i), i == 1));
        akce2 = {&make("Demo", false), &main_cam, nullptr, &make("Controls"), &make("TutorialButton")};
        // Entries 0 and 2 are the same Demo object. It cannot be named inside the list that
        // creates it, hence the nullptr filled in here. Whatever the lesson does to both entries
        // must leave that one object in the expected state.
        akce2[2] = akce2[0];
        // Entry 0 starts hidden and the others visible: the end of the throw shows 0 and hides 1,
        // while 2 stays until 4 seconds after the lesson ends.
        for (int i = 0; i < 3; ++i) akce3.push_back(&make("Akce3_" + std::to_string(i), i != 0));
        for (int i = 0; i < 6; ++i) targets.push_back(&make("HVEZDA_" + std::to_string(i)));
        lesson = &make("Lesson").add<tutorialShoot>();
        auto refs = [](const std::vector<nt::Object*>& v) {
            std::vector<nt::ObjRef> out;
            for (nt::Object* o : v) out.emplace_back(o);
            return out;
        };
        lesson->Akce = refs(akce);
        lesson->Akce2 = refs(akce2);
        lesson->Akce3 = refs(akce3);
        lesson->hlida = refs(targets);
        // The order is fixed: the panel at 0, pages 1 to 4 at their own numbers, page 5 at 5.
        std::vector<nt::Object*> tips{&panel};
        tips.insert(tips.end(), pages.begin(), pages.end());
        tips.push_back(&page5);
        lesson->Tips = refs(tips);
        // The first frame runs only now, with the lists filled, so the lesson never updates with
        // half of its references.
        step();
    }
    // Takes 1 to 4, while the vector counts from 0. The panel is switched on too, since a child is
    // not active in the hierarchy under an inactive parent.
    void show_page(int i) {
        panel.set_active(true);
        pages[i - 1]->set_active(true);
    }
};

// The same button means something different on each page: 1 turns to 2, while 2, 3 and 5 just
// close. Each tap also runs a frame, so the result can be checked at once.
TEST(TutorialLessons, NextStepsThroughTheLessonPages) {
    Range r;
    r.show_page(1);
    r.tap("Next");
    EXPECT_FALSE(r.pages[0]->active_self());
    EXPECT_TRUE(r.pages[1]->active_self());
    EXPECT_TRUE(r.panel.active_self());
    r.tap("Next");
    EXPECT_FALSE(r.pages[1]->active_self());
    EXPECT_FALSE(r.panel.active_self());
    r.show_page(3);
    r.tap("Next");
    EXPECT_FALSE(r.panel.active_self());
    EXPECT_FALSE(r.pages[2]->active_self());
    EXPECT_FLOAT_EQ(r.world.clock().time_scale, 1) << "only page 4 leads to the throw";
    r.page5.set_active(true);
    r.tap("Next");
    EXPECT_FALSE(r.page5.active_self());
}

TEST(TutorialLessons, TheThrowRunsInSlowMotionForOnePointOneGameSeconds) {
    Range r;
    r.show_page(4);
    r.tap("Next");
    EXPECT_FLOAT_EQ(r.world.clock().time_scale, 0.15f);
    EXPECT_TRUE(r.lesson->slow_motion());
    EXPECT_FALSE(r.panel.active_self());
    EXPECT_FALSE(r.pages[3]->active_self());
    EXPECT_FALSE(r.akce[1]->active_self());
    EXPECT_TRUE(r.akce[2]->active_self());
    EXPECT_TRUE(r.akce2[0]->active_self()) << "the demonstration shows";
    // Entry 1 of Akce2 is the camera's object, but what is checked is the Camera component on it,
    // not the object's active flag.
    EXPECT_FALSE(r.camera.enabled()) << "the main camera makes way";
    EXPECT_FALSE(r.akce2[3]->active_self());
    EXPECT_FALSE(r.akce2[4]->active_self());
    // 1.1 game seconds at 0.15 are about 7.3 real seconds
    r.wait(7.0);
    // The waits count frames of real time, and the clock runs at 0.15: 7.0 seconds make 1.05 game
    // seconds, just short of 1.1, and the next 0.6 bring it to 1.14.
    EXPECT_TRUE(r.lesson->slow_motion());
    r.wait(0.6);
    EXPECT_FALSE(r.lesson->slow_motion());
    EXPECT_FLOAT_EQ(r.world.clock().time_scale, 1);
    // From here on the swaps made at the start are undone or completed: the demonstration gives
    // way to the controls and the main camera.
    EXPECT_TRUE(r.akce3[0]->active_self());
    EXPECT_FALSE(r.akce3[1]->active_self());
    EXPECT_TRUE(r.akce2[3]->active_self());
    EXPECT_FALSE(r.akce2[0]->active_self());
    EXPECT_TRUE(r.camera.enabled());
    // the tutorial shuriken button starts it as well
    r.tap("weaponShurikenTutorial");
    // No page is open at this point, so the button works without one, and the throw can be started
    // again after it has ended.
    EXPECT_FLOAT_EQ(r.world.clock().time_scale, 0.15f);
}

TEST(TutorialLessons, TheWatchEndsTheLessonOnceWithinThreeSecondsOfTheLastTarget) {
    Range r;
    for (int i = 0; i < 5; ++i) r.world.destroy(*r.targets[i]);
    // More than two rounds of a three-second watch pass, so a lesson that ended with a target
    // still standing would be caught.
    r.wait(6.5);
    EXPECT_FALSE(r.lesson->finished()) << "one target is left";
    r.world.destroy(*r.targets[5]);
    r.step();
    // The limit is in game time, which equals real time here because no throw is running. It
    // leaves 0.05 seconds beyond the three.
    ASSERT_TRUE(r.wait_until([&] { return r.lesson->finished(); }, 3.05));
    EXPECT_TRUE(r.akce[0]->active_self());
    EXPECT_TRUE(r.akce3[2]->active_self());
    // 3.9 and then 0.2 seconds close in on the 4 second delay from both sides.
    r.wait(3.9);
    EXPECT_TRUE(r.akce3[2]->active_self());
    r.wait(0.2);
    EXPECT_FALSE(r.akce3[2]->active_self()) << "4 s later the way opens";
    // it fires once: shown again, the end action stays done
    r.akce[0]->set_active(false);
    // Long enough for two more rounds of the watch; a second firing would show the end action
    // again.
    r.wait(7);
    EXPECT_FALSE(r.akce[0]->active_self());
}

// The straw warrior: a state machine with Idle and Patrol and the lesson's reactions.
struct Warrior : TutorialWorld {
    // The tree is StrawWarrior, Body, Pelvis. The component is given only the Pelvis, yet a
    // shuriken that sticks is expected under Body, one level above it.
    nt::Object& dummy = make("StrawWarrior");
    nt::Object& body_obj = make("Body", true, &dummy);
    nt::Object& pelvis = make("Pelvis", true, &body_obj);
    nt::Object& gate = make("ExitGate", false);
    nt::Object& barrier = make("ExitBarrier");
    nt::CharacterStateMachine* fsm = nullptr;
    tutorialmumie* mumie = nullptr;

    // Sets the current and the maximum health alike, so a test can start him close to the limit of
    // 5 without dealing any blows first.
    explicit Warrior(float health = 60) {
        dummy.set_tag("barb");
        fsm = &dummy.add<nt::CharacterStateMachine>();
        fsm->health = fsm->max_health = health;
        // Must match one of the names under which the states are added below.
        fsm->initial_state = "Idle";
        fsm->add_state<nt::IdleState>("Idle");
        fsm->add_state<nt::PatrolState>("Patrol");
        mumie = &dummy.add<tutorialmumie>();
        mumie->Pelvis = &pelvis;
        // The empty reference checks that a gap in the list does not keep the gate from showing.
        mumie->Unhide = {&gate, nt::ObjRef()};
        mumie->Hide = &barrier;
        step();
    }
    // Built in two levels, with the tagged collider on a child. The handler gets the child, but it
    // is the root that has to move for the whole shuriken to stick.
    nt::Collider& shuriken(const std::string& name) {
        nt::Object& root = make(name + "Root");
        nt::Object& s = make(name, true, &root);
        s.set_tag("shurikenHozenej");
        return s.add<nt::CollisionBox>();
    }
};

TEST(TutorialLessons, TheFirstShurikenSticksInTheWarriorAndSetsItWalking) {
    Warrior w;
    nt::Collider& arrow = w.body("Arrow", "Arrow");
    w.mumie->on_trigger_enter(arrow);
    EXPECT_FALSE(w.mumie->first_hit_taken()) << "only shurikens wake it";
    nt::Collider& s = w.shuriken("Shuriken1");
    // Fetched before the hit, so that the test can follow the root to its new parent.
    nt::Object& root = s.object().transform().parent()->object();
    w.mumie->on_trigger_enter(s);
    EXPECT_TRUE(w.mumie->first_hit_taken());
    EXPECT_EQ(root.transform().parent(), &w.body_obj.transform()) << "it sticks in the body";
    // Checks at 0.4 and 0.6 seconds enclose the moment he starts to walk, without fixing the exact
    // frame.
    w.wait(0.4);
    EXPECT_EQ(w.fsm->current_state_name(), "Idle");
    w.wait(0.2);
    EXPECT_EQ(w.fsm->current_state_name(), "Patrol");
    // a second shuriken does not stick
    nt::Collider& s2 = w.shuriken("Shuriken2");
    w.mumie->on_trigger_enter(s2);
    // The second root still has no parent, so it was left where it was.
    EXPECT_EQ(s2.object().transform().parent()->parent(), nullptr);
}

TEST(TutorialLessons, BelowFiveHealthTheLessonMovesOnThreeSecondsLater) {
    Warrior w(4.5f);  // the first shuriken finds it below 5: both reactions come
    w.mumie->on_trigger_enter(w.shuriken("Shuriken"));
    EXPECT_TRUE(w.mumie->is_dead());
    w.wait(0.6);
    EXPECT_EQ(w.fsm->current_state_name(), "Patrol");
    EXPECT_FALSE(w.gate.active_self());
    // Together with the 0.6 seconds above this makes 3.1, just past the delay that starts with the
    // hit.
    w.wait(2.5);
    EXPECT_TRUE(w.gate.active_self());
    EXPECT_FALSE(w.barrier.active_self());

    // A second warrior in a world of his own, starting at 60: 30 off leaves 30, which is not
    // enough, and 26 more leaves 4, which is under 5. He counts as dead although his health is
    // above 0.
    Warrior blows;  // blows lower the machine's health; the reaction comes once
    blows.mumie->Damage(30);
    EXPECT_FALSE(blows.mumie->is_dead());
    EXPECT_FLOAT_EQ(blows.fsm->health, 30);
    blows.mumie->Damage(26);
    EXPECT_TRUE(blows.mumie->is_dead());
    blows.wait(3.1);
    EXPECT_TRUE(blows.gate.active_self());
    // Hidden again by hand, so that a repeated reaction would be seen. The next blow leaves him at
    // 3, still under the limit, and 4 seconds outlast the delay.
    blows.gate.set_active(false);
    blows.mumie->Damage(1);
    blows.wait(4);
    EXPECT_FALSE(blows.gate.active_self());
}

} // namespace
} // namespace game
