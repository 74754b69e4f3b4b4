// Tip zones: who triggers them, the tip by zone name, what hides a tip's button, the flash of
// the control a tip talks about, the all-tips-off switch, HideTrigger and the key captions.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/pose_library.h"
#include "engine/core/object.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"
#include "game/tutorial/hide_trigger.h"
#include "game/tutorial/tutorial.h"
#include "tests/game/tutorial/tutorial_fixture.h"

namespace game {
namespace {

using testing::TutorialWorld;

// The HUD's tip label and highlights, and tip zones made on demand.
struct Tips : TutorialWorld {
    // Members are initialised in declaration order, so gui has to come before the objects that
    // name it as their parent. The second argument of make is whether the object starts active:
    // the tip and its highlights start hidden, while the button ClimbButt is there from the start.
    nt::Object& gui = make("gui");
    nt::Object& tips_obj = make("Tips", false, &gui);
    nt::Label& label = tips_obj.add<nt::Label>();
    nt::Object& close = make("Close", false, &tips_obj);
    nt::Object& climb_gui = make("ClimbGui", false);
    nt::Object& climb_butt = make("ClimbButt");
    nt::Object& pulse_up = make("Pulse_Up", false);
    nt::Object& pulse_left = make("Pulse_Left", false);
    nt::Object& pulse_right = make("Pulse_Right", false);
    nt::Collider& hero = body("_Ninja", "Player");

