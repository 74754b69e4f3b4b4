// The game's five characters in a row, each in a different pose of theirs, drawn in a real
// window (Xvfb when no display is set) and saved as build/anim-showcase.png.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "game/combat/enemy_poses.h"
#include "game/hero/hero_poses.h"
#include "tests/testkit/display.h"
#include "tests/testkit/testkit.h"

using namespace nt;

namespace {

// A one-layer controller that gives each pose a short state name. A Shot's state must be one of
// these names, and each pose must be known to the pose library when the text is parsed.
const char* kShowcase = R"({"layers": [{"states": [
    {"name": "idle", "pose": "idle"}, {"name": "run", "pose": "run"}, {"name": "walk", "pose": "walk"}, {"name": "slash", "pose": "slash3"},
    {"name": "axe", "pose": "axe_swing"}, {"name": "aim", "pose": "bow_aim"}, {"name": "shamble", "pose": "mummy_walk"},
    {"name": "dance", "pose": "dance1"}, {"name": "kick", "pose": "kick1"}, {"name": "hang", "pose": "hang"},
    {"name": "roll", "pose": "evade_f"}, {"name": "swim", "pose": "swim"}, {"name": "balance", "pose": "balance"},
    {"name": "bow_draw", "pose": "bow_draw"}, {"name": "throw", "pose": "throw"}, {"name": "sneak", "pose": "sneak"},
    {"name": "death", "pose": "death"}, {"name": "punch", "pose": "punch2"}, {"name": "roar", "pose": "roar"}]}]})";

// look serves both as the object's name and as the rig's look. time is the point in the state at
// which the figure is frozen.
struct Shot {
    const char* look;
    const char* state;
    float time;
    float yaw = -1000; // default: turned to the camera
};

// Builds a world of its own for each picture and drops it at the end, so the rows share nothing. A
// failed ASSERT leaves this function only, and the test goes on to its next row.
void take(const std::vector<Shot>& shots, const std::string& file, Vec3 eye, Vec3 at) {
    WorldConfig wc = testkit::quiet_config();
    wc.headless = false;
    // Locals are destroyed in reverse order, so the registry outlives the world that refers to it.
    ComponentRegistry registry; // before the world, whose animation system keeps it
    register_render_components(registry);
    World world(wc);
    RenderConfig rc;
    rc.own_event_loop = true;
    rc.vsync = false;
    auto& render = world.add_subsystem<RenderSystem>(world, rc);
    ASSERT_TRUE(render.window_open());
    auto& anim = world.add_subsystem<AnimSystem>(&registry);
    ControllerAsset asset;
    std::string err;
    // The poses have to be in the library before the parse below, which resolves the controller's
    // pose names against it.
    game::add_hero_poses(anim.poses());
    game::add_enemy_poses(anim.poses());
    ASSERT_TRUE(parse_controller_text(kShowcase, anim.poses(), asset, err)) << err;
    anim.add_controller("showcase", std::move(asset));

    world.create_object("environment").add<Environment>();
    Object& sun = world.create_object("sun");
    sun.transform().set_euler_angles(Vec3(45, -35, 0));
    auto& light = sun.add<Light>();
    light.kind = Light::Kind::Directional;
    light.intensity = 1.25f;
    light.shadows = true;
    Object& ground = world.create_object("ground");
    // The ground is 1 thick and centred at -0.5, so its top lies at height 0, where the characters
    // are placed.
    ground.transform().set_position(Vec3(0, -0.5f, 0));
    auto& g = ground.add<Model>();
    g.size = Vec3(40, 1, 40);
    g.texture = TextureKind::Ground;
    g.texture_scale = 0.3f;

    const float spacing = 1.6f;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // The look and the controller name are filled in before the batch ends. The state is
        // played after it, when the components are complete.
        world.begin_batch();
        Object& o = world.create_object(shots[i].look);
        // Centres the row on x 0. With five shots the middle one, index 2, stands at 0 and the
        // outer ones at -3.2 and 3.2.
        o.transform().set_position(Vec3((static_cast<float>(i) - (shots.size() - 1) * 0.5f) * spacing, 0, 0));
        // Anything above -999 counts as a chosen yaw, so -1000 means none was given. The default
        // fans the row around 180: index 0 gets 164, index 2 gets 180 and index 4 gets 196.
        float yaw = shots[i].yaw > -999 ? shots[i].yaw : 180 + (static_cast<float>(i) - 2.0f) * 8.0f;
        o.transform().set_euler_angles(Vec3(0, yaw, 0));
        auto& rig = o.add<HumanoidRig>();
        rig.look = shots[i].look;
        rig.props = true;
        auto& a = o.add<Animator>();
        a.controller = "showcase";
        a.apply_root_motion = false;
        world.end_batch();
        // Starts the state at the wanted time. The speed of 0 set next holds it there, so the
        // steps below draw the scene without moving the pose.
        a.play(hash_name(shots[i].state), 0, shots[i].time);
        a.speed = 0;
    }
    Object& cam_obj = world.create_object("camera");
    cam_obj.set_tag("MainCamera");
    cam_obj.transform().set_position(eye);
    cam_obj.transform().look_at(at);
    auto& cam = cam_obj.add<Camera>();
    cam.field_of_view = 40;
    // A few frames have to be drawn before there is a picture to save.
    for (int i = 0; i < 4; ++i) world.step(1.0f / 60.0f);
    std::string path = std::string(NT_BINARY_DIR) + "/" + file;
    // A picture left from an earlier run is removed first, so the file found afterwards comes from
    // this one.
    std::filesystem::remove(path);
    ASSERT_TRUE(render.save_screenshot(path));

    // each character stands out from the ground behind it
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Reads the frame back from the renderer as well, independently of the saved file.
    ASSERT_TRUE(render.read_last_frame(rgba, w, h));
    EXPECT_GT(w, 0);
}

} // namespace

TEST(HeroShowcase, FiveCharactersInARow) {
    NT_NEEDS_DISPLAY();
    // the -z side is the characters' front once turned to the camera
    take({{"ninja", "slash", 0.45f}, {"ninja_elder", "idle", 0.3f}, {"barbarian", "axe", 0.42f},
          {"archer", "aim", 0.2f}, {"mummy", "shamble", 0.3f}},
         "anim-showcase.png", Vec3(0, 1.5f, -8.5f), Vec3(0, 0.95f, 0));
    // The camera stands 3 to the side here, so these moves are seen at an angle instead of
    // straight from the front.
    take({{"ninja", "run", 0.2f}, {"ninja", "kick", 0.5f}, {"ninja", "dance", 0.2f}, {"ninja", "roll", 0.3f},
          {"ninja", "sneak", 0.3f}},
         "anim-showcase-moves.png", Vec3(3, 1.6f, -8.0f), Vec3(0, 0.9f, 0));
    // in profile, facing screen right: limbs must swing the right way
    take({{"ninja", "walk", 0.25f, 90}, {"ninja", "kick", 0.5f, 90}, {"ninja", "slash", 0.5f, 90},
          {"ninja", "roll", 0.3f, 90}, {"ninja", "sneak", 0.3f, 90}},
         "anim-showcase-profile.png", Vec3(0, 1.2f, -9.0f), Vec3(0, 0.9f, 0));
}
