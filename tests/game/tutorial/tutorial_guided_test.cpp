// The guided tutorial: typing, the waits of each stage (a gesture or "Next"), the skip window
// from the button and from the edge trigger, and "TutorialNoob" ending it for good.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/progress/guiskript.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"
#include "game/tutorial/tutorial_pro_nooby.h"
#include "tests/game/tutorial/tutorial_fixture.h"

namespace game {
namespace {

using testing::TutorialWorld;

// The guided instance with the objects it points at, as a level lays them out.
struct Guided : TutorialWorld {
    nt::Object& label_obj = make("TutText");
    nt::Label& label = label_obj.add<nt::Label>();
    nt::Object& next = make("NextButton", false);
    nt::Object& skip_button = make("SkipButton", false);
    nt::Object& window = make("SkipWindow", false);
    nt::Object& cam = make("CameraRig");
    nt::Object& pause = make("PausePanel", false);
    nt::Object& options = make("OptionsWindow", false, &pause);
    nt::Object& options_button = make("OptionsButton", true, &pause);
    nt::Object& gui = make("gui");
    nt::Object& pulse_up = make("Pulse_Up", false);
    nt::Object& pulse_down = make("Pulse_Down", false);
    nt::Object& pulse_middle = make("PulseMiddle", false);
    nt::Object& start = make("StartPosition");
    nt::Object& holder = make("Tutorial");
    TutorialProNooby* tut = nullptr;
    guiskript* controller = nullptr;

