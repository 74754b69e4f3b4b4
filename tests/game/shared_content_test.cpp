// The content the game installs into the engine: its application id and the key and gamepad
// bindings of content/bindings.json.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/services/services.h"
#include "game/register_game.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Checks the application id and the input bindings that install_game_content puts into a world.
// The fixture adds the input and services subsystems before its constructor body installs the
// content, and member order guarantees that the world is there first. The tests then press one key
// at a time in a device snapshot, compare the table's markdown dump, or install from a folder
// without bindings.
struct SharedWorld {
    nt::World world{nt::testkit::quiet_config()};
    nt::InputSystem& input = world.add_subsystem<nt::InputSystem>(world);
    nt::Services& services = world.add_subsystem<nt::Services>(world);
    SharedWorld() { install_game_content(world); }
};

// Looks for the entry whose hashed name and source both match, so a gamepad entry cannot stand in
// for the keyboard one. It returns a pointer into out, or null when nothing matches.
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
    // The same key may appear under two controls, as T does, and then both must be held by one
    // press.
    const Case cases[] = {
        {nt::Key::Space, "Jump"}, {nt::Key::F, "Attack"}, {nt::Key::R, "Kick"},
        {nt::Key::Q, "Weapon"}, {nt::Key::B, "WeaponLuk"}, {nt::Key::T, "weaponShuriken"},
        {nt::Key::T, "weaponShurikenTutorial"}, {nt::Key::C, "Climb"}, {nt::Key::X, "PushButton"},
        {nt::Key::Return, "Next"}, {nt::Key::Up, "Up"}, {nt::Key::Down, "Down"},
        {nt::Key::Left, "Left"}, {nt::Key::Right, "Right"},
    };
    nt::BindingOutput out;
    for (const Case& c : cases) {
        // Made anew for each case, so the key set below is the one key held down.
        nt::DeviceSnapshot d;
        // The key's enum value serves as its index into the snapshot's key array.
        d.keys[static_cast<std::size_t>(c.key)] = true;
        table.evaluate(d, out);
        const auto* b = button(out, c.control, nt::InputSource::Keyboard);
        // Stops the test here on null, before b is dereferenced.
        ASSERT_NE(b, nullptr) << c.control;
        EXPECT_TRUE(b->held) << c.control;
    }
    // The control table's axes and buttons are declared, so the dump and recordings name them.
    for (const char* name : {"Horizontal", "Vertical", "HorizontalFreeLook", "VerticalFreeLook", "Jump", "Next"}) {
        // Stays true once any declared control has the name, whatever its position in the list.
        bool declared = false;
        for (const auto& c : w.world.input().controls()) declared = declared || c.name == name;
        EXPECT_TRUE(declared) << name;
    }
}

TEST(SharedContent, BindingTableMatchesTheReadme) {
    SharedWorld w;
    const std::string md = w.input.bindings().markdown();
    // The sign after a key is the value it gives the axis: W pushes Vertical to +1 and S to -1. A
    // dash marks a side with no binding.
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
    // Searches for each row as exact text anywhere in the dump, so new rows may be added freely,
    // while a changed binding or spacing fails.
    for (const std::string& row : rows) EXPECT_NE(md.find(row), std::string::npos) << row << "\n" << md;
}

TEST(SharedContent, MissingBindingsAreLoggedNotFatal) {
    nt::WorldConfig config = nt::testkit::quiet_config();
    nt::testkit::TempDir dir("no-bindings");
    // Has to be set before the world is constructed from this config.
    config.content_dir = dir.path();
    nt::World world(config);
    auto& input = world.add_subsystem<nt::InputSystem>(world);
    install_game_content(world);
    // Installing must return normally and leave an empty table; the log line checked next is the
    // one sign of the absent file.
    EXPECT_TRUE(input.bindings().bindings().empty());
    EXPECT_TRUE(world.log().contains("No key or gamepad bindings"));
}

} // namespace
} // namespace game
