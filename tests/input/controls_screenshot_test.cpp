// On-screen controls drawn over a 3D view in a real window (Xvfb when no display is set):
// saved as input-controls.png in the build folder and checked where the controls are.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_button.h"
#include "engine/input/touch_joystick.h"
#include "engine/input/virtual_controls.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/procedural_texture.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_scaler.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget_rect.h"
#include "tests/testkit/display.h"
#include "tests/testkit/testkit.h"
#include "tests/ui/ui_fixture.h"

namespace nt {
namespace {

// The image is stored row by row with four bytes a pixel, so at width 1280 the point (10.7, 2) is
// cut to x = 10 and starts at byte (2 * 1280 + 10) * 4 = 10280. Alpha is dropped and the colours
// are scaled to 0..1. The point must lie inside the image, as nothing is clamped.
Vec3 pixel(const std::vector<std::uint8_t>& rgba, int width, Vec2 at) {
    const auto x = static_cast<std::size_t>(at.x), y = static_cast<std::size_t>(at.y);
    const std::uint8_t* p = &rgba[(y * static_cast<std::size_t>(width) + x) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
}

// Only meaningful once a step has laid the widgets out.
Vec2 center_of(const Widget& w) { return (w.layout().screen_min() + w.layout().screen_max()) * 0.5f; }

TEST(InputScreenshot, PhoneControlsOverTheScene) {
    NT_NEEDS_DISPLAY();
    WorldConfig wc = testkit::quiet_config();
    // The quiet configuration is switched to a real window here, because the test reads back drawn
    // pixels.
    wc.headless = false;
    World world(wc);
    RenderConfig rc;
    rc.vsync = false;
    auto& render = world.add_subsystem<RenderSystem>(world, rc);
    ASSERT_TRUE(render.window_open());
    // Added after the render system, so the window is already open and the input system is
    // expected to read real devices.
    auto& input = world.add_subsystem<InputSystem>(world);
    EXPECT_TRUE(input.reads_devices());
    auto& fingers = world.add_subsystem<uitest::FingerScript>();
    auto& ui = world.add_subsystem<UiSystem>(world);

    // A small lit level.
    world.create_object("environment").add<Environment>();
    Object& sun = world.create_object("sun");
    sun.transform().set_euler_angles(Vec3(50, -30, 0));
    auto& light = sun.add<Light>();
    light.kind = Light::Kind::Directional;
    light.intensity = 1.3f;
    light.shadows = true;
    // Returns the model so that a caller can adjust one more field, such as the ground's texture
    // scale or the hero's shape. The world's object keeps ownership.
    auto box = [&](const char* name, Vec3 pos, Vec3 size, Color color, TextureKind tex) {
        Object& o = world.create_object(name);
        o.transform().set_position(pos);
        auto& m = o.add<Model>();
        m.size = size;
        m.color = color;
        m.texture = tex;
        return &m;
    };
    // The ground is 1 thick and centred at -0.5, so its top is at height 0. The crate (1.5 high,
    // centred at 0.75) and the hero (2 high, centred at 1) stand exactly on it.
    box("ground", Vec3(0, -0.5f, 0), Vec3(80, 1, 80), {1, 1, 1, 1}, TextureKind::Ground)->texture_scale = 0.25f;
    box("wall", Vec3(-5, 1.5f, 8), Vec3(8, 4, 1), {1, 1, 1, 1}, TextureKind::Stone);
    box("crate", Vec3(2.5f, 0.75f, 3), Vec3(1.5f), {1, 1, 1, 1}, TextureKind::Wood);
    box("hero", Vec3(0, 1, 0), Vec3(0.8f, 2, 0.8f), {0.15f, 0.15f, 0.18f, 1}, TextureKind::None)->shape = Model::Shape::Capsule;
    Object& cam = world.create_object("main camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position(Vec3(0, 3.5f, -6));
    cam.transform().look_at(Vec3(0, 1.2f, 3));
    cam.add<Camera>().field_of_view = 60;

    // A joystick and a button, and a HUD label above them.
    ControlLayout layout;
    std::string error;
    // Offsets count from the anchor with y pointing up, so Attack sits 105 in from the right edge
    // and 100 above the bottom. An entry without a "kind" becomes a button.
    ASSERT_TRUE(parse_control_layout(nlohmann::json::parse(R"({"name": "Controls", "sort_order": -10, "controls": [
        {"name": "Look", "kind": "pad", "anchor_min": [0.35, 0], "anchor_max": [1, 1], "at": [0, -30], "size": [-20, -80]},
        {"name": "Ring", "kind": "group", "anchor": [0, 0], "at": [150, 145], "size": 250, "children": [
            {"name": "Joystick", "kind": "joystick", "size": 130},
            {"name": "Up", "at": [0, 97], "size": 56, "round": false, "icon": "Arrow", "icon_rotation": 90}]},
        {"name": "Attack", "anchor": [1, 0], "at": [-105, 100], "size": 118, "icon": "Star"},
        {"name": "Pause", "anchor": [1, 0], "at": [-245, 62], "size": 84, "icon": "Pause"}]})"),
                                     layout, error))
        << error;
    Object& controls = build_controls(world, layout);
    Object& hud = world.create_object("HUD");
    hud.add<Canvas>();
    hud.add<ScreenScaler>().reference_resolution = Vec2(960, 540);
    Object& coins = world.create_object("CoinText", &hud.transform());
    coins.add<WidgetRect>().pin(Vec2(0, 1), Vec2(130, -30), Vec2(240, 40));
    auto& label = coins.add<Label>();
    label.text = "<b>Coins:</b> <color=yellow>120</color>";
    label.font_size = 24;
    label.shadow = true;
    (void)controls;

    // The first step gives the widgets their screen rectangles, which the finger positions below
    // are computed from.
    world.step(1.0f / 60.0f);
    TouchJoystick* stick = nullptr;
    TouchButton* attack = nullptr;
    for (Widget* w : ui.widgets()) {
        if (auto* j = dynamic_cast<TouchJoystick*>(w)) stick = j;
        if (auto* b = dynamic_cast<TouchButton*>(w); b && b->control == "Attack") attack = b;
    }
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(attack, nullptr);
    // A thumb pushes the joystick up and to the right, another holds attack.
    const Vec2 stick_c = center_of(*stick);
    // The finger rests on the centre for one step before it moves, so the joystick has taken hold
    // of it when the push comes.
    fingers.down(1, stick_c);
    world.step(1.0f / 60.0f);
    // Screen y grows downwards, so -40 is a push up and must come out as a positive Vertical.
    fingers.move(1, stick_c + Vec2(40, -40));
    // A second finger id keeps both touches down together, so neither control may let go when the
    // other is pressed.
    fingers.down(2, center_of(*attack));
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    EXPECT_GT(world.input().axis("Horizontal"), 0.3f);
    EXPECT_GT(world.input().axis("Vertical"), 0.3f);
    EXPECT_TRUE(world.input().button("Attack").held);

    const std::string path = std::string(NT_BINARY_DIR) + "/input-controls.png";
    // Removes the picture of an earlier run, so that a file found afterwards is from this one.
    std::filesystem::remove(path);
    ASSERT_TRUE(render.save_screenshot(path));
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(render.read_last_frame(rgba, width, height));
    ASSERT_EQ(width, 1280);

    // The joystick's yellow rim, left of centre at the ring's radius.
    const Vec2 lo = stick->layout().screen_min(), hi = stick->layout().screen_max();
    const float r = (hi.x - lo.x) * 0.5f;
    // Samples 3 pixels inside the left edge of the joystick's rectangle, the side facing away from
    // the push to the upper right.
    const Vec3 rim = pixel(rgba, width, stick_c + Vec2(-r + 3, 0));
    EXPECT_GT(rim.r, 0.6f);
    // Yellow has much more red than blue. A white or grey pixel could pass the brightness check
    // above but not this one.
    EXPECT_GT(rim.r, rim.b + 0.25f);
    // The held attack button is lit up (white wash over the scene).
    const Vec2 attack_c = center_of(*attack);
    // The sample is 80 percent of the way from the centre to the bottom edge, still on the button
    // but away from the icon in its middle.
    const Vec3 held = pixel(rgba, width, attack_c + Vec2(0, (attack->layout().screen_max().y - attack_c.y) * 0.8f));
    // The three channels must average more than 0.4.
    EXPECT_GT(held.r + held.g + held.b, 1.2f);
}

} // namespace
} // namespace nt