    explicit Guided(bool noob_done = false) {
        if (noob_done) world.store().set_int(keys::TutorialNoob, 1);
        gui.set_tag("gui");
        auto& vm = gui.add<VariableManager>();
        vm.Pulse_Up = &pulse_up;
        vm.Pulse_Down = &pulse_down;
        auto& g = gui.add<guiskript>();
        g.dalsiToasty2 = {&pause};
        g.Options = {&options_button, &options};
        controller = &g;
        start.transform().set_position({0, 0, 4});
        tut = &holder.add<TutorialProNooby>();
        tut->tutText = &label;
        tut->NextButton = &next;
        tut->SkipButton = &skip_button;
        tut->SkipButtonWindow = &window;
        tut->Cam = &cam;
        tut->GUI = {&pause, &options};
        tut->GUISkript = &g;
        tut->PulseMiddle = &pulse_middle;
        tut->startPosition = &start;
    }
    const std::string& text() const { return label.text; }
    // Waits until the message being typed starts with `prefix`.
    bool message_is(const std::string& prefix, double seconds) {
        return wait_until([&] { return tut->typed_message().rfind(prefix, 0) == 0; }, seconds);
    }
    // Presses Next as soon as the Next button shows.
    void next_when_shown() {
        ASSERT_TRUE(wait_until([&] { return tut->waiting_for_next() && next.active_self(); }, 30)) << tut->typed_message();
        tap("Next");
        step(2);  // the stage goes on (and types its next message) a frame later
    }
};

TEST(TutorialGuided, TypesLetterByLetterAndShowsNextAtFourFifths) {
    Guided g;
    ASSERT_TRUE(g.message_is("Welcome", 2));
    const std::string welcome = "Welcome to tutorial!!!";
    EXPECT_EQ(g.text(), "W");
    // a letter takes one frame and 0.05 s: four frames at 60 fps
    g.step(4);
    EXPECT_EQ(g.text(), "We");
    EXPECT_TRUE(g.skip_button.active_self()) << "the skip button shows with the first message";
    ASSERT_TRUE(g.wait_until([&] { return g.text() == welcome; }, 3));
    EXPECT_EQ(g.tut->letters_typed(), static_cast<int>(welcome.size()));
    // the next message cuts in and starts the label empty
    ASSERT_TRUE(g.message_is("Fistly", 5));
    EXPECT_EQ(g.text(), "F");
}

TEST(TutorialGuided, TheNextButtonShowsOnceFourFifthsAreTyped) {
    Guided g;
    ASSERT_TRUE(g.message_is("Fistly", 6));
    g.next_when_shown();
    ASSERT_TRUE(g.wait_until([&] { return g.tut->flag(0); }, 10));
    g.cam.transform().set_local_euler_angles({-20, 0, 0});
    g.axis("VerticalFreeLook", -1);
    // this message is still being typed when its wait for Next begins
    const std::string text = "Congratulations, you can look up and you can also look down by dragging your finger down.";
    ASSERT_EQ(g.tut->typed_message(), text);
    ASSERT_TRUE(g.wait_until([&] { return g.next.active_self(); }, 10));
    const int n = static_cast<int>(text.size());
    EXPECT_GE(g.tut->letters_typed() * 5, n * 4);
    EXPECT_LT((g.tut->letters_typed() - 1) * 5, n * 4);
    EXPECT_LT(g.tut->letters_typed(), n);
}

TEST(TutorialGuided, NextPressedDuringATimedWaitDoesNotSkipTheFollowingWait) {
    Guided g;
    ASSERT_TRUE(g.message_is("Fistly", 6));
    g.tap("Next");  // during the 3 s wait after the message
    g.wait(4);
    EXPECT_EQ(g.tut->typed_message(), "Fistly you will learn how to use camera.") << "still waiting for Next";
    g.tap("Next");
    EXPECT_TRUE(g.message_is("Touch screen", 1));
}

TEST(TutorialGuided, LookingUpNeedsThePadAndTheCameraPitchedUpAfterStageOne) {
    Guided g;
    g.axis("VerticalFreeLook", -1);  // before stage 1 has ended: no effect
    ASSERT_TRUE(g.message_is("Fistly", 6));
    g.next_when_shown();
    ASSERT_TRUE(g.wait_until([&] { return g.tut->flag(0); }, 10));
    EXPECT_EQ(g.tut->stage(), 1);
    // pad pushed up, camera pitched down: not yet
    g.cam.transform().set_local_euler_angles({20, 0, 0});
    g.step(5);
    EXPECT_EQ(g.tut->stage(), 1);
    // camera pitched up, pad released: not yet
    g.cam.transform().set_local_euler_angles({-20, 0, 0});
    g.axis("VerticalFreeLook", -0.4f);
    g.step(5);
    EXPECT_EQ(g.tut->stage(), 1);
    g.axis("VerticalFreeLook", -0.5f);
    EXPECT_EQ(g.tut->stage(), 2);
    EXPECT_FALSE(g.tut->flag(0));
}

// Walks every stage through its waits: each wait holds until its gesture (or Next) comes.
TEST(TutorialGuided, EachStageWaitsForItsGestureOrNext) {
    Guided g;
    ASSERT_TRUE(g.message_is("Fistly", 6));
    g.next_when_shown();
    ASSERT_TRUE(g.wait_until([&] { return g.tut->flag(0); }, 10));
    g.cam.transform().set_local_euler_angles({-20, 0, 0});
    g.axis("VerticalFreeLook", -1);
    g.axis("VerticalFreeLook", 0);
    ASSERT_EQ(g.tut->stage(), 2);

    // stage 2: Next, Next, the pause panel, the options panel, the vertical slider, Next
    g.next_when_shown();
    g.next_when_shown();
    ASSERT_TRUE(g.message_is("Press the gearwheel.", 5)) << g.tut->typed_message();
    g.wait(10);
    EXPECT_TRUE(g.tut->flag(1)) << "waiting for the pause panel";
    g.controller->pauseGame();
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 0);
    g.step();
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 1) << "the tutorial runs over the pause panel";
    EXPECT_FALSE(g.tut->flag(1));
    EXPECT_TRUE(g.tut->flag(2));
    g.wait(10);
    EXPECT_EQ(g.tut->typed_message(), "Now press Options.");
    g.controller->OptionsMethod();
    ASSERT_TRUE(g.message_is("And now try to change the slider vertical", 1));
    // a slider moved before the slider step does not count, nor one left at the default
    g.world.store().set_float(keys::VerticalFreeLook, 2.0f);
    g.tut->VerticalHorSlider(false);
    g.wait(8);
    EXPECT_FALSE(g.tut->flag(3)) << "the step clears its flag when it starts";
    g.world.store().set_float(keys::VerticalFreeLook, 1.3f);
    g.tut->VerticalHorSlider(false);
    g.wait(5);
    EXPECT_FALSE(g.tut->flag(3)) << "the default sensitivity is no change";
    g.world.store().set_float(keys::VerticalFreeLook, 1.6f);
    g.tut->VerticalHorSlider(false);
    ASSERT_TRUE(g.message_is("Congratulations, You can change the sensitivity setting of the vertical", 3));
    g.next_when_shown();
    ASSERT_TRUE(g.wait_until([&] { return g.tut->stage() == 3; }, 2));
    EXPECT_FALSE(g.pause.active_self()) << "the tutorial closes the pause";
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 1);

    // stage 3: Next, the turn (only once the 5 s after the instruction have passed), Next,
    // the pause and options panels, the horizontal slider, Next
    g.next_when_shown();
    ASSERT_TRUE(g.message_is("Put your finger anywhere", 2));
    g.cam.transform().set_euler_angles({0, 180, 0});
    g.wait(2);
    EXPECT_FALSE(g.tut->flag(4)) << "the turn counts only after the 5 s wait";
    g.cam.transform().set_euler_angles({0, 174.9f, 0});
    g.wait(5);
    EXPECT_FALSE(g.tut->flag(4)) << "175 is outside the tolerance";
    g.cam.transform().set_euler_angles({0, 184, 0});
    ASSERT_TRUE(g.message_is("Congratulations, you can turn around.", 1));
    g.next_when_shown();
    ASSERT_TRUE(g.message_is("You can change the sensitivity of horizontal camera", 2));
    g.wait(7);
    g.controller->pauseGame();
    g.step();
    g.controller->OptionsMethod();
    ASSERT_TRUE(g.message_is("And now try to change the slider of horizontal", 1));
    g.wait(6);
    g.world.store().set_float(keys::HorizontalFreeLook, 0.9f);
    g.tut->VerticalHorSlider(true);
    ASSERT_TRUE(g.message_is("Congratulations, You can change the sensitivity setting of the horizontal", 3));
    g.next_when_shown();
    ASSERT_TRUE(g.wait_until([&] { return g.tut->stage() == 4; }, 2));

    // stage 4: Next, Next, "Up", "Down", "Left" or "Right", Next x 4, the joystick
    g.next_when_shown();
    g.next_when_shown();
    ASSERT_TRUE(g.message_is("For the walk in forward", 1));
    EXPECT_TRUE(g.pulse_up.active_self());
    g.tap("Down");
    g.wait(3);
    EXPECT_TRUE(g.pulse_up.active_self()) << "only Up ends this step";
    g.tap("Up");
    EXPECT_FALSE(g.pulse_up.active_self());
    ASSERT_TRUE(g.message_is("Now you can walk forward.", 3));
    g.wait(3.5);
    EXPECT_TRUE(g.pulse_down.active_self());
    g.tap("Down");
    ASSERT_TRUE(g.message_is("Next try to push the left or right", 3));
    g.tap("Right");
    ASSERT_TRUE(g.message_is("Congratulations, now you can control the hero by the arrows.", 3));
    for (int i = 0; i < 4; ++i) g.next_when_shown();
    ASSERT_TRUE(g.message_is("In the middle of the ring", 1));
    g.wait(4);
    EXPECT_TRUE(g.pulse_middle.active_self());
    g.axis("Vertical", 0.25f);
    g.wait(1);
    EXPECT_TRUE(g.pulse_middle.active_self()) << "0.3 is the threshold";
    g.axis("Vertical", -0.35f);
    g.axis("Vertical", 0);
    EXPECT_FALSE(g.pulse_middle.active_self());
    ASSERT_TRUE(g.wait_until([&] { return g.tut->stage() == 5; }, 10));

    // stage 5: six Nexts, then the end
    for (int i = 0; i < 6; ++i) g.next_when_shown();
    ASSERT_TRUE(g.message_is("Congratulations, You finished the tutorial", 1));
    EXPECT_EQ(g.world.store().get_int(keys::TutorialNoob), 0);
    g.wait(12);
    EXPECT_TRUE(g.tut->skipped());
    EXPECT_EQ(g.tut->stage(), 6);
    EXPECT_EQ(g.world.store().get_int(keys::TutorialNoob), 1);
    EXPECT_FALSE(g.label_obj.active_self());
    EXPECT_FALSE(g.skip_button.active_self());
}

