#include <gtest/gtest.h>

#include "engine/input/bindings.h"

namespace nt {
namespace {

const BindingOutput::ButtonOut* button(const BindingOutput& out, std::string_view name, InputSource source) {
    for (const auto& b : out.buttons)
        if (b.id == hash_name(name) && b.source == source) return &b;
    return nullptr;
}

float axis(const BindingOutput& out, std::string_view name, InputSource source) {
    for (const auto& a : out.axes)
        if (a.id == hash_name(name) && a.source == source) return a.value;
    return -99;
}

TEST(InputBindings, KeyboardDrivesButtonsAndAxes) {
    const BindingTable table = BindingTable::defaults();
    BindingOutput out;
    DeviceSnapshot d;
    table.evaluate(d, out);
    // Every bound control is reported, released, so a release reaches the input state.
    ASSERT_NE(button(out, "Jump", InputSource::Keyboard), nullptr);
    EXPECT_FALSE(button(out, "Jump", InputSource::Keyboard)->held);
    EXPECT_FLOAT_EQ(axis(out, "Vertical", InputSource::Keyboard), 0);

    struct Case { std::vector<Key> keys; const char* control; bool held; };
    const Case cases[] = {
        {{Key::Space}, "Jump", true},
        {{Key::F}, "Attack", true},
        {{Key::R}, "Kick", true},
        {{Key::Q}, "Weapon", true},
        {{Key::B}, "WeaponLuk", true},
        {{Key::T}, "weaponShuriken", true},
        {{Key::T}, "weaponShurikenTutorial", true},
        {{Key::C}, "Climb", true},
        {{Key::X}, "PushButton", true},
        {{Key::Return}, "Next", true},
        {{Key::Up}, "Up", true},
        {{Key::Left}, "Left", true},
        {{Key::Left}, "Right", false},
        {{Key::W}, "Jump", false},
    };
    for (const Case& c : cases) {
        DeviceSnapshot s;
        for (Key k : c.keys) s.keys[static_cast<std::size_t>(k)] = true;
        table.evaluate(s, out);
        const auto* b = button(out, c.control, InputSource::Keyboard);
        ASSERT_NE(b, nullptr) << c.control;
        EXPECT_EQ(b->held, c.held) << c.control;
    }

    struct AxisCase { std::vector<Key> keys; float h, v; };
    const AxisCase axes[] = {
        {{Key::W}, 0, 1}, {{Key::S}, 0, -1}, {{Key::A}, -1, 0}, {{Key::D}, 1, 0},
        {{Key::W, Key::S}, 0, 0}, {{Key::W, Key::D}, 1, 1},
    };
    for (const AxisCase& c : axes) {
        DeviceSnapshot s;
        for (Key k : c.keys) s.keys[static_cast<std::size_t>(k)] = true;
        table.evaluate(s, out);
        EXPECT_FLOAT_EQ(axis(out, "Horizontal", InputSource::Keyboard), c.h);
        EXPECT_FLOAT_EQ(axis(out, "Vertical", InputSource::Keyboard), c.v);
    }
}

TEST(InputBindings, GamepadSticksTriggersAndKeys) {
    const BindingTable table = BindingTable::defaults();
    BindingOutput out;
    DeviceSnapshot d;
    auto set_axis = [&](PadAxis a, float v) { d.pad_axes[static_cast<std::size_t>(a)] = v; };
    auto set_button = [&](PadButton b, bool on) { d.pad_buttons[static_cast<std::size_t>(b)] = on; };

    // Stick up (the device reports negative y) is forward; inside the dead zone is nothing.
    set_axis(PadAxis::LeftY, -1.0f);
    set_axis(PadAxis::LeftX, 0.1f);
    set_axis(PadAxis::RightX, 0.6f);
    table.evaluate(d, out);
    EXPECT_FLOAT_EQ(axis(out, "Vertical", InputSource::Gamepad), 1.0f);
    EXPECT_FLOAT_EQ(axis(out, "Horizontal", InputSource::Gamepad), 0.0f);
    EXPECT_NEAR(axis(out, "HorizontalFreeLook", InputSource::Gamepad), 0.5f, 1e-5f); // (0.6 - 0.2) / 0.8
    EXPECT_FLOAT_EQ(axis(out, "Vertical", InputSource::Keyboard), 0.0f);

    set_button(PadButton::A, true);
    set_button(PadButton::DpadLeft, true);
    set_axis(PadAxis::RightTrigger, 0.8f);
    set_axis(PadAxis::LeftTrigger, 0.3f);
    table.evaluate(d, out);
    EXPECT_TRUE(button(out, "Jump", InputSource::Gamepad)->held);
    EXPECT_FALSE(button(out, "Jump", InputSource::Keyboard)->held);
    EXPECT_TRUE(button(out, "Left", InputSource::Gamepad)->held);
    EXPECT_TRUE(button(out, "weaponShuriken", InputSource::Gamepad)->held);
    EXPECT_FALSE(button(out, "PushButton", InputSource::Gamepad)->held); // below the press threshold

    // Start stands for the Escape key.
    set_button(PadButton::Start, true);
    table.evaluate(d, out);
    ASSERT_EQ(out.keys.size(), 1u);
    EXPECT_EQ(out.keys[0].key, Key::Escape);
    EXPECT_TRUE(out.keys[0].held);
}

TEST(InputBindings, DeadZoneRescales) {
    EXPECT_FLOAT_EQ(apply_dead_zone(0.2f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(apply_dead_zone(-1.0f, 0.2f), -1.0f);
    EXPECT_FLOAT_EQ(apply_dead_zone(0.6f, 0.2f), 0.5f);
    EXPECT_FLOAT_EQ(apply_dead_zone(0.5f, 1.0f), 0.0f);
}

TEST(InputBindings, TableCanBeChangedAndDocumentsItself) {
    BindingTable t = BindingTable::defaults();
    t.unbind("Jump");
    t.bind_key(Key::J, "Jump");
    BindingOutput out;
    DeviceSnapshot d;
    d.keys[static_cast<std::size_t>(Key::Space)] = true;
    t.evaluate(d, out);
    EXPECT_FALSE(button(out, "Jump", InputSource::Keyboard)->held);
    d.keys[static_cast<std::size_t>(Key::J)] = true;
    t.evaluate(d, out);
    EXPECT_TRUE(button(out, "Jump", InputSource::Keyboard)->held);

    const std::string md = BindingTable::defaults().markdown();
    EXPECT_NE(md.find("| Jump | Space | A |"), std::string::npos) << md;
    EXPECT_NE(md.find("| Vertical | W (+1), S (-1) | LeftY (inverted) |"), std::string::npos) << md;
    EXPECT_NE(md.find("| key Escape | - | Start |"), std::string::npos) << md;
    EXPECT_EQ(pad_button_from_name("DpadUp"), PadButton::DpadUp);
    EXPECT_EQ(pad_axis_from_name("RightTrigger"), PadAxis::RightTrigger);
    EXPECT_EQ(pad_axis_from_name("Nope"), PadAxis::Count);
}

} // namespace
} // namespace nt