    // The manager sits on the object tagged "gui" and is filled here, before a zone can exist, so
    // a zone made later through zone() starts with all these fields set.
    Tips() {
        gui.set_tag("gui");
        auto& vm = gui.add<VariableManager>();
        vm.Tips = &tips_obj;
        vm.ClimbGui = &climb_gui;
        vm.ClimbButt = &climb_butt;
        vm.Pulse_Up = &pulse_up;
        vm.Pulse_Left = &pulse_left;
        vm.Pulse_Right = &pulse_right;
    }
    // The object's name is what selects the tip, so it has to be final when the component is
    // added. The step also advances the whole world by a frame, for zones made earlier too.
    tutorial& zone(const std::string& name) {
        tutorial& t = make(name).add<tutorial>();
        step();  // created and started
        return t;
    }
    // Looks only at whether the tip object is switched on; the label's text can change or stay
    // without affecting this.
    bool showing() const { return tips_obj.active_self(); }
};

TEST(TutorialTips, OnlyTheTwoHeroObjectsTriggerATip) {
    struct Case {
        const char* name;
        const char* tag;
        bool shows;
    };
    const Case cases[] = {
        {"_Ninja", "Player", true},
        {"_Ninja_Elder", "Player", true},
        {"Barbarian", "Player", false},   // tagged Player but not a hero
        {"_Ninja", "Untagged", false},
        {"_Ninja(Clone)", "Player", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, because a tip shown by one case would stay up and spoil a
        // later case that expects none.
        Tips t;
        tutorial& z = t.zone("Typ0");
        z.on_trigger_enter(t.body(c.name, c.tag));
        EXPECT_EQ(t.showing(), c.shows) << c.name << " / " << c.tag;
        // Compares two booleans: the label must hold the tip's text exactly when a tip is
        // expected. For "Barbarian" both sides are false, so a zone that wrote the text without
        // showing it would fail too.
        EXPECT_EQ(t.label.text == tutorial::tip_text("Typ0"), c.shows) << c.name;
    }
}

TEST(TutorialTips, TheTipAndItsButtonComeByTheZoneName) {
    struct Case {
        const char* zone;
        const char* button;  // the highlight shown with the tip
        bool hides_on_move;
    };
    const Case cases[] = {
        {"Vylest0", "ClimbGui", false},
        {"Vylest1", "ClimbGui", false},
        {"Splhani", "Pulse_Up", true},
        {"Doprava", "Pulse_Right", true},
        {"Doleva", "Pulse_Left", true},
    };
    for (const Case& c : cases) {
        Tips t;
        tutorial& z = t.zone(c.zone);
        // Asked before the hero enters, so the answer has to follow from the zone's name alone.
        EXPECT_EQ(z.hides_on_move(), c.hides_on_move) << c.zone;
        z.on_trigger_enter(t.hero);
        EXPECT_TRUE(t.showing()) << c.zone;
        EXPECT_EQ(t.label.text, tutorial::tip_text(c.zone)) << c.zone;
        // The highlights exist from the start but inactive, so this check relies on find_by_name
        // passing over inactive objects.
        EXPECT_TRUE(t.world.find_by_name(c.button)) << c.zone << ": " << c.button << " shown";
    }
    // a name with no tip of its own keeps the label's text
    Tips t;
    // Set before the hero enters, so the entry has a chance to overwrite it. The panel must still
    // open, with this text left in it.
    t.label.set_text("Earlier tip");
    tutorial& z = t.zone("Bridge");
    z.on_trigger_enter(t.hero);
    EXPECT_TRUE(t.showing());
    EXPECT_EQ(t.label.text, "Earlier tip");
}

TEST(TutorialTips, DownDoesNotHideTheButtonButUpLeftRightAndTheJoystickDo) {
    struct Case {
        const char* control;
        float axis;  // 0: a button tap
        bool hides;
    };
    // The joystick limit is strict and works on the size of the deflection: 0.31 and -0.35 hide
    // the button, exactly 0.3 does not.
    const Case cases[] = {
        {"Down", 0, false},          {"Up", 0, true},          {"Left", 0, true},
        {"Right", 0, true},          {"Vertical", 0.35f, true}, {"Vertical", -0.35f, true},
        {"Horizontal", 0.31f, true}, {"Horizontal", -0.5f, true}, {"Vertical", 0.3f, false},
    };
    for (const Case& c : cases) {
        Tips t;
        tutorial& z = t.zone("Splhani");
        z.on_trigger_enter(t.hero);
        // Without this stop, the cases that expect a hidden button would pass even if it had never
        // been shown.
        ASSERT_TRUE(t.pulse_up.active_self());
        // An axis of 0 marks a tap, so a case cannot stand for a joystick at rest.
        if (c.axis == 0) t.tap(c.control);
        else t.axis(c.control, c.axis);
        EXPECT_EQ(!t.pulse_up.active_self(), c.hides) << c.control << " " << c.axis;
        EXPECT_TRUE(t.showing()) << "the tip itself stays";
    }
}

TEST(TutorialTips, TheControlFlashesWhileItsButtonShowsFromOneSecondAfterEntry) {
    Tips t;
    auto& anim = t.climb_butt.add<nt::Animator>();
    nt::ControllerAsset blink;
    std::string error;
    // The controller is the one the game ships, so the test also depends on that file still having
    // the parameter "Blikat".
    ASSERT_TRUE(nt::load_controller_file(std::string(NT_SOURCE_DIR) + "/content/controllers/Blink.json",
                                         nt::PoseLibrary{}, blink, error)) << error;
    anim.set_controller(&blink);
    tutorial& z = t.zone("Vylest0");
    z.on_trigger_enter(t.hero);
    // The waits add up: 0.9 s is just short of the first flash and 0.9 + 0.2 = 1.1 s is just past
    // it.
    t.wait(0.9);
    EXPECT_FALSE(anim.get_bool("Blikat")) << "the first flash comes after 1 s";
    t.wait(0.2);
    EXPECT_TRUE(anim.get_bool("Blikat"));
    EXPECT_TRUE(anim.enabled());
    // the button goes: the flash stops and the animator is switched off half a second later
    t.climb_gui.set_active(false);
    // The flash has up to a second to notice that the button is gone. The further 0.6 s below then
    // covers the half second before the animator is disabled.
    t.wait(1.0);
    EXPECT_FALSE(anim.get_bool("Blikat"));
    t.wait(0.6);
    EXPECT_FALSE(anim.enabled());
    // a zone that ends tips clears the tip and stops the flash
    t.climb_gui.set_active(true);
    // Entering the same zone again must start the flash afresh, although the animator was disabled
    // a moment ago.
    z.on_trigger_enter(t.hero);
    t.wait(1.1);
    ASSERT_TRUE(anim.get_bool("Blikat"));
    // These fields are set after zone() has already started the component, so they must be read on
    // entry and not at start. Button2 names the control whose flash is to end.
    tutorial& end = t.zone("ClimbDone");
    end.vypnout = true;
    end.Button2 = &t.climb_butt;
    end.on_trigger_enter(t.hero);
    // There is no wait before these checks: the tip and the flash must end within the call itself.
    EXPECT_FALSE(t.showing());
    EXPECT_FALSE(anim.get_bool("Blikat"));
}

TEST(TutorialTips, TheEnemyTipClearsItselfAfterTenSeconds) {
    Tips t;
    nt::Object& backdrop = t.make("Backdrop", false);
    tutorial& z = t.zone("Enemy");
    z.pozadi = &backdrop;
    z.on_trigger_enter(t.hero);
    EXPECT_TRUE(t.showing());
    EXPECT_NE(t.label.text.find("<color=aqua>arrows</color>"), std::string::npos) << "rich text kept";
    EXPECT_TRUE(backdrop.active_self());
    // The zone's object is switched off at once, yet the tip still has to be cleared ten seconds
    // later, so the countdown must not depend on that object staying active.
    EXPECT_FALSE(z.object().active_self()) << "the zone goes";
    // 9.8 s is just before the limit and 9.8 + 0.4 = 10.2 s just after it, which leaves some slack
    // for frame steps.
    t.wait(9.8);
    EXPECT_TRUE(t.showing());
    t.wait(0.4);
    EXPECT_FALSE(t.showing());
    EXPECT_FALSE(backdrop.active_self());
}

TEST(TutorialTips, TheClimbTipIsHandedToTheFirstChild) {
    Tips t;
    nt::Object& parent = t.make("Vylest1");
    tutorial& outer = parent.add<tutorial>();
    outer.okno = true;
    nt::Object& child = t.make("Splhani", true, &parent);
    tutorial& inner = child.add<tutorial>();
    // Both zones are added before this one step, so outer and inner are started before either is
    // used.
    t.step();
    outer.splhani();
    EXPECT_FALSE(inner.hand_over_armed()) << "nothing to hand over before the zone was entered";
    outer.on_trigger_enter(t.hero);
    EXPECT_TRUE(outer.hand_over_armed());
    // The inner zone is never entered by the hero. This call alone takes away the outer button,
    // puts the "Splhani" text in the label and shows Pulse_Up. It also uses up the hand-over, so
    // the armed flag drops again.
    outer.splhani();
    EXPECT_FALSE(outer.hand_over_armed());
    EXPECT_FALSE(t.climb_gui.active_self()) << "the outer zone's button goes";
    EXPECT_EQ(t.label.text, "Tip: Hold this button to climb up");
    EXPECT_TRUE(t.pulse_up.active_self());
}

TEST(TutorialTips, TheTipsSwitchHidesEveryZone) {
    Tips t;
    nt::Object& box_obj = t.make("TipsToggle");
    auto& box = box_obj.add<nt::Toggle>();
    box.is_on = true;
    nt::Object& switch_obj = t.make("TipsSwitch");
    tutorial& tips_switch = switch_obj.add<tutorial>();
    tips_switch.Checkbox = &box;
    nt::Object& arrow = t.make("FloorArrow");
    arrow.add<HideTrigger>();
    tutorial& a = t.zone("Typ0");
    t.step();
    a.on_trigger_enter(t.hero);
    ASSERT_TRUE(t.showing());
    // unticking the box: stored, and the shown tip goes
    tips_switch.UplneVypnout();
    EXPECT_EQ(t.world.store().get_int(keys::tutorial), 1);
    EXPECT_FALSE(t.showing());
    EXPECT_FALSE(switch_obj.active_self());
    // no zone shows a tip while tips are off
    for (const char* name : {"Typ0", "Vylest0", "Splhani", "Doprava", "Doleva", "Seno", "Enemy"}) {
        // These zones start after the switch was thrown and share one world, so each has to find
        // the stored setting for itself.
        tutorial& z = t.zone(name);
        z.on_trigger_enter(t.hero);
        EXPECT_FALSE(t.showing()) << name;
    }
    EXPECT_TRUE(arrow.active_self()) << "a HideTrigger already there stays until touched";

    // the next time the level loads
    Tips again;
    // Stored before the first step, because the switch and the HideTrigger act on it as they
    // start.
    again.world.store().set_int(keys::tutorial, 1);
    nt::Object& box2_obj = again.make("TipsToggle");
    auto& box2 = box2_obj.add<nt::Toggle>();
    box2.is_on = true;
    nt::Object& switch2 = again.make("TipsSwitch");
    tutorial& sw2 = switch2.add<tutorial>();
    sw2.Checkbox = &box2;
    nt::Object& arrow2 = again.make("FloorArrow");
    arrow2.add<HideTrigger>();
    again.step();
    EXPECT_FALSE(box2.is_on) << "the box shows the stored switch";
    EXPECT_FALSE(switch2.active_self());
    EXPECT_FALSE(arrow2.active_self()) << "HideTrigger objects are gone from the start";
    // Unticking the box to match the store must not count as a click, which would turn the stored
    // 1 back to 0.
    EXPECT_EQ(again.world.store().get_int(keys::tutorial), 1) << "showing the box changes nothing";
    // ticking it again switches tips back on
    sw2.UplneVypnout();
    // The switch object is inactive at this point. The call still has to work on it, and brings it
    // back.
    EXPECT_EQ(again.world.store().get_int(keys::tutorial), 0);
    EXPECT_TRUE(switch2.active_self());
    tutorial& z = again.zone("Typ0");
    z.on_trigger_enter(again.hero);
    EXPECT_TRUE(again.showing());
}

TEST(TutorialTips, AHideTriggerGoesWhenTheHeroTouchesIt) {
    Tips t;
    nt::Object& arrow = t.make("FloorArrow");
    HideTrigger& h = arrow.add<HideTrigger>();
    t.step();
    // The crate comes first: once the hero has hidden the arrow, a wrong reaction to the crate
    // could no longer be seen.
    h.on_trigger_enter(t.body("Crate", "Untagged"));
    EXPECT_TRUE(arrow.active_self());
    h.on_trigger_enter(t.hero);
    EXPECT_FALSE(arrow.active_self());
}

TEST(TutorialTips, ATipNamesTheKeyOrPadButtonOfTheDeviceUsedLast) {
    Tips t;
    auto& input = t.world.add_subsystem<nt::InputSystem>(t.world);
    nt::BindingTable table;
    std::string error;
    ASSERT_TRUE(nt::load_binding_table(std::string(NT_SOURCE_DIR) + "/content/bindings.json", table, error)) << error;
    input.set_bindings(std::move(table));
    tutorial& z = t.zone("Typ0");
    // The string copy allows the caption to be appended with + in the checks below.
    const std::string plain(tutorial::tip_text("Typ0"));
    z.on_trigger_enter(t.hero);
    EXPECT_EQ(t.label.text, plain) << "touch and mouse: the text as it stands";
    input.set_last_device(nt::InputDevice::Keyboard);
    // The caption is worked out on entry, so the zone is entered again after each change of
    // device. Each text is built from the plain tip: the pad caption replaces the key caption and
    // is not added behind it.
    z.on_trigger_enter(t.hero);
    EXPECT_EQ(t.label.text, plain + "  (key C)");
    input.set_last_device(nt::InputDevice::Gamepad);
    z.on_trigger_enter(t.hero);
    EXPECT_EQ(t.label.text, plain + "  (pad Y)");
    tutorial& side = t.zone("Doprava");
    input.set_last_device(nt::InputDevice::Keyboard);
    side.on_trigger_enter(t.hero);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test. The
    // next check then asks for some key caption without fixing which key.
    EXPECT_EQ(t.label.text.rfind(std::string(tutorial::tip_text("Doprava")), 0), 0u);
    EXPECT_NE(t.label.text.find("(key "), std::string::npos) << t.label.text;
}

} // namespace
} // namespace game
