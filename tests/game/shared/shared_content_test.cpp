// The content the game installs into the engine: its application id, the key and gamepad
// bindings of content/bindings.json and its icons.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/services/services.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_system.h"
#include "game/register_game.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Checks what install_game_content leaves in a world: the application id, the key and gamepad
// bindings, the declared controls and the icon shapes. The fixture's members initialise in
// declaration order, so the world comes first, then the input, services and UI subsystems, and the
// constructor body installs content once the subsystems are there to receive it. The binding tests
// feed made-up device snapshots to the table or compare its markdown dump, while the icon test
// draws into a painter that merely measures. One test builds its own world instead, to point the
// content folder elsewhere before installing.
struct SharedWorld {
    nt::World world{nt::testkit::quiet_config()};
    nt::InputSystem& input = world.add_subsystem<nt::InputSystem>(world);
    nt::Services& services = world.add_subsystem<nt::Services>(world);
    nt::UiSystem& ui = world.add_subsystem<nt::UiSystem>(world);
    SharedWorld() { install_game_content(world); }
};

// Finds a control's output by hashed name and input source, since the same control can also be
// driven from another device. The result points into out, so use it before out is filled again;
// null means no such entry.
const nt::BindingOutput::ButtonOut* button(const nt::BindingOutput& out, std::string_view name,
                                           nt::InputSource source) {
    for (const auto& b : out.buttons)
        if (b.id == nt::hash_name(name) && b.source == source) return &b;
    return nullptr;
}

TEST(SharedContent, ApplicationIdIsTheGames) {
    SharedWorld w;
    EXPECT_EQ(w.services.application_id(), "com.ninjatrail.game");
}

TEST(SharedContent, KeysDriveTheControlTable) {
    SharedWorld w;
    const nt::BindingTable& table = w.input.bindings();
    struct Case { nt::Key key; const char* control; };
    // T is listed twice because a single press has to produce both weaponShuriken and
    // weaponShurikenTutorial.
    const Case cases[] = {
        {nt::Key::Space, "Jump"}, {nt::Key::F, "Attack"}, {nt::Key::R, "Kick"},
        {nt::Key::Q, "Weapon"}, {nt::Key::B, "WeaponLuk"}, {nt::Key::T, "weaponShuriken"},
        {nt::Key::T, "weaponShurikenTutorial"}, {nt::Key::C, "Climb"}, {nt::Key::X, "PushButton"},
        {nt::Key::Return, "Next"}, {nt::Key::Up, "Up"}, {nt::Key::Down, "Down"},
        {nt::Key::Left, "Left"}, {nt::Key::Right, "Right"},
    };
    nt::BindingOutput out;
    for (const Case& c : cases) {
        // A fresh snapshot per case leaves exactly one key down, so a control cannot pass thanks
        // to the previous case's key. The output object, by contrast, is reused.
        nt::DeviceSnapshot d;
        d.keys[static_cast<std::size_t>(c.key)] = true;
        table.evaluate(d, out);
        const auto* b = button(out, c.control, nt::InputSource::Keyboard);
        // The assert ends the test on null, which keeps the dereference below valid.
        ASSERT_NE(b, nullptr) << c.control;
        EXPECT_TRUE(b->held) << c.control;
    }
    // The control table's axes and buttons are declared, so the dump and recordings name them.
    for (const char* name : {"Horizontal", "Vertical", "HorizontalFreeLook", "VerticalFreeLook", "Jump", "Next"}) {
        bool declared = false;
        for (const auto& c : w.world.input().controls()) declared = declared || c.name == name;
        EXPECT_TRUE(declared) << name;
    }
}

TEST(SharedContent, BindingTableMatchesTheReadme) {
    SharedWorld w;
    const std::string md = w.input.bindings().markdown();
    const std::string rows[] = {
        "| Vertical | W (+1), S (-1) | LeftY (inverted) |",
        "| Horizontal | A (-1), D (+1) | LeftX |",
        "| HorizontalFreeLook | - | RightX |",
        "| Jump | Space | A |",
        "| Attack | F | X |",
        "| Kick | R | B |",
        "| Weapon | Q | LeftShoulder |",
        "| WeaponLuk | B | RightShoulder |",
        "| weaponShuriken | T | RightTrigger (+) |",
        "| Climb | C | Y |",
        "| PushButton | X | LeftTrigger (+) |",
        "| Next | Return | Back |",
        "| key Escape | - | Start |",
    };
    // Rows are matched as substrings, so their order and extra rows in the table do not matter,
    // but the spacing and signs within a row do. A failure prints the whole table.
    for (const std::string& row : rows) EXPECT_NE(md.find(row), std::string::npos) << row << "\n" << md;
}

