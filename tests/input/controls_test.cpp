#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/data/component_registry.h"
#include "engine/input/input_components.h"
#include "engine/input/touch_button.h"
#include "engine/input/touch_joystick.h"
#include "engine/input/touch_pad.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/fade_group.h"
#include "tests/ui/ui_fixture.h"

namespace nt {

// Samples one control in each frame handler, as game code does.
class ControlProbe : public Component {
    NT_COMPONENT(ControlProbe)
public:
    std::string control = "Jump";
    std::vector<ButtonState> seen;
    void on_frame() override { seen.push_back(world().input().button(control)); }
};

NT_DESCRIBE(ControlProbe, Component) {}

namespace {

using uitest::RecordingPainter;
using uitest::UiWorld;

// Device states handed to the input subsystem in the input phase of each frame.
class DeviceScript : public Subsystem {
public:
    explicit DeviceScript(InputSystem& input) : input_(input) {}
    DeviceSnapshot state;
    void hold(Key k, bool on) { state.keys[static_cast<std::size_t>(k)] = on; }
    void poll_input(World&) override { input_.apply(state); }

private:
    InputSystem& input_;
};

struct ControlsWorld : UiWorld {
    DeviceScript& devices = world.add_subsystem<DeviceScript>(input);
    ControlProbe& probe = world.create_object("Probe").add<ControlProbe>();

    ControlsWorld() {
        BindingTable keys;
        keys.bind_key(Key::Space, "Jump");
        keys.bind_key(Key::F, "Attack");
        input.set_bindings(std::move(keys));
    }