TEST(TutorialGuided, TheSkipButtonOpensTheWindowAndConfirmingEndsTheTutorial) {
    Guided g;
    ASSERT_TRUE(g.message_is("Welcome", 2));
    g.tut->SkipTutorial(false);
    EXPECT_TRUE(g.window.active_self());
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 0.001f);
    const int typed = g.tut->letters_typed();
    g.step(30);
    EXPECT_EQ(g.tut->letters_typed(), typed) << "the typing almost stands still";
    g.tut->SkipTutorial(false);  // "no"
    EXPECT_FALSE(g.window.active_self());
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 1);
    g.tut->SkipTutorial(false);
    g.tut->SkipTutorial(true);
    EXPECT_FALSE(g.window.active_self());
    EXPECT_FALSE(g.skip_button.active_self());
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 1);
    EXPECT_EQ(g.world.store().get_int(keys::TutorialNoob), 1);
    const std::string message = g.tut->typed_message();
    g.wait(20);
    EXPECT_EQ(g.tut->typed_message(), message) << "no stage runs on";
    EXPECT_FALSE(g.tut->enabled());
}

// The edge instance: a trigger volume with a window of its own.
struct Edge : Guided {
    nt::Object& edge_window = make("LeaveWindow", false);
    nt::Object& edge_obj = make("TutorialEdge");
    TutorialProNooby* edge = nullptr;
    nt::Collider& hero = body("_Ninja", "Player");