TEST(SharedContent, MissingBindingsAreLoggedNotFatal) {
    nt::WorldConfig config = nt::testkit::quiet_config();
    // Declared before the world so that it is destroyed after it; the content folder then lasts as
    // long as the world that reads it.
    nt::testkit::TempDir dir("no-bindings");
    config.content_dir = dir.path();
    nt::World world(config);
    auto& input = world.add_subsystem<nt::InputSystem>(world);
    install_game_content(world);
    EXPECT_TRUE(input.bindings().bindings().empty());
    EXPECT_TRUE(world.log().contains("No key or gamepad bindings"));
}

// Counts the drawing calls and keeps the box they reach.
class BoundsPainter : public nt::Painter {
public:
    int calls = 0;
    // The box starts inside out, so the first point reached replaces both corners. If nothing is
    // drawn, hi stays below lo.
    nt::Vec2 lo{1e9f}, hi{-1e9f};
    // Both corners go through reach, so a rectangle adds two to calls.
    void fill_rect(nt::Vec2 a, nt::Vec2 b, nt::Color, float) override { reach(a), reach(b); }
    void stroke_rect(nt::Vec2 a, nt::Vec2 b, nt::Color, float, float) override { reach(a), reach(b); }
    // A circle is measured by two opposite corners of its bounding square: centre (130, 130) with
    // radius 10 reaches (120, 120) and (140, 140).
    void fill_circle(nt::Vec2 c, float r, nt::Color) override { reach(c - nt::Vec2(r)), reach(c + nt::Vec2(r)); }
    void stroke_circle(nt::Vec2 c, float r, nt::Color, float) override { reach(c - nt::Vec2(r)), reach(c + nt::Vec2(r)); }
    void fill_convex(const nt::Vec2* p, int n, nt::Color) override { for (int i = 0; i < n; ++i) reach(p[i]); }
    void stroke_path(const nt::Vec2* p, int n, nt::Color, float, bool) override { for (int i = 0; i < n; ++i) reach(p[i]); }
    // Text leaves the box and the count untouched, so an icon has to be made of shapes to pass.
    void text(nt::Vec2, std::string_view, float, nt::Color, bool) override {}
    float measure_text(std::string_view, float, bool) override { return 0; }
    void push_clip(nt::Vec2, nt::Vec2) override {}
    void pop_clip() override {}

private:
    // Grows the box to include p, component by component. The counter rises per point, not per
    // drawing call: a three-point path adds three.
    void reach(nt::Vec2 p) {
        ++calls;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

TEST(SharedContent, IconsDrawInsideTheirBoxAtAnyTurn) {
    SharedWorld w;
    for (const char* name : {"Sword", "Bow", "Shuriken", "Fist", "Kick", "Jump", "Climb", "Hand"}) {
        for (float turn : {0.0f, 90.0f, 200.0f}) {
            // A new painter per turn keeps the box of one rotation from widening the next.
            BoundsPainter p;
            nt::ShapeStyle style;
            style.color = nt::Color{1, 1, 1, 1};
            style.rotation = turn;
            ASSERT_TRUE(nt::draw_shape(p, w.ui.shapes(), nt::hash_name(name), nt::Vec2(100, 100), nt::Vec2(160, 160), style))
                << name;
            // More than two points means a single rectangle or circle is not enough to pass.
            EXPECT_GT(p.calls, 2) << name;
            // The unit box of icon space, turned, stays within the box's circumcircle.
            EXPECT_GT(p.lo.x, 100 - 13.0f) << name << " " << turn;
            // The box is 60 wide with its centre at 130, so its half diagonal is 30 * 1.414 =
            // 42.4. A turned corner can therefore pass the edge by 42.4 - 30 = 12.4, which the
            // margin of 13 covers.
            EXPECT_GT(p.lo.y, 100 - 13.0f) << name << " " << turn;
            EXPECT_LT(p.hi.x, 160 + 13.0f) << name << " " << turn;
            EXPECT_LT(p.hi.y, 160 + 13.0f) << name << " " << turn;
            EXPECT_GT(p.hi.x - p.lo.x, 20.0f) << name; // and fills a good part of it
        }
    }
}

} // namespace
} // namespace game
