/*
 * Feeds hand-made device snapshots through a small binding table, so the way from keys and pad to
 * named buttons and axes is checked without a window or a device. The table is parsed from JSON,
 * evaluate fills an output from a snapshot, and two helpers look up a control there by hashed name
 * and source. Keyboard and gamepad results stay apart even for the same control. The later tests
 * cover the dead zone, editing a table in code, its Markdown listing, and the errors of parsing
 * and loading, which must leave the existing bindings alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/bindings.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// Null means the control was not reported at all, which is different from reported and released.
// The pointer goes into out.buttons, so it must not be used after the next evaluate on the same
// output.
const BindingOutput::ButtonOut* button(const BindingOutput& out, std::string_view name, InputSource source) {
    for (const auto& b : out.buttons)
        if (b.id == hash_name(name) && b.source == source) return &b;
    return nullptr;
}

// The -99 lies outside what these bindings can produce, so a missing axis fails a comparison
// instead of passing as a stick at rest.
float axis(const BindingOutput& out, std::string_view name, InputSource source) {
    for (const auto& a : out.axes)
        if (a.id == hash_name(name) && a.source == source) return a.value;
    return -99;
}

// A small table in the file form: a forward/side axis on keys and the left stick, a look axis,
// buttons on keys, pad buttons and a trigger, and the pad's Start standing for Escape.
BindingTable small_table() {
    // Bindings overlap here: T drives two buttons, Hop and Back each have a key and a pad button,
    // and Side and Forward take both keys and a stick. "side": 1 ties Fire to the positive half of
    // the trigger's axis, which the listing shows as (+).
    const char* text = R"({"dead_zone": 0.2, "press_threshold": 0.5, "bindings": [
        {"key": "W", "axis": "Forward", "value": 1}, {"key": "S", "axis": "Forward", "value": -1},
        {"key": "A", "axis": "Side", "value": -1}, {"key": "D", "axis": "Side", "value": 1},
        {"pad_axis": "LeftX", "axis": "Side"}, {"pad_axis": "LeftY", "axis": "Forward", "factor": -1},
        {"pad_axis": "RightX", "axis": "Look"},
        {"key": "Space", "button": "Hop"}, {"pad_button": "A", "button": "Hop"},
        {"key": "Left", "button": "Back"}, {"pad_button": "DpadLeft", "button": "Back"},
        {"key": "T", "button": "Fire"}, {"key": "T", "button": "FireToo"},
        {"pad_axis": "RightTrigger", "button": "Fire", "side": 1},
        {"pad_axis": "LeftTrigger", "button": "Grab"},
        {"pad_button": "Start", "as_key": "Escape"}]})";
    BindingTable t;
    std::string error;
    // EXPECT is used because an ASSERT returns without a value, which does not compile in a
    // function that returns a table.
    EXPECT_TRUE(parse_binding_table(nlohmann::json::parse(text), t, error)) << error;
    return t;
}

TEST(InputBindings, KeyboardDrivesButtonsAndAxes) {
    const BindingTable table = small_table();
    BindingOutput out;
    DeviceSnapshot d;
    table.evaluate(d, out);
    // Every bound control is reported, released, so a release reaches the input state.
    ASSERT_NE(button(out, "Hop", InputSource::Keyboard), nullptr);
    EXPECT_FALSE(button(out, "Hop", InputSource::Keyboard)->held);
    EXPECT_FLOAT_EQ(axis(out, "Forward", InputSource::Keyboard), 0);

    struct Case { std::vector<Key> keys; const char* control; bool held; };
    const Case cases[] = {
        {{Key::Space}, "Hop", true},
        {{Key::T}, "Fire", true},
        {{Key::T}, "FireToo", true}, // one key, two controls
        {{Key::Left}, "Back", true},
        {{Key::W}, "Hop", false},
    };
    for (const Case& c : cases) {
        DeviceSnapshot s;
        for (Key k : c.keys) s.keys[static_cast<std::size_t>(k)] = true;
        // The output is reused from case to case, so evaluate must replace the earlier results.
        // Space holds Hop in the first case, and in the last one, with only W down, Hop has to
        // read released.
        table.evaluate(s, out);
        const auto* b = button(out, c.control, InputSource::Keyboard);
        ASSERT_NE(b, nullptr) << c.control;
        EXPECT_EQ(b->held, c.held) << c.control;
    }

    struct AxisCase { std::vector<Key> keys; float side, forward; };
    const AxisCase axes[] = {
        {{Key::W}, 0, 1}, {{Key::S}, 0, -1}, {{Key::A}, -1, 0}, {{Key::D}, 1, 0},
        {{Key::W, Key::S}, 0, 0}, {{Key::W, Key::D}, 1, 1},
    };
    // Keys on one axis add up: W and S give 1 - 1 = 0. The two axes are independent, so W and D
    // give a full 1 on both and the diagonal is not shortened.
    for (const AxisCase& c : axes) {
        DeviceSnapshot s;
        for (Key k : c.keys) s.keys[static_cast<std::size_t>(k)] = true;
        table.evaluate(s, out);
        EXPECT_FLOAT_EQ(axis(out, "Side", InputSource::Keyboard), c.side);
        EXPECT_FLOAT_EQ(axis(out, "Forward", InputSource::Keyboard), c.forward);
    }
}

TEST(InputBindings, GamepadSticksTriggersAndKeys) {
    const BindingTable table = small_table();
    BindingOutput out;
    DeviceSnapshot d;
    // Both helpers write to the same snapshot, so inputs pile up through the test: the stick is
    // still pushed while the buttons are checked.
    auto set_axis = [&](PadAxis a, float v) { d.pad_axes[static_cast<std::size_t>(a)] = v; };
    auto set_button = [&](PadButton b, bool on) { d.pad_buttons[static_cast<std::size_t>(b)] = on; };

    // Stick up (the device reports negative y) is forward; inside the dead zone is nothing.
    set_axis(PadAxis::LeftY, -1.0f);
    set_axis(PadAxis::LeftX, 0.1f);
    set_axis(PadAxis::RightX, 0.6f);
    table.evaluate(d, out);
    EXPECT_FLOAT_EQ(axis(out, "Forward", InputSource::Gamepad), 1.0f);
    // 0.1 is inside the dead zone of 0.2, so the sideways drift vanishes while the forward push on
    // the same stick remains.
    EXPECT_FLOAT_EQ(axis(out, "Side", InputSource::Gamepad), 0.0f);
    EXPECT_NEAR(axis(out, "Look", InputSource::Gamepad), 0.5f, 1e-5f); // (0.6 - 0.2) / 0.8
    // The stick must not leak into the keyboard's entry for the same axis.
    EXPECT_FLOAT_EQ(axis(out, "Forward", InputSource::Keyboard), 0.0f);

    set_button(PadButton::A, true);
    set_button(PadButton::DpadLeft, true);
    set_axis(PadAxis::RightTrigger, 0.8f);
    set_axis(PadAxis::LeftTrigger, 0.3f);
    table.evaluate(d, out);
    EXPECT_TRUE(button(out, "Hop", InputSource::Gamepad)->held);
    EXPECT_FALSE(button(out, "Hop", InputSource::Keyboard)->held);
    EXPECT_TRUE(button(out, "Back", InputSource::Gamepad)->held);
    // A trigger counts as a button once it passes the press threshold of 0.5. Here 0.8 is enough,
    // and 0.3 below is not.
    EXPECT_TRUE(button(out, "Fire", InputSource::Gamepad)->held);
    EXPECT_FALSE(button(out, "Grab", InputSource::Gamepad)->held); // below the press threshold

    // Start stands for the Escape key.
    set_button(PadButton::Start, true);
    table.evaluate(d, out);
    // A pad button that stands for a key is reported in its own list. This is the third evaluate
    // on the same output, so a count of one also shows that entries do not pile up.
    ASSERT_EQ(out.keys.size(), 1u);
    EXPECT_EQ(out.keys[0].key, Key::Escape);
    EXPECT_TRUE(out.keys[0].held);
}

TEST(InputBindings, DeadZoneRescales) {
    // The rest of the range is stretched to start at 0 and still reach 1, with the sign kept: (0.6
    // - 0.2) / (1 - 0.2) = 0.5. A value right at the edge gives 0, so there is no jump there.
    EXPECT_FLOAT_EQ(apply_dead_zone(0.2f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(apply_dead_zone(-1.0f, 0.2f), -1.0f);
    EXPECT_FLOAT_EQ(apply_dead_zone(0.6f, 0.2f), 0.5f);
    // With a dead zone of 1 the divisor 1 - 1 would be zero, so the result has to be a plain 0.
    EXPECT_FLOAT_EQ(apply_dead_zone(0.5f, 1.0f), 0.0f);
}

TEST(InputBindings, TableCanBeChangedAndDocumentsItself) {
    BindingTable t = small_table();
    t.unbind("Hop");
    t.bind_key(Key::J, "Hop");
    BindingOutput out;
    DeviceSnapshot d;
    d.keys[static_cast<std::size_t>(Key::Space)] = true;
    t.evaluate(d, out);
    // Hop is still reported because J is bound to it, so the lookup is not null. Space stays down
    // for both evaluates, which leaves J as the only cause of the change.
    EXPECT_FALSE(button(out, "Hop", InputSource::Keyboard)->held);
    d.keys[static_cast<std::size_t>(Key::J)] = true;
    t.evaluate(d, out);
    EXPECT_TRUE(button(out, "Hop", InputSource::Keyboard)->held);

    // Taken from a fresh table, not the edited t, so Hop is listed with Space again. The columns
    // are control, keys and pad, with a dash where there is no binding.
    const std::string md = small_table().markdown();
    EXPECT_NE(md.find("| Hop | Space | A |"), std::string::npos) << md;
    EXPECT_NE(md.find("| Forward | W (+1), S (-1) | LeftY (inverted) |"), std::string::npos) << md;
    EXPECT_NE(md.find("| Fire | T | RightTrigger (+) |"), std::string::npos) << md;
    EXPECT_NE(md.find("| key Escape | - | Start |"), std::string::npos) << md;
    EXPECT_EQ(pad_button_from_name("DpadUp"), PadButton::DpadUp);
    EXPECT_EQ(pad_axis_from_name("RightTrigger"), PadAxis::RightTrigger);
    // Count is the answer for an unknown name, so callers must check for it before using the
    // result as an index.
    EXPECT_EQ(pad_axis_from_name("Nope"), PadAxis::Count);
}

TEST(InputBindings, FileErrorsNameTheEntryAndChangeNothing) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {R"([])", "must be an object"},
        {R"({})", "needs a list \"bindings\""},
        {R"({"dead_zone": 1.5, "bindings": []})", "dead_zone must be in [0, 1)"},
        {R"({"dead_zone": "big", "bindings": []})", "\"dead_zone\" must be a number"},
        {R"({"bindings": [{"key": "Space", "button": "Hop"}, 3]})", "bindings[1]: an entry must be an object"},
        {R"({"bindings": [{"key": "Spacebar", "button": "Hop"}]})", "bindings[0]: unknown key \"Spacebar\""},
        {R"({"bindings": [{"pad_button": "Z", "button": "Hop"}]})", "unknown pad button \"Z\""},
        {R"({"bindings": [{"pad_axis": 4, "axis": "Side"}]})", "unknown pad axis 4"},
        {R"({"bindings": [{"key": "A", "pad_button": "A", "button": "Hop"}]})", "exactly one of \"key\""},
        {R"({"bindings": [{"key": "A"}]})", "exactly one of \"button\""},
        {R"({"bindings": [{"key": "A", "button": ""}]})", "\"button\" must be a name"},
        {R"({"bindings": [{"key": "A", "as_key": "Escape"}]})", "cannot stand for another key"},
        {R"({"bindings": [{"pad_button": "Start", "as_key": "Esc"}]})", "unknown key \"Esc\""},
        {R"({"bindings": [{"pad_button": "A", "axis": "Side"}]})", "not an axis"},
        {R"({"bindings": [{"pad_axis": "LeftX", "as_key": "Escape"}]})", "not a key"},
        {R"({"bindings": [{"key": "W", "axis": "Forward", "value": "up"}]})", "\"value\" must be a number"},
        {R"({"bindings": [{"key": "W", "axis": "Forward", "vaule": 1}]})", "unknown field \"vaule\""},
    };
    for (const Case& c : cases) {
        BindingTable t;
        // A binding put in beforehand shows whether a failed parse touched the table. It matters
        // most for the case with a valid entry 0 and a bad entry 1: the good entry must not be
        // taken over either.
        t.bind_key(Key::Q, "Kept");
        std::string error;
        // Each text is valid JSON, so the failure has to come from the table's own checks and not
        // from the JSON parser.
        EXPECT_FALSE(parse_binding_table(nlohmann::json::parse(c.text), t, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        ASSERT_EQ(t.bindings().size(), 1u) << c.text;
        EXPECT_EQ(t.bindings()[0].control, "Kept");
    }
}

TEST(InputBindings, LoadingReportsTheFile) {
    testkit::TempDir dir("bindings");
    BindingTable t;
    std::string error;
    EXPECT_FALSE(load_binding_table(dir.file("none.json"), t, error));
    EXPECT_NE(error.find("none.json: cannot be read"), std::string::npos) << error;
    testkit::write_file(dir.file("broken.json"), "{\"bindings\": [");
    EXPECT_FALSE(load_binding_table(dir.file("broken.json"), t, error));
    EXPECT_NE(error.find("broken.json: not valid JSON"), std::string::npos) << error;
    testkit::write_file(dir.file("good.json"), R"({"bindings": [{"key": "Space", "button": "Hop"}]})");
    ASSERT_TRUE(load_binding_table(dir.file("good.json"), t, error)) << error;
    // The same table went through both failed loads, so exactly one binding also shows that they
    // left nothing behind.
    ASSERT_EQ(t.bindings().size(), 1u);
    EXPECT_EQ(t.bindings()[0].control, "Hop");
}

} // namespace
} // namespace nt
