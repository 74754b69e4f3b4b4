/*
 * Runs whole frames of a small UI world with scripted keys, pads and fingers and checks what game
 * code then reads from the input state. DeviceScript hands over a device snapshot in the input
 * phase and ControlProbe samples one control in its frame handler, so a change made before a
 * frame() call shows up in the sample taken by that call. Fingers are placed in canvas units and
 * converted with UiWorld::screen. The later tests cover control layouts parsed from JSON, the
 * wording of their errors, and registration of the components by name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/data/component_registry.h"
#include "engine/input/input_components.h"
#include "engine/input/touch_button.h"
#include "engine/input/touch_joystick.h"
#include "engine/input/touch_pad.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/screen_scaler.h"
#include "tests/ui/ui_fixture.h"

namespace nt {

// Samples one control in each frame handler, as game code does.
class ControlProbe : public Component {
    NT_COMPONENT(ControlProbe)
public:
    // Looked up by name in each frame handler, so a test may change it before its first frame to
    // watch another control.
    std::string control = "Jump";
    // Grows by one entry per frame handler run, so the index into it is the number of the frame
    // counted from 0.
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
    // Holds a reference only: the input system must outlive this subsystem.
    explicit DeviceScript(InputSystem& input) : input_(input) {}
    // Keeps its contents between frames. A key or pad axis set once stays as it is until a test
    // changes it back.
    DeviceSnapshot state;
    void hold(Key k, bool on) { state.keys[static_cast<std::size_t>(k)] = on; }
    // Passes the complete snapshot each time, not the changes. An unchanged snapshot therefore
    // reads as a key still held, not as a second press.
    void poll_input(World&) override { input_.apply(state); }

private:
    InputSystem& input_;
};

// The UiWorld base is built first, which is why the member initialisers here can already use its
// world and input. The devices are added before the probe.
struct ControlsWorld : UiWorld {
    DeviceScript& devices = world.add_subsystem<DeviceScript>(input);
    ControlProbe& probe = world.create_object("Probe").add<ControlProbe>();

    ControlsWorld() {
        // These are the default bindings. A test that needs others calls set_bindings again with
        // its own table.
        BindingTable keys;
        keys.bind_key(Key::Space, "Jump");
        keys.bind_key(Key::F, "Attack");
        input.set_bindings(std::move(keys));
    }

    TouchButton& button(const std::string& control, Vec2 center, float size) {
        // One number gives both sides of the rectangle, so a size of 100 reaches 50 units from the
        // centre. The object is named after the control too.
        auto& b = widget(control, center, Vec2(size)).add<TouchButton>();
        b.control = control;
        return b;
    }
    // No control name is set here. The tests query the pad's own button under the name
    // "FreeLookTouchPad".
    TouchPad& pad(Vec2 center, Vec2 size) { return widget("FreeLookTouchPad", center, size).add<TouchPad>(); }
    // Needs at least one frame to have run: calling back() on an empty vector is undefined.
    ButtonState last() const { return probe.seen.back(); }
};

// Frames 0 to 3 run with the key down, frame 4 sees it go up and frame 5 is idle, so the press and
// the release must each show in one sample.
TEST(InputControls, KeyPressedForExactlyOneFrame) {
    ControlsWorld w;
    w.devices.hold(Key::Space, true);
    for (int i = 0; i < 4; ++i) w.frame();
    w.devices.hold(Key::Space, false);
    w.frame();
    w.frame();
    // Four frames held, one for the release and one after it. This is an ASSERT because the lines
    // below index into the samples.
    ASSERT_EQ(w.probe.seen.size(), 6u);
    EXPECT_TRUE(w.probe.seen[0].pressed && w.probe.seen[0].held);
    // Starts at 1 because frame 0 is the one that carries the press.
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(!w.probe.seen[i].pressed && w.probe.seen[i].held) << i;
    EXPECT_TRUE(w.probe.seen[4].released && !w.probe.seen[4].held);
    EXPECT_FALSE(w.probe.seen[5].released);
    // The key itself stays readable as a key when the platform sets it.
    w.world.input().set_key(Key::Space, true);
    // No frame runs between setting the key and asking for it, so set_key has to take effect at
    // once.
    EXPECT_TRUE(w.world.input().key_pressed(Key::Space));
}

TEST(InputControls, TouchButtonPressedForExactlyOneFrameAndHeldWithTheFinger) {
    ControlsWorld w;
    // Size 100 makes a circle of radius 50 around (1100, 150).
    w.button("Jump", Vec2(1100, 150), 100);
    w.frame();
    w.fingers.down(3, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_TRUE(w.last().pressed);
    // The finger wanders off the button: still held until it lifts.
    w.fingers.move(3, UiWorld::screen(Vec2(900, 400)));
    // (900, 400) is 200 left of the centre and 250 above it, far outside the radius of 50. Holding
    // depends on where the finger went down, not on where it is now.
    w.frame();
    EXPECT_TRUE(w.last().held);
    EXPECT_FALSE(w.last().pressed);
    w.fingers.up(3, UiWorld::screen(Vec2(900, 400)));
    w.frame();
    EXPECT_TRUE(w.last().released);
    EXPECT_FALSE(w.last().held);
    // Round buttons: the corner of the square is not the button.
    w.fingers.down(3, UiWorld::screen(Vec2(1148, 198)));
    // The finger is 48 right and 48 up from the centre. That is inside the square, which reaches
    // 50 each way, but about 68 from the centre and so outside the circle.
    w.frame();
    EXPECT_FALSE(w.last().held);
    w.fingers.up(3, UiWorld::screen(Vec2(1148, 198)));
    // The lift gets a frame of its own, so finger 3 starts a new press in the next case.
    w.frame();
    // Behind a group that is not interactable the button takes no press.
    w.canvas.add<FadeGroup>().interactable = false;
    // The same point gave a press at the start of the test, so the fade group on the canvas is the
    // only difference.
    w.fingers.down(3, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_FALSE(w.last().held);
}

// Buttons print their key beside the icon while the keyboard was used last, their pad button
// while the gamepad was, and nothing once a finger or the mouse goes down again.
TEST(InputControls, ButtonsCaptionTheDeviceUsedLast) {
    ControlsWorld w;
    BindingTable table;
    table.bind_key(Key::Space, "Jump");
    table.bind_pad_button(PadButton::A, "Jump");
    table.bind_key(Key::Return, "Next");
    // The last argument is the direction of the axis that counts: the trigger pulled to 0.8
    // further down acts as a press of "Next".
    table.bind_pad_axis_button(PadAxis::RightTrigger, "Next", 1);
    table.bind_key(Key::F, "Attack"); // no pad button: no caption for the pad
    w.input.set_bindings(std::move(table));
    w.button("Jump", Vec2(1100, 150), 100).icon = "Arrow";
    w.button("Next", Vec2(900, 150), 100).icon = "Arrow";
    w.button("Attack", Vec2(700, 150), 100).icon = "Arrow";
    // Uses a new painter for each call, so the texts belong to that one paint and do not pile up
    // over the test.
    auto painted = [&] {
        RecordingPainter p;
        w.ui.paint(p);
        return p.texts;
    };
    using Texts = std::vector<std::string>;
    w.frame();
    // No device has been used yet, so Pointer is also the state a world starts in.
    EXPECT_EQ(w.input.last_device(), InputDevice::Pointer);
    EXPECT_EQ(painted(), Texts{});

    w.devices.hold(Key::W, true); // any key, bound or not
    w.frame();
    EXPECT_EQ(w.input.last_device(), InputDevice::Keyboard);
    // The texts come in the order the buttons were created. Key::Return is captioned "Enter".
    EXPECT_EQ(painted(), (Texts{"Space", "Enter", "F"}));

    // W is still held down in the snapshot, so the pad wins here as the newer input and not as the
    // only one.
    w.devices.state.pad_axes[static_cast<std::size_t>(PadAxis::RightTrigger)] = 0.8f;
    w.frame();
    EXPECT_EQ(w.input.last_device(), InputDevice::Gamepad);
    // Two texts for three buttons: "Attack" has no pad binding and is painted without a caption.
    EXPECT_EQ(painted(), (Texts{"A", "RT"}));
    // Holding the key does not take the captions back; a new press does.
    w.frame();
    EXPECT_EQ(w.input.last_device(), InputDevice::Gamepad);

    // The touch lands far from all three buttons, which sit at y 150. Touching a control is not
    // needed to change the device.
    w.fingers.down(1, UiWorld::screen(Vec2(200, 600)));
    w.frame();
    EXPECT_EQ(w.input.last_device(), InputDevice::Pointer);
    EXPECT_EQ(painted(), Texts{});
}

TEST(InputControls, HiddenControlsNeitherShowNorFire) {
    ControlsWorld w;
    w.probe.control = "Attack";
    // Covers x 550 to 1250 and y 50 to 550, so the attack button at (1100, 150) lies wholly on top
    // of it.
    auto& pad = w.pad(Vec2(900, 300), Vec2(700, 500));
    auto& attack = w.button("Attack", Vec2(1100, 150), 100);
    w.frame();

    RecordingPainter shown_paint;
    w.ui.paint(shown_paint);
    // No frame runs between this call and the next paint, so hiding must work immediately for
    // painting and for control_visible.
    set_control_visible(w.world, "Attack", false);
    EXPECT_FALSE(control_visible(w.world, "Attack"));
    RecordingPainter hidden_paint;
    w.ui.paint(hidden_paint);
    // With the button hidden, the pad's area is the last thing still drawn, so the paint after
    // this has to record no shapes at all.
    pad.draw_area = false;
    RecordingPainter nothing;
    w.ui.paint(nothing);
    EXPECT_GT(shown_paint.shapes, hidden_paint.shapes);
    EXPECT_EQ(nothing.shapes, 0);

    // A tap falls through the hidden button onto the look pad below it.
    w.fingers.down(0, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_FALSE(w.last().held);
    // draw_area was switched off above and only affects painting: the pad still takes the touch.
    EXPECT_TRUE(w.world.input().button_held(hash_name("FreeLookTouchPad")));
    w.fingers.up(0, UiWorld::screen(Vec2(1100, 150)));
    w.frame();

    // The keyboard cannot press it either, not even by holding the key until it shows again.
    w.devices.hold(Key::F, true);
    w.frame();
    EXPECT_FALSE(w.last().held);
    set_control_visible(w.world, "Attack", true);
    // F has been down since the button was hidden. Showing the button again must not turn that old
    // key press into a new one.
    w.frame();
    EXPECT_FALSE(w.last().held);
    w.devices.hold(Key::F, false);
    // A frame with the key up is needed here. Without it the next hold would continue the old one
    // and give no press.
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
    // Several frames, so that a hold surviving just the first frame after hiding would still fail.
    for (int i = 0; i < 3; ++i) {
        w.frame();
        EXPECT_TRUE(w.last().held);
    }
    w.fingers.up(1, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    EXPECT_TRUE(w.last().released);
    // Counts the fingers on the button. It must be back at 0 although the lift came while the
    // button was hidden.
    EXPECT_TRUE(attack.fingers == 0);

    // Deactivating a held button lets it go.
    set_control_visible(w.world, "Attack", true);
    w.fingers.down(1, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    // The finger stays down. Unlike hiding, deactivating the object ends the hold without waiting
    // for a lift.
    attack.object().set_active(false);
    w.frame();
    EXPECT_FALSE(w.last().held);
}

// The look axes reach the range the camera's rates are made for (1 for a full input): the
// game's own table gives a full right stick 1, and a brisk drag over the look pad, a thousand
// canvas units a second, about 1 in every frame.
TEST(InputControls, AFullStickAndABriskDragGiveAFullLookInput) {
    ControlsWorld w;
    BindingTable table;
    std::string error;
    // Reads the game's real bindings file, so a change to that file can fail this test. ASSERT
    // stops here because nothing below makes sense with an empty table.
    ASSERT_TRUE(load_binding_table(std::string(NT_SOURCE_DIR) + "/content/bindings.json", table, error)) << error;
    w.input.set_bindings(std::move(table));
    auto& pad = w.pad(Vec2(900, 360), Vec2(700, 600));
    const NameId look_x = hash_name("HorizontalFreeLook"), look_y = hash_name("VerticalFreeLook");
    w.frame();

    w.devices.state.pad_axes[static_cast<std::size_t>(PadAxis::RightX)] = 1.0f;
    // The raw stick value is -1 when pushed up while the look axis must read +1, so the table has
    // to turn the sign round.
    w.devices.state.pad_axes[static_cast<std::size_t>(PadAxis::RightY)] = -1.0f; // pushed up
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 1.0f);
    EXPECT_FLOAT_EQ(w.world.input().axis(look_y), 1.0f);
    // Clears every pad axis at once. The look axes must follow to 0 and not keep the last stick
    // value.
    w.devices.state.pad_axes = {};
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 0.0f);

    // The drag covers 20 steps of about 16.67 units, from x 700 to about 1033, and so stays inside
    // the pad's 550 to 1250.
    Vec2 at(700, 360);
    w.fingers.down(0, UiWorld::screen(at));
    w.frame();
    for (int i = 0; i < 20; ++i) {
        // 1000 units a second at 60 frames a second is about 16.67 units a frame. For that to read
        // 1 within 0.05, the pad's sensitivity must lie between about 0.057 and 0.063.
        at.x += 1000.0f / 60.0f;
        w.fingers.move(0, UiWorld::screen(at));
        w.frame();
        EXPECT_NEAR(w.world.input().axis(look_x), 1.0f, 0.05f) << i;
    }
    // The pad's own value matches the axis: it holds the drag of the last frame, not the sum of
    // all twenty.
    EXPECT_NEAR(pad.value.x, 1.0f, 0.05f);
    w.fingers.up(0, UiWorld::screen(at));
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 0.0f);
}

TEST(InputControls, SwipeInLetsTheAttackFingerLook) {
    ControlsWorld w;
    w.probe.control = "Attack";
    auto& pad = w.pad(Vec2(900, 300), Vec2(700, 500)); // x 550..1250
    // Created after the pad and lying over it, this button gets the touch first.
    w.button("Attack", Vec2(1100, 150), 100);
    const NameId look_x = hash_name("HorizontalFreeLook");
    const NameId look_y = hash_name("VerticalFreeLook");
    w.frame();

    // Without swipe-in the held attack finger does not look.
    w.fingers.down(0, UiWorld::screen(Vec2(1100, 150)));
    w.frame();
    w.fingers.move(0, UiWorld::screen(Vec2(1120, 150)));
    // The finger moved 20 units across the pad's area, but the button owns it, so the look axis
    // stays at 0.
    w.frame();
    EXPECT_TRUE(w.last().held);
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 0.0f);

    // The hero turns swipe-in on while attack is held (and hides the button).
    set_swipe_in(w.world, "FreeLookTouchPad", true);
    set_control_visible(w.world, "Attack", false);
    // This frame lets the pad pick up the finger where it already is, at (1120, 150). The next
    // move is then measured from that point and gives no jump.
    w.frame();
    // The field holds the id of the finger being followed, here finger 0. With no finger it is -1.
    EXPECT_EQ(pad.finger, 0);
    w.fingers.move(0, UiWorld::screen(Vec2(1150, 170))); // 30 right, 20 up in canvas units
    w.frame();
    // One finger now serves two controls: it still holds Attack and also drives the look pad.
    EXPECT_TRUE(w.last().held);
    // Expressed through the pad's sensitivity, so tuning that value does not break this test.
    EXPECT_NEAR(w.world.input().axis(look_x), 30 * pad.sensitivity, 1e-5f);
    EXPECT_NEAR(w.world.input().axis(look_y), 20 * pad.sensitivity, 1e-5f);
    // A frame without movement reads zero: the axes are this frame's drag.
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(look_x), 0.0f);

    w.fingers.up(0, UiWorld::screen(Vec2(1150, 170)));
    // A single lift must free both: Attack reports its release and the pad forgets its finger.
    w.frame();
    EXPECT_TRUE(w.last().released);
    EXPECT_EQ(pad.finger, -1);
    EXPECT_FALSE(w.world.input().button_held(hash_name("FreeLookTouchPad")));

    // A finger that went down outside the pad is taken up when it slides in.
    w.fingers.down(2, UiWorld::screen(Vec2(300, 300)));
    // x 300 is left of the pad's edge at 550. Swipe-in is still on from above, which is what lets
    // the pad take this finger later.
    w.frame();
    EXPECT_EQ(pad.finger, -1);
    w.fingers.move(2, UiWorld::screen(Vec2(600, 300)));
    w.frame();
    EXPECT_EQ(pad.finger, 2);
    w.fingers.move(2, UiWorld::screen(Vec2(610, 300)));
    w.frame();
    // Measured from x 600, where the finger was taken up, and not from x 300, where it went down:
    // 610 - 600 = 10.
    EXPECT_NEAR(w.world.input().axis(look_x), 10 * pad.sensitivity, 1e-5f);
}

TEST(InputControls, JoystickAxesFollowTheKnob) {
    ControlsWorld w;
    auto& stick = w.widget("Joystick", Vec2(200, 200), Vec2(200)).add<TouchJoystick>(); // reach 60
    const NameId h = hash_name("Horizontal"), v = hash_name("Vertical");
    w.frame();
    // 30 units right of the centre, with a reach of 60, gives 30 / 60 = 0.5.
    w.fingers.down(0, UiWorld::screen(Vec2(230, 200)));
    w.frame();
    EXPECT_NEAR(w.world.input().axis(h), 0.5f, 1e-5f);
    EXPECT_NEAR(w.world.input().axis(v), 0.0f, 1e-5f);
    w.fingers.move(0, UiWorld::screen(Vec2(200, 500))); // far above: clamped to the rim
    w.frame();
    EXPECT_NEAR(w.world.input().axis(v), 1.0f, 1e-5f);
    // 60 left and 60 down is about 85 from the centre, beyond the reach of 60. The clamp keeps the
    // direction and shortens the length to 1, which leaves about -0.707 on each axis.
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
    // The stick answers to the names of its axes, and hiding it by one of them hides the whole
    // stick.
    EXPECT_FALSE(stick.shown());
    // 50 units right of the centre would read about 0.83 if the stick were shown.
    w.fingers.down(0, UiWorld::screen(Vec2(250, 200)));
    w.frame();
    EXPECT_FLOAT_EQ(w.world.input().axis(h), 0.0f);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
// parse the test goes on with whatever layout it has.
ControlLayout parse_layout(const char* text) {
    ControlLayout layout;
    std::string error;
    EXPECT_TRUE(parse_control_layout(nlohmann::json::parse(text), layout, error)) << error;
    return layout;
}

TEST(InputControls, LayoutBuildsTheControlsItNames) {
    UiWorld w;
    const ControlLayout layout = parse_layout(R"({"name": "Pads", "reference_resolution": [800, 600], "sort_order": -3,
        "controls": [
          {"name": "Look", "kind": "pad", "anchor_min": [0.5, 0], "anchor_max": [1, 1]},
          {"name": "Ring", "kind": "group", "anchor": [0, 0], "at": [150, 145], "size": 250, "children": [
             {"name": "Stick", "kind": "joystick", "size": 130},
             {"name": "Up", "at": [0, 97], "size": [56, 40], "round": false, "icon": "Arrow", "icon_rotation": 90}]},
          {"name": "Fire", "anchor": [1, 0], "at": [-100, 100], "size": 90, "accent": [1, 0.5, 0.5],
           "label": "F", "shown": false},
          {"name": "Other", "control": "Fire", "anchor": [1, 1], "at": [-100, -100]}]})");
    // Builds the objects straight into the world and returns the root, which carries the canvas
    // and the scaler.
    Object& root = build_controls(w.world, layout);
    EXPECT_EQ(root.name(), "Pads");
    ASSERT_NE(root.get<Canvas>(), nullptr);
    EXPECT_EQ(root.get<Canvas>()->sort_order, -3);
    EXPECT_EQ(root.get<ScreenScaler>()->reference_resolution, Vec2(800, 600));
    // Look, Ring, Fire and Other. Stick and Up are children of Ring and do not count here.
    ASSERT_EQ(root.transform().children().size(), 4u);

    Object* ring = w.world.find_by_name("Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->get<TouchControl>(), nullptr); // a group is a plain rectangle
    EXPECT_EQ(ring->get<WidgetRect>()->anchor_min, Vec2(0.0f));
    // A single number for "size" gives a square, while a pair such as [56, 40] gives width and
    // height.
    EXPECT_EQ(ring->get<WidgetRect>()->size, Vec2(250.0f));
    auto* up = w.world.find_by_name("Up")->get<TouchButton>();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(&up->object().transform().parent()->object(), ring);
    // No "control" was given, so a button takes its object's name.
    EXPECT_EQ(up->control, "Up");
    EXPECT_FALSE(up->round);
    EXPECT_EQ(up->icon, "Arrow");
    EXPECT_FLOAT_EQ(up->icon_rotation, 90);
    EXPECT_EQ(up->object().get<WidgetRect>()->size, Vec2(56, 40));
    auto* stick = w.world.find_by_name("Stick")->get<TouchJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->control, "Joystick"); // the kind's own control name
    EXPECT_NE(w.world.find_by_name("Look")->get<TouchPad>(), nullptr);
    auto* fire = w.world.find_by_name("Fire")->get<TouchButton>();
    EXPECT_FALSE(fire->shown());
    // The layout gives three numbers; alpha is filled in as 1.
    EXPECT_EQ(fire->accent, (Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(fire->label, "F");
    // An explicit "control" wins over the name, so two buttons can drive the same control.
    EXPECT_EQ(w.world.find_by_name("Other")->get<TouchButton>()->control, "Fire");

    // Shown controls take the finger; a hidden one does not.
    w.canvas.set_active(false);
    w.frame();
    EXPECT_TRUE(control_visible(w.world, "Up"));
    // Computed after a frame, when the layout rectangles are there to read. They are already in
    // screen coordinates, so this point goes to the finger without UiWorld::screen.
    const Vec2 c = (up->layout().screen_min() + up->layout().screen_max()) * 0.5f;
    EXPECT_EQ(w.ui.widget_at(c), up);
    w.fingers.down(0, c);
    w.frame();
    EXPECT_TRUE(w.world.input().button_pressed(hash_name("Up")));
}

TEST(InputControls, LayoutErrorsNameTheControl) {
    // The error is a fragment that the message must contain, so the wording around it can change
    // freely.
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {R"([])", "must be an object"},
        {R"({"name": "C"})", "needs a list \"controls\""},
        {R"({"name": "", "controls": []})", "needs a name"},
        {R"({"reference_resolution": [0, 540], "controls": []})", "reference resolution above 0"},
        {R"({"controls": [4]})", "controls[0]: a control must be an object"},
        {R"({"controls": [{"kind": "pad"}]})", "controls[0]: a control needs a name"},
        {R"({"controls": [{"name": "A", "kind": "slider"}]})", "unknown kind \"slider\""},
        {R"({"controls": [{"name": "A", "anchor": [0, 0], "anchor_min": [0, 0]}]})", "both \"anchor\""},
        {R"({"controls": [{"name": "A", "at": [1]}]})", "\"at\" must be [x, y]"},
        {R"({"controls": [{"name": "A", "size": "big"}]})", "\"size\" must be [x, y] or a number"},
        {R"({"controls": [{"name": "A", "accent": [1, 1]}]})", "\"accent\" must be [r, g, b]"},
        {R"({"controls": [{"name": "A", "shown": 1}]})", "\"shown\" must be true or false"},
        {R"({"controls": [{"name": "A", "icon": 3}]})", "\"icon\" must be text"},
        {R"({"controls": [{"name": "A", "colour": [1, 1, 1]}]})", "unknown field \"colour\""},
        {R"({"controls": [{"name": "A"}, {"name": "G", "kind": "group", "children": [{"name": "B", "round": "no"}]}]})",
         "controls[1].children[0]: \"round\" must be true or false"},
        {R"({"controls": [{"name": "G", "kind": "group", "children": {}}]})", "\"children\" must be a list"},
    };
    for (const Case& c : cases) {
        ControlLayout layout;
        // A marker in the output: a failed parse must leave the caller's layout as it was.
        layout.name = "Kept";
        std::string error;
        // Each text is valid JSON, so the failure comes from the layout rules and not from the
        // JSON parser, which would throw here.
        EXPECT_FALSE(parse_control_layout(nlohmann::json::parse(c.text), layout, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(layout.name, "Kept");
    }
    // Nesting is bounded.
    std::string deep = R"({"name": "X"})";
    // Each pass wraps the text so far in one more group, so the plain button ends up inside twelve
    // of them.
    for (int i = 0; i < 12; ++i) deep = R"({"name": "G", "kind": "group", "children": [)" + deep + "]}";
    ControlLayout layout;
    std::string error;
    EXPECT_FALSE(parse_control_layout(nlohmann::json::parse("{\"controls\": [" + deep + "]}"), layout, error));
    EXPECT_NE(error.find("nest deeper"), std::string::npos) << error;

    testkit::TempDir dir("layouts");
    // The temporary directory holds no such file. The error must name the file as well as the
    // reason.
    EXPECT_FALSE(load_control_layout(dir.file("none.json"), layout, error));
    EXPECT_NE(error.find("none.json: cannot be read"), std::string::npos) << error;
}

TEST(InputControls, RegisteredByName) {
    ComponentRegistry reg;
    register_input_components(reg);
    // ASSERT, because the lines below dereference what find returns.
    for (const char* name : {"TouchButton", "TouchJoystick", "TouchPad"}) ASSERT_NE(reg.find(name), nullptr) << name;
    // Fields must be reachable by name as well, not just the component types.
    EXPECT_NE(reg.find("TouchButton")->find_field("shown"), nullptr);
    EXPECT_NE(reg.find("TouchPad")->find_field("control"), nullptr);
}

} // namespace
} // namespace nt