    TouchButton& button(const std::string& control, Vec2 center, float size) {
        auto& b = widget(control, center, Vec2(size)).add<TouchButton>();
        b.control = control;
        return b;
    }
    TouchPad& pad(Vec2 center, Vec2 size) { return widget("FreeLookTouchPad", center, size).add<TouchPad>(); }
    ButtonState last() const { return probe.seen.back(); }
};

TEST(InputControls, KeyPressedForExactlyOneFrame) {
    ControlsWorld w;
    w.devices.hold(Key::Space, true);
    for (int i = 0; i < 4; ++i) w.frame();
    w.devices.hold(Key::Space, false);
    w.frame();
    w.frame();
    ASSERT_EQ(w.probe.seen.size(), 6u);
    EXPECT_TRUE(w.probe.seen[0].pressed && w.probe.seen[0].held);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(!w.probe.seen[i].pressed && w.probe.seen[i].held) << i;
    EXPECT_TRUE(w.probe.seen[4].released && !w.probe.seen[4].held);
    EXPECT_FALSE(w.probe.seen[5].released);
    // The key itself stays readable as a key when the platform sets it.
    w.world.input().set_key(Key::Space, true);
    EXPECT_TRUE(w.world.input().key_pressed(Key::Space));
}

TEST(InputControls, TouchButtonPressedForExactlyOneFrameAndHeldWithTheFinger) {
    ControlsWorld w;
    w.button("Jump", Vec2(1100, 150), 100);
    w.frame();
    w.fingers.down(3, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_TRUE(w.last().pressed);
    // The finger wanders off the button: still held until it lifts.
    w.fingers.move(3, UiWorld::screen(Vec2(900, 400)));
    w.frame();
    EXPECT_TRUE(w.last().held);
    EXPECT_FALSE(w.last().pressed);
    w.fingers.up(3, UiWorld::screen(Vec2(900, 400)));
    w.frame();
    EXPECT_TRUE(w.last().released);
    EXPECT_FALSE(w.last().held);
    // Round buttons: the corner of the square is not the button.
    w.fingers.down(3, UiWorld::screen(Vec2(1148, 198)));
    w.frame();
    EXPECT_FALSE(w.last().held);
    w.fingers.up(3, UiWorld::screen(Vec2(1148, 198)));
    w.frame();
    // Behind a group that is not interactable the button takes no press.
    w.canvas.add<FadeGroup>().interactable = false;
    w.fingers.down(3, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_FALSE(w.last().held);
}

TEST(InputControls, HiddenControlsNeitherShowNorFire) {
    ControlsWorld w;
    w.probe.control = "Attack";
    auto& pad = w.pad(Vec2(900, 300), Vec2(700, 500));
    auto& attack = w.button("Attack", Vec2(1100, 150), 100);
    w.frame();

    RecordingPainter shown_paint;
    w.ui.paint(shown_paint);
    set_control_visible(w.world, "Attack", false);
    EXPECT_FALSE(control_visible(w.world, "Attack"));
    RecordingPainter hidden_paint;
    w.ui.paint(hidden_paint);
    pad.draw_area = false;
    RecordingPainter nothing;
    w.ui.paint(nothing);
    EXPECT_GT(shown_paint.shapes, hidden_paint.shapes);
    EXPECT_EQ(nothing.shapes, 0);

    // A tap falls through the hidden button onto the look pad below it.
    w.fingers.down(0, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_FALSE(w.last().held);
    EXPECT_TRUE(w.world.input().button_held(hash_name("FreeLookTouchPad")));
    w.fingers.up(0, UiWorld::screen(Vec2(1100, 150)));
    w.frame();

    // The keyboard cannot press it either, not even by holding the key until it shows again.
    w.devices.hold(Key::F, true);
    w.frame();
    EXPECT_FALSE(w.last().held);
    set_control_visible(w.world, "Attack", true);
    w.frame();
    EXPECT_FALSE(w.last().held);
    w.devices.hold(Key::F, false);
    w.frame();
    w.devices.hold(Key::F, true);
    w.frame();
    EXPECT_TRUE(w.last().pressed);
    w.devices.hold(Key::F, false);
    w.frame();

    // A press that began while shown lasts through hiding, until the finger lifts.
    w.fingers.down(1, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_TRUE(w.last().pressed);
    set_control_visible(w.world, "Attack", false);
    for (int i = 0; i < 3; ++i) {
        w.frame();
        EXPECT_TRUE(w.last().held);
    }
    w.fingers.up(1, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_TRUE(w.last().released);
    EXPECT_TRUE(attack.fingers == 0);

    // Deactivating a held button lets it go.
    set_control_visible(w.world, "Attack", true);
    w.fingers.down(1, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    attack.object().set_active(false);
    w.frame();
    EXPECT_FALSE(w.last().held);
}

TEST(InputControls, SwipeInLetsTheAttackFingerLook) {
    ControlsWorld w;
    w.probe.control = "Attack";
    auto& pad = w.pad(Vec2(900, 300), Vec2(700, 500)); // x 550..1250
    w.button("Attack", Vec2(1100, 150), 100);
    const NameId look_x = hash_name("HorizontalFreeLook");
    const NameId look_y = hash_name("VerticalFreeLook");
    w.frame();

    // Without swipe-in the held attack finger does not look.
    w.fingers.down(0, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    w.fingers.move(0, UiWorld::screen(Vec2(1120, 150)));
    w.frame();
    EXPECT_TRUE(w.last().held);
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 0.0f);

    // The hero turns swipe-in on while attack is held (and hides the button).
    set_swipe_in(w.world, "FreeLookTouchPad", true);
    set_control_visible(w.world, "Attack", false);
    w.frame();
    EXPECT_EQ(pad.finger, 0);
    w.fingers.move(0, UiWorld::screen(Vec2(1150, 170))); // 30 right, 20 up in canvas units
    w.frame();
    EXPECT_TRUE(w.last().held);
    EXPECT_NEAR(w.world.input().axis(look_x), 30 * pad.sensitivity, 1e-5f);
    EXPECT_NEAR(w.world.input().axis(look_y), 20 * pad.sensitivity, 1e-5f);
    // A frame without movement reads zero: the axes are this frame's drag.
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 0.0f);

    w.fingers.up(0, UiWorld::screen(Vec2(1150, 170)));
    w.frame();
    EXPECT_TRUE(w.last().released);
    EXPECT_EQ(pad.finger, -1);
    EXPECT_FALSE(w.world.input().button_held(hash_name("FreeLookTouchPad")));

    // A finger that went down outside the pad is taken up when it slides in.
    w.fingers.down(2, UiWorld::screen(Vec2(300, 300)));
    w.frame();
    EXPECT_EQ(pad.finger, -1);
    w.fingers.move(2, UiWorld::screen(Vec2(600, 300)));
    w.frame();
    EXPECT_EQ(pad.finger, 2);
    w.fingers.move(2, UiWorld::screen(Vec2(610, 300)));
    w.frame();
    EXPECT_NEAR(w.world.input().axis(look_x), 10 * pad.sensitivity, 1e-5f);
}

TEST(InputControls, JoystickAxesFollowTheKnob) {
    ControlsWorld w;
    auto& stick = w.widget("Joystick", Vec2(200, 200), Vec2(200)).add<TouchJoystick>(); // reach 60
    const NameId h = hash_name("Horizontal"), v = hash_name("Vertical");
    w.frame();
    w.fingers.down(0, UiWorld::screen(Vec2(230, 200)));
    w.frame();
    EXPECT_NEAR(w.world.input().axis(h), 0.5f, 1e-5f);
    EXPECT_NEAR(w.world.input().axis(v), 0.0f, 1e-5f);
    w.fingers.move(0, UiWorld::screen(Vec2(200, 500))); // far above: clamped to the rim
    w.frame();
    EXPECT_NEAR(w.world.input().axis(v), 1.0f, 1e-5f);
    w.fingers.move(0, UiWorld::screen(Vec2(140, 140)));
    w.frame();
    EXPECT_NEAR(w.world.input().axis(h), -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(w.world.input().axis(v), -std::sqrt(0.5f), 1e-4f);
    w.fingers.up(0, UiWorld::screen(Vec2(140, 140)));
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(h), 0.0f);
    EXPECT_FLOAT_EQ(w.world.input().axis(v), 0.0f);

    // Hidden by an axis name; a touch there does nothing.
    set_control_visible(w.world, "Horizontal", false);
    EXPECT_FALSE(stick.shown());
    w.fingers.down(0, UiWorld::screen(Vec2(250, 200)));
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(h), 0.0f);
}

TEST(InputControls, PhoneLayoutReachesEveryShownControl) {
    UiWorld w;
    w.canvas.set_active(false);
    create_phone_controls(w.world);
    w.frame();
    const char* shown[] = {"Up", "Down", "Left", "Right", "Jump", "Attack", "Kick", "Weapon", "WeaponLuk",
                           "weaponShuriken", "Climb", "PushButton"};
    for (const char* name : shown) {
        EXPECT_TRUE(control_visible(w.world, name)) << name;
        TouchControl* control = nullptr;
        for (Widget* wd : w.ui.widgets())
            if (auto* t = dynamic_cast<TouchControl*>(wd); t && t->control == name) control = t;
        ASSERT_NE(control, nullptr) << name;
        const Vec2 c = (control->layout().screen_min() + control->layout().screen_max()) * 0.5f;
        EXPECT_EQ(w.ui.widget_at(c), control) << name << " is covered by another control";
        w.fingers.down(0, c);
        w.frame();
        EXPECT_TRUE(w.world.input().button_pressed(hash_name(name))) << name;
        w.fingers.up(0, c);
        w.frame();
    }
    for (const char* name : {"Next", "weaponShurikenTutorial"}) EXPECT_FALSE(control_visible(w.world, name)) << name;
    // The joystick writes the movement axes.
    TouchJoystick* stick = nullptr;
    for (Widget* wd : w.ui.widgets())
        if (auto* j = dynamic_cast<TouchJoystick*>(wd)) stick = j;
    ASSERT_NE(stick, nullptr);
    const Vec2 c = (stick->layout().screen_min() + stick->layout().screen_max()) * 0.5f;
    w.fingers.down(0, c + Vec2(0, -20));
    w.frame();
    EXPECT_GT(w.world.input().axis("Vertical"), 0.2f);
    EXPECT_TRUE(pointer_over_widget(w.world));
}

TEST(InputControls, RegisteredByName) {
    ComponentRegistry reg;
    register_input_components(reg);
    for (const char* name : {"TouchButton", "TouchJoystick", "TouchPad"}) ASSERT_NE(reg.find(name), nullptr) << name;
    EXPECT_NE(reg.find("TouchButton")->find_field("shown"), nullptr);
    EXPECT_NE(reg.find("TouchPad")->find_field("control"), nullptr);
}

} // namespace
} // namespace nt
