// The game's on-screen controls: the layout of content/controls/phone.json, as the engine builds
// it and as the scene generator writes it into the hero's scenes.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/data/component_registry.h"
#include "engine/data/content.h"
#include "engine/input/input_components.h"
#include "engine/input/touch_control.h"
#include "engine/input/touch_joystick.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/ui_components.h"
#include "game/register_game.h"
#include "tests/testkit/testkit.h"
#include "tests/ui/ui_fixture.h"

namespace game {
namespace {

using nlohmann::json;

nt::ControlLayout phone_layout() {
    nt::ControlLayout layout;
    std::string error;
    EXPECT_TRUE(nt::load_control_layout(std::string(NT_SOURCE_DIR) + "/content/controls/phone.json", layout, error))
        << error;
    return layout;
}

TEST(SharedControls, PhoneLayoutReachesEveryShownControl) {
    nt::uitest::UiWorld w;
    install_game_content(w.world);
    w.canvas.set_active(false);
    nt::build_controls(w.world, phone_layout());
    w.frame();
    const char* shown[] = {"Up", "Down", "Left", "Right", "Jump", "Attack", "Kick", "Weapon", "WeaponLuk",
                           "weaponShuriken", "Climb", "PushButton"};
    for (const char* name : shown) {
        EXPECT_TRUE(nt::control_visible(w.world, name)) << name;
        nt::TouchControl* control = nullptr;
        for (nt::Widget* wd : w.ui.widgets())
            if (auto* t = dynamic_cast<nt::TouchControl*>(wd); t && t->control == name) control = t;
        ASSERT_NE(control, nullptr) << name;
        const nt::Vec2 c = (control->layout().screen_min() + control->layout().screen_max()) * 0.5f;
        EXPECT_EQ(w.ui.widget_at(c), control) << name << " is covered by another control";
        w.fingers.down(0, c);
        w.frame();
        EXPECT_TRUE(w.world.input().button_pressed(nt::hash_name(name))) << name;
        w.fingers.up(0, c);
        w.frame();
    }
    for (const char* name : {"Next", "weaponShurikenTutorial"}) EXPECT_FALSE(nt::control_visible(w.world, name)) << name;
    // The joystick writes the movement axes.
    nt::TouchJoystick* stick = nullptr;
    for (nt::Widget* wd : w.ui.widgets())
        if (auto* j = dynamic_cast<nt::TouchJoystick*>(wd)) stick = j;
    ASSERT_NE(stick, nullptr);
    const nt::Vec2 c = (stick->layout().screen_min() + stick->layout().screen_max()) * 0.5f;
    w.fingers.down(0, c + nt::Vec2(0, -20));
    w.frame();
    EXPECT_GT(w.world.input().axis("Vertical"), 0.2f);
    // Every icon of the layout is one the game draws: nothing was reported missing.
    nt::uitest::RecordingPainter painter;
    w.ui.paint(painter);
    EXPECT_FALSE(w.world.log().contains("no icon")) << w.world.log().recent().back();
}

void drop_ids(json& o) {
    o.erase("id");
    if (auto it = o.find("children"); it != o.end())
        for (json& c : *it) drop_ids(c);
}

// The scenes hold the controls as objects; they must be what the engine builds from the layout.
TEST(SharedControls, HeroScenesCarryThePhoneLayout) {
    nt::ComponentRegistry registry;
    nt::register_ui_components(registry);
    nt::register_input_components(registry);
    nt::Content content(registry, nt::testkit::quiet_config().content_dir);
    nt::World world(nt::testkit::quiet_config());
    json built = content.describe(nt::build_controls(world, phone_layout()));
    drop_ids(built);
    for (const char* scene : {"gym", "1_les", "5_zimni hrad", "0_Combat tutorial"}) {
        const json* file = content.read(content.file_for("scenes", scene), world.log());
        ASSERT_NE(file, nullptr) << scene;
        const json* controls = nullptr;
        for (const json& o : (*file)["objects"])
            if (o.value("name", "") == "VirtualControls") controls = &o;
        ASSERT_NE(controls, nullptr) << scene;
        json copy = *controls;
        if (std::string(scene) != "gym") // the worlds switch the operate button off until the hero needs it
            for (json& c : copy["children"])
                if (c["name"] == "PushButton") c.erase("active");
        const std::vector<nt::Object*> made = content.instantiate(world, json::array({copy}), scene);
        ASSERT_EQ(made.size(), 1u) << scene;
        json in_scene = content.describe(*made[0]);
        drop_ids(in_scene);
        EXPECT_EQ(in_scene, built) << scene << "\nscene: " << in_scene.dump() << "\nbuilt: " << built.dump();
    }
}

} // namespace
} // namespace game

namespace game {
namespace {

// Replays name controls from the game's table; every control the layout or the bindings drive
// is in it, so a recording of them replays.
TEST(SharedControls, TheControlTableNamesEveryBoundControl) {
    const auto table = game_control_names();
    auto in_table = [&](const std::string& name) {
        return std::find(table.begin(), table.end(), name) != table.end();
    };
    const json bindings = json::parse(nt::testkit::read_file(std::string(NT_SOURCE_DIR) + "/content/bindings.json"));
    for (const json& b : bindings["bindings"])
        for (const char* target : {"button", "axis"})
            if (b.contains(target)) EXPECT_TRUE(in_table(b[target].get<std::string>())) << b.dump();
    // Buttons and pads drive the control they name (or their own name); the joystick drives the axes.
    const auto layout = phone_layout();
    std::vector<const nt::ControlSpec*> specs;
    for (const nt::ControlSpec& c : layout.controls) specs.push_back(&c);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const nt::ControlSpec& c = *specs[i];
        for (const nt::ControlSpec& k : c.children) specs.push_back(&k);
        if (c.kind == nt::ControlSpec::Kind::Button || c.kind == nt::ControlSpec::Kind::Pad)
            EXPECT_TRUE(in_table(c.control.empty() ? c.name : c.control)) << c.name;
    }
    EXPECT_TRUE(in_table("Horizontal") && in_table("Vertical"));
    EXPECT_FALSE(in_table("Jmup"));
}

} // namespace
} // namespace game