    explicit Edge(bool noob_done = false) : Guided(noob_done) {
        edge = &edge_obj.add<TutorialProNooby>();
        edge->CancelTrigger = true;
        edge->SkipButtonWindow = &edge_window;
        edge->startPosition = &start;
        hero.object().transform().set_position({0, 0, 14});
    }
};

TEST(TutorialGuided, WalkingOutOffersTheSkipAndDecliningPutsTheHeroBack) {
    Edge g;
    ASSERT_TRUE(g.message_is("Welcome", 2));
    EXPECT_TRUE(g.edge->typed_message().empty()) << "the edge instance types nothing";
    g.edge->on_trigger_enter(g.hero);
    EXPECT_TRUE(g.edge_window.active_self());
    EXPECT_FALSE(g.window.active_self());
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 0.001f);
    g.edge->SkipTutorial(false);
    EXPECT_FALSE(g.edge_window.active_self());
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 1);
    EXPECT_EQ(g.hero.object().transform().position(), nt::Vec3(0, 0, 4));
    // an object that is not the hero does not open it
    nt::Collider& other = g.body("Crate", "Untagged");
    g.edge->on_trigger_enter(other);
    EXPECT_FALSE(g.edge_window.active_self());
    // walking out again and confirming ends the guided instance too
    g.edge->on_trigger_enter(g.hero);
    g.edge->SkipTutorial(true);
    EXPECT_EQ(g.world.store().get_int(keys::TutorialNoob), 1);
    EXPECT_TRUE(g.tut->skipped());
    EXPECT_FALSE(g.skip_button.active_self());
    const std::string message = g.tut->typed_message();
    g.wait(10);
    EXPECT_EQ(g.tut->typed_message(), message);
    g.edge->on_trigger_enter(g.hero);
    EXPECT_FALSE(g.edge_window.active_self()) << "nothing to offer once it is over";
}

TEST(TutorialGuided, AFinishedTutorialStaysSilent) {
    Edge g(true);
    g.wait(6);
    EXPECT_TRUE(g.tut->typed_message().empty());
    EXPECT_TRUE(g.text().empty());
    EXPECT_FALSE(g.skip_button.active_self());
    EXPECT_TRUE(g.tut->skipped());
    g.edge->on_trigger_enter(g.hero);
    EXPECT_FALSE(g.edge_window.active_self());
    EXPECT_FLOAT_EQ(g.world.clock().time_scale, 1);
    g.tap("Next");
    EXPECT_FALSE(g.tut->nextBool);
}

} // namespace
} // namespace game
