// A real window under X (Xvfb when no display is set): a small lit scene is drawn, saved as a
// PNG and checked for colour, light and shadow, glow and the overlay drawers.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb/stb_image.h>

#include "engine/core/world.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/desaturation_effect.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch_root.h"
#include "engine/render/terrain.h"
#include "engine/render/water_surface.h"
#include "engine/render/procedural_texture.h"
#include "tests/testkit/display.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// A frame read back as four bytes a pixel, rows from the top, matching the screen coordinates that
// world_to_screen gives. Lookups need a non-empty picture, because the clamp has no valid range
// for a width or height of 0.
struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    Vec3 at(int x, int y) const {
        // Positions outside the picture read the nearest edge pixel, so a patch near the border
        // stays in the buffer but counts edge pixels more than once.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        // Row by row, four bytes each: in a picture 1280 wide, x 2 and y 1 start at byte (1 * 1280
        // + 2) * 4 = 5128.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // Mean over a small square, robust against texture detail.
    Vec3 around(const Vec3& screen, int r = 4) const {
        // A radius of 4 averages 9 * 9 = 81 pixels. The z of the screen point is ignored, so
        // callers must make sure the point lies in front of the camera.
        Vec3 sum(0.0f);
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                sum += at(static_cast<int>(screen.x) + dx, static_cast<int>(screen.y) + dy);
                ++n;
            }
        return sum / static_cast<float>(n);
    }
};

// The Rec. 709 weights, which add up to 1, so white gives 1. They are applied to the stored
// picture values as they are, which is enough for comparing patches with each other.
float luminance(const Vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The world is made by open() and not with the fixture, so each test can check for a display first
// and pass its own configuration. The render pointer belongs to that world and is null until
// open() has run.
struct RenderWindow : testing::Test {
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;

    void open(RenderConfig config = {}) {
        WorldConfig wc = testkit::quiet_config();
        wc.headless = false;
        world = std::make_unique<World>(wc);
        config.own_event_loop = true;
        // Stepping must not wait for the screen's refresh.
        config.vsync = false;
        render = &world->add_subsystem<RenderSystem>(*world, config);
        // The last log line is added to the message, as it is the likeliest place to find why the
        // window did not open.
        ASSERT_TRUE(render->window_open()) << "no window: " << (world->log().recent().empty() ? "" : world->log().recent().back());
    }

    Model& box(const std::string& name, const Vec3& pos, const Vec3& size, Color color, TextureKind tex = TextureKind::None,
               Transform* parent = nullptr) {
        Object& o = world->create_object(name, parent);
        o.transform().set_position(pos);
        auto& m = o.add<Model>();
        m.size = size;
        m.color = color;
        m.texture = tex;
        return m;
    }

    // A ground, a few boxes and shapes, a sun with shadows, a torch, sky and fog.
    Camera& build_scene() {
        Object& env_obj = world->create_object("environment");
        env_obj.add<Environment>();

        Object& sun = world->create_object("sun");
        // The shadow check in the screenshot test works out where the tower's shadow falls from
        // this direction, so the angles and that check belong together.
        sun.transform().set_euler_angles(Vec3(50, -30, 0));
        auto& sl = sun.add<Light>();
        sl.kind = Light::Kind::Directional;
        sl.color = {1.0f, 0.95f, 0.85f, 1};
        sl.intensity = 1.3f;
        sl.shadows = true;

        Object& level = world->create_object("level");
        // Centred at -0.5 and 1 thick, so the walking surface is at y 0, the height the shadow
        // check projects onto.
        Model& ground = box("ground", Vec3(0, -0.5f, 0), Vec3(80, 1, 80), {1, 1, 1, 1}, TextureKind::Ground, &level.transform());
        ground.texture_scale = 0.25f;
        box("wall", Vec3(-5, 1.5f, 8), Vec3(8, 4, 1), {1, 1, 1, 1}, TextureKind::Stone, &level.transform()).texture_scale = 0.5f;
        box("crate", Vec3(2.5f, 0.75f, 3), Vec3(1.5f, 1.5f, 1.5f), {1, 1, 1, 1}, TextureKind::Wood, &level.transform());
        box("tower", Vec3(6, 3, 9), Vec3(2, 6, 2), {0.8f, 0.3f, 0.25f, 1}, TextureKind::None, &level.transform());
        // Added after the four boxes below the level object, so they are there to be merged when
        // the root starts. The shapes that follow have no such parent and are drawn unmerged.
        level.add<StaticBatchRoot>();

        Model& ball = box("ball", Vec3(-1.5f, 1, 1), Vec3(2), {0.2f, 0.45f, 0.9f, 1});
        ball.shape = Model::Shape::Sphere;
        ball.smoothness = 0.7f;
        Model& pillar = box("pillar", Vec3(-4, 1.5f, 2), Vec3(1, 3, 1), {0.9f, 0.85f, 0.7f, 1}, TextureKind::Stone);
        pillar.shape = Model::Shape::Cylinder;
        Model& hero = box("hero", Vec3(0.5f, 1, -1), Vec3(0.8f, 2, 0.8f), {0.15f, 0.15f, 0.18f, 1});
        hero.shape = Model::Shape::Capsule;
        Model& arrow = box("red arrow", Vec3(3, 1.6f, -1.5f), Vec3(0.15f, 0.15f, 1.4f), {1, 0.2f, 0.6f, 1});
        // Emission above 1 is what gives bloom something to spread; the arrow is the glow target
        // in two tests.
        arrow.emission = {2, 0, 2, 1};
        arrow.cast_shadows = false;
        Model& snow = box("snow", Vec3(-8, 0.4f, -2), Vec3(3, 0.8f, 3), {1, 1, 1, 1}, TextureKind::Snow);
        snow.shape = Model::Shape::Sphere;

        Object& pool = world->create_object("pool");
        pool.transform().set_position(Vec3(7, 0.15f, -3));
        pool.add<WaterSurface>().size = Vec2(6, 5);

        Object& torch = world->create_object("torch");
        // One unit in front of the wall, whose near face is at 8 - 0.5 = 7.5, so the torch has a
        // surface to light.
        torch.transform().set_position(Vec3(-3, 1.5f, 6.5f));
        auto& tl = torch.add<Light>();
        tl.kind = Light::Kind::Point;
        tl.color = {1, 0.6f, 0.25f, 1};
        tl.intensity = 3;
        tl.range = 6;

        Object& cam_obj = world->create_object("main camera");
        cam_obj.set_tag("MainCamera");
        cam_obj.transform().set_position(Vec3(0, 5, -12));
        cam_obj.transform().look_at(Vec3(0, 1, 3));
        auto& cam = cam_obj.add<Camera>();
        cam.field_of_view = 60;
        cam.far_clip = 150;
        cam_obj.add<BloomEffect>();
        return cam;
    }

    // Returns the frame drawn last, so a scene change shows only after frames() has run.
    Picture grab() {
        Picture p;
        EXPECT_TRUE(render->read_last_frame(p.rgba, p.width, p.height));
        return p;
    }

    void TearDown() override {
        // A skipped test never opened a world, hence the second condition. The log is printed here
        // because the world is still alive at this point.
        if (HasFailure() && world)
            for (const auto& line : world->log().recent()) std::fprintf(stderr, "log: %s\n", line.c_str());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
    }
};

TEST_F(RenderWindow, ScreenshotShowsALitShadowedSceneWithGlowAndOverlay) {
    NT_NEEDS_DISPLAY();
    RenderConfig config;
    config.title = "Render test";
    open(config);
    Camera& cam = build_scene();
    EXPECT_STREQ(SDL_GetWindowTitle(render_backend::window(*render)), "Render test");
    ASSERT_NE(render_backend::font(*render, 24), nullptr);

    // An overlay drawer paints a marker in the top left corner, on top of the scene.
    int overlay_calls = 0;
    // The drawer keeps a reference to the local counter, which is sound only as long as no frame
    // runs after the test body ends. The foreground list is drawn above the other ImGui windows as
    // well as the scene.
    render->add_overlay([&](World&) {
        ++overlay_calls;
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(40, 40), IM_COL32(0, 255, 0, 255));
        ImGui::GetForegroundDrawList()->AddText(render_backend::font(*render, 32), 32, ImVec2(50, 8),
                                                IM_COL32(255, 255, 255, 255), "Ninja Trail");
    });
    frames(3);
    EXPECT_EQ(overlay_calls, 3);
    EXPECT_GT(render->stats().draw_calls, 3);
    EXPECT_GE(render->stats().batches, 1);
    EXPECT_LE(render->stats().draw_calls, 40); // instanced and batched, not one call per model

    const std::string path = std::string(NT_BINARY_DIR) + "/render-screenshot.png";
    // A picture left by an earlier run would otherwise let the load below succeed even if nothing
    // was written.
    std::filesystem::remove(path);
    ASSERT_TRUE(render->save_screenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    stbi_image_free(png);

    const Picture pic = grab();
    // Many distinct colours (quantised to 4 bits a channel).
    std::set<int> colours;
    for (int y = 0; y < pic.height; y += 3)
        for (int x = 0; x < pic.width; x += 3) {
            const Vec3 c = pic.at(x, y);
            // Each channel becomes 0 to 15 and gets its own four bits, so white is 15 << 8 | 15 <<
            // 4 | 15 = 4095. Without the rounding, slight shading alone would produce many
            // colours.
            colours.insert(static_cast<int>(c.r * 15) << 8 | static_cast<int>(c.g * 15) << 4 | static_cast<int>(c.b * 15));
        }
    EXPECT_GT(colours.size(), 150u);

    // The overlay marker.
    const Vec3 marker = pic.at(25, 25);
    EXPECT_GT(marker.g, 0.9f);
    EXPECT_LT(marker.r, 0.1f);

    // The sky at the top is bluish and brighter than the ground.
    const Vec3 sky = pic.around(Vec3(900, 20, 0));
    EXPECT_GT(sky.b, sky.r);

    // Ground in the tower's shadow is darker than open ground next to it.
    const Vec3 to_sun = -world->find_by_name("sun")->get<Light>()->direction();
    // A point on the tower's axis, 1 below its top at y 6, so the sun ray through it is certainly
    // blocked.
    const Vec3 top(6, 5.0f, 9);
    // Follows the sun ray down to the ground: the factor 5 / to_sun.y makes y exactly 5 - 5 = 0.
    // With the sun pitched at 50 degrees to_sun.y is about 0.77 and the factor about 6.5.
    const Vec3 shadowed = top - to_sun * (top.y / to_sun.y);
    const Vec3 lit = shadowed + Vec3(-4.5f, 0, -3.0f);
    const Vec3 ps = cam.world_to_screen(shadowed), pl = cam.world_to_screen(lit);
    // A point behind the camera would still give x and y, but they would mean nothing.
    ASSERT_GT(ps.z, 0.0f);
    const float shade = luminance(pic.around(ps)), bright = luminance(pic.around(pl));
    EXPECT_LT(shade, bright * 0.75f) << "shadow " << shade << " lit " << bright;

    // The glowing arrow is bright magenta.
    const Vec3 glow = pic.around(cam.world_to_screen(Vec3(3, 1.6f, -1.5f)), 1);
    EXPECT_GT(glow.r, 0.6f);
    EXPECT_GT(glow.b, 0.6f);
    EXPECT_LT(glow.g, glow.r);
}

TEST_F(RenderWindow, ImageEffectsAndCameraSwitching) {
    NT_NEEDS_DISPLAY();
    RenderConfig cfg;
    cfg.width = 640;
    cfg.height = 360;
    // Runs the drawing without multisampling, unlike the tests that keep the default.
    cfg.msaa_samples = 0;
    open(cfg);
    Camera& main = build_scene();
    // The baseline needs the same scene without glow, so the effect is switched off before the
    // first frame.
    main.object().get<BloomEffect>()->set_enabled(false);
    frames(2);
    const Picture plain = grab();

    // Bloom on: the glow spreads around the emissive arrow.
    main.object().get<BloomEffect>()->set_enabled(true);
    frames(2);
    const Picture bloomed = grab();
    const Vec3 arrow = main.world_to_screen(Vec3(3, 1.6f, -1.5f));
    // Screen y grows downwards, so this is 12 pixels above the arrow, where just the spread glow
    // can brighten the picture.
    const Vec3 beside = arrow + Vec3(0, -12, 0);
    EXPECT_GT(luminance(bloomed.around(beside, 2)), luminance(plain.around(beside, 2)) + 0.02f);

    // Desaturation: the blue ball turns grey.
    auto& grey = main.object().add<DesaturationEffect>();
    frames(2);
    const Picture washed = grab();
    const Vec3 ball = main.world_to_screen(Vec3(-1.5f, 1, 1));
    const Vec3 before = bloomed.around(ball, 2), after = washed.around(ball, 2);
    // Proves that the ball was clearly blue beforehand; without it a ball that was grey all along
    // would pass the next check.
    EXPECT_GT(before.b - before.r, 0.15f);
    EXPECT_LT(std::fabs(after.b - after.r), 0.03f);
    // Off again, so that the last comparison with the bloomed picture is fair.
    grey.set_enabled(false);

    // A second camera of higher depth takes over the picture; switching it off gives it back.
    Object& cut = world->create_object("cutscene camera");
    cut.transform().set_position(Vec3(0, 40, 0));
    cut.transform().set_euler_angles(Vec3(90, 0, 0));
    auto& cut_cam = cut.add<Camera>();
    // Just the depth decides who draws last; the camera has no MainCamera tag, so main_camera()
    // must go on naming the other one while this one fills the picture.
    cut_cam.depth = 1;
    cut_cam.clear = Camera::Clear::Color;
    cut_cam.background = {1, 0, 0, 1};
    cut_cam.orthographic = true;
    // The ground reaches 40 units from the centre, and the left edge of this wide view lies beyond
    // that, so the patch at x 3 shows the clear colour.
    cut_cam.orthographic_size = 60; // looks down at the whole ground, the red clear at the edges
    frames(2);
    const Picture top = grab();
    EXPECT_EQ(render->main_camera(), &main);
    const Vec3 edge = top.around(Vec3(3, 180, 0), 2);
    EXPECT_GT(edge.r, 0.8f);
    EXPECT_LT(edge.g, 0.2f);
    cut_cam.set_enabled(false);
    frames(2);
    const Picture back = grab();
    // Compared with the bloomed picture, not the plain one, since bloom is on again and
    // desaturation off.
    EXPECT_LT(std::fabs(luminance(back.around(ball, 2)) - luminance(bloomed.around(ball, 2))), 0.05f);
}

TEST_F(RenderWindow, TerrainAtDuskWithTorchesAndTheDeveloperOverlay) {
    NT_NEEDS_DISPLAY();
    open();
    Object& env_obj = world->create_object("environment");
    auto& env = env_obj.add<Environment>();
    env.sky_top = {0.10f, 0.12f, 0.30f, 1};
    env.sky_horizon = {0.75f, 0.45f, 0.35f, 1};
    env.fog_color = {0.45f, 0.35f, 0.38f, 1};
    env.ambient_sky = {0.25f, 0.25f, 0.40f, 1};
    env.ambient_ground = {0.15f, 0.10f, 0.10f, 1};
    env.fog_start = 10;
    env.fog_end = 120;
    Object& sun = world->create_object("sun");
    sun.transform().set_euler_angles(Vec3(12, 60, 0));
    auto& sl = sun.add<Light>();
    sl.kind = Light::Kind::Directional;
    sl.color = {1.0f, 0.6f, 0.4f, 1};
    sl.intensity = 0.8f;
    sl.shadows = true;

    Object& hill = world->create_object("hills");
    auto& terrain = hill.add<Model>();
    // The sample count must match the grid given: 65 * 65 = 4225.
    terrain.set_heights(noise_heights(65, 65, 0.06f, 5, 11), 65, 65);
    terrain.size = Vec3(120, 14, 120);
    terrain.texture = TextureKind::Ground;
    terrain.texture_scale = 0.2f;
    // The field is centred on its object, so a depth of 120 around z 66 runs from 6 to 126, and
    // sinking it by 9 keeps its highest possible point at 14 - 9 = 5.
    hill.transform().set_position(Vec3(0, -9, 66));
    box("terrace", Vec3(0, -0.5f, 12), Vec3(30, 1, 8), {0.8f, 0.8f, 0.8f, 1}, TextureKind::Stone).texture_scale = 0.5f;
    for (int i = 0; i < 3; ++i) {
        // Posts at x -4, 0 and 4. Each is 2 high and centred at y 1, so it stands on the terrace,
        // whose top is at y 0.
        const Vec3 p(-4.0f + 4.0f * static_cast<float>(i), 1, 12);
        Model& post = box("post", p, Vec3(0.2f, 2, 0.2f), {0.5f, 0.35f, 0.2f, 1}, TextureKind::Wood);
        Object& flame = world->create_object("flame", &post.object().transform());
        // Relative to the post's centre: 1 + 1.15 = 2.15, the height at which the middle flame is
        // looked up further down.
        flame.transform().set_local_position(Vec3(0, 1.15f, 0));
        auto& fm = flame.add<Model>();
        fm.shape = Model::Shape::Sphere;
        fm.size = Vec3(0.25f);
        fm.emission = {4, 1.6f, 0.4f, 1};
        // The light sits at the centre of this sphere, which should not throw a shadow of its own
        // across the scene.
        fm.cast_shadows = false;
        auto& tl = flame.add<Light>();
        tl.color = {1, 0.55f, 0.2f, 1};
        tl.intensity = 3;
        tl.range = 8;
    }
    Object& cam_obj = world->create_object("camera");
    cam_obj.transform().set_position(Vec3(0, 8, -6));
    cam_obj.transform().look_at(Vec3(0, 2, 20));
    auto& cam = cam_obj.add<Camera>();
    cam.far_clip = 100;
    cam_obj.add<BloomEffect>();
    frames(2);
    // Taken before the overlay is switched on. Nothing in the scene is moved in between, so a
    // large difference in the corner comes from the overlay.
    const Picture plain = grab();
    render->set_developer_overlay(true);
    frames(2);
    ASSERT_TRUE(render->save_screenshot(std::string(NT_BINARY_DIR) + "/render-screenshot-dusk.png"));
    const Picture dev = grab();
    render->set_developer_overlay(false);

    // The flame glows warm, and its torch lights the post below it.
    const Vec3 flame = cam.world_to_screen(Vec3(0, 2.15f, 12));
    const Vec3 glow = plain.around(flame, 1);
    EXPECT_GT(glow.r, 0.8f);
    EXPECT_GT(glow.r, glow.b);
    // The terrace is warm and bright under the torches and dim past their reach.
    // (Compared by ratio over a wider patch: the stone's own pattern varies the brightness.)
    const Vec3 lit = plain.around(cam.world_to_screen(Vec3(2, 0, 10.5f)), 6);
    // The nearest torch is at x -4, which is 9.5 away sideways and so past its range of 8. The
    // bright patch at x 2 lies between two posts, about 3.3 from each flame.
    const Vec3 dim = plain.around(cam.world_to_screen(Vec3(-13.5f, 0, 10.5f)), 6);
    EXPECT_GT(luminance(lit), luminance(dim) * 1.4f) << "lit " << luminance(lit) << " dim " << luminance(dim);
    EXPECT_GT(lit.r, lit.b + 0.1f);
    // The overlay window covers the top left corner.
    int changed = 0;
    // The grid has 20 rows of 35 points, 700 in all, and more than 200 of them must differ
    // clearly.
    for (int y = 40; y < 200; y += 8)
        for (int x = 20; x < 300; x += 8)
            if (glm::length(dev.at(x, y) - plain.at(x, y)) > 0.1f) ++changed;
    EXPECT_GT(changed, 200);
}

} // namespace
} // namespace nt

namespace nt {
namespace {

// A valley between a grassy floor, a steep rock face and a snowy summit; a batched row of
// coloured, patterned boxes; two markers with draw distances.
TEST_F(RenderWindow, TerrainBlendsItsLayersAndFarSmallThingsAreLeftOut) {
    NT_NEEDS_DISPLAY();
    RenderConfig rc;
    rc.width = 640;
    rc.height = 360;
    open(rc);
    Object& env_obj = world->create_object("environment");
    auto& env = env_obj.add<Environment>();
    // Fog starts beyond the sampled points, the farthest of which is about 101 from the camera, so
    // it cannot tint the colours compared below.
    env.fog_start = 200;
    env.fog_end = 400;
    Object& sun = world->create_object("sun");
    sun.transform().set_euler_angles(Vec3(55, 20, 0));
    auto& sl = sun.add<Light>();
    sl.kind = Light::Kind::Directional;
    sl.intensity = 1.2f;

    // 41 x 41 samples over 80 m: flat until z = 40, a 45 m wall of rock, a flat summit.
    Object& ground = world->create_object("terrain");
    // This terrain grows from its object's corner, unlike a centred heightfield model: moving it
    // by -40 makes x run from -40 to 40, while z runs from 0 to 80.
    ground.transform().set_position(Vec3(-40, 0, 0));
    auto& t = ground.add<Terrain>();
    t.columns = t.rows = 41;
    t.size = Vec3(80, 50, 80);
    t.snow_height = 30;
    // Without patches, the grass sample cannot happen to land on dirt.
    t.dirt_patches = 0;
    // Rows along z are the outer loop, so the sample for x and z sits at z * 41 + x. Samples are
    // fractions of the height of 50 and stand 2 m apart: rows 20, 21 and 22 give 0.3, 0.6 and 0.9,
    // or 15, 30 and 45 m, and the rest stay at 45 m.
    for (int z = 0; z < 41; ++z)
        for (int x = 0; x < 41; ++x) t.heights.push_back(z < 20 ? 0.0f : z < 23 ? static_cast<float>(z - 19) * 0.3f : 0.9f);
    // The heights must be complete before this call, which builds the terrain from them.
    t.rebuild();

    Object& row = world->create_object("row");
    const TextureKind kinds[] = {TextureKind::Blocks, TextureKind::Planks, TextureKind::RoofTiles};
    for (int i = 0; i < 3; ++i) {
        Model& m = box("crate", Vec3(4.0f + 6.0f * static_cast<float>(i), 1.5f, 12), Vec3(3), {1, 1, 1, 1}, kinds[i],
                       &row.transform());
        m.texture_scale = 0.5f;
    }
    // Added once the three crates exist below the row, so that they are merged when it starts.
    row.add<StaticBatchRoot>();
    Model& near = box("near marker", Vec3(-8, 8, 36), Vec3(3), {1, 0, 1, 1});
    near.draw_distance = 120;
    // Both markers are nearly the same distance from the camera, about 86 and 87. What separates
    // them is the draw distance: 120 keeps the first and 40 drops the second.
    Model& far = box("far marker", Vec3(-16, 8, 36), Vec3(3), {1, 0, 1, 1});
    far.draw_distance = 40;

    Object& cam_obj = world->create_object("camera");
    cam_obj.transform().set_position(Vec3(0, 62, -30));
    cam_obj.transform().look_at(Vec3(0, 28, 45));
    auto& cam = cam_obj.add<Camera>();
    // Well past both markers, so the far clip cannot be the reason one of them is missing.
    cam.far_clip = 300;
    frames(2);
    ASSERT_TRUE(render->save_screenshot(std::string(NT_BINARY_DIR) + "/render-screenshot-terrain.png"));
    const Picture p = grab();
    // Projects a world point and averages 7 by 7 pixels around it; what is measured is whatever
    // the camera sees in that direction, which may lie in front of the point.
    auto shot = [&](const Vec3& w) { return p.around(cam.world_to_screen(w), 3); };
    // The rock point is slightly inside the wall. The line of sight to it meets the face at a
    // height of about 26 m, under the snow height of 30, so it shows bare rock; the summit at 45 m
    // is well above.
    const Vec3 grass = shot(Vec3(-20, 0, 25)), rock = shot(Vec3(10, 25, 43)), snow = shot(Vec3(0, 45, 70));
    EXPECT_GT(grass.g, grass.r + 0.03f) << "the floor is green";
    EXPECT_GT(grass.g, grass.b + 0.03f);
    EXPECT_LT(std::fabs(rock.r - rock.g), 0.1f) << "the face is rock, not grass";
    EXPECT_GT(luminance(snow), 0.6f) << "the summit is snow";
    EXPECT_GT(luminance(snow), luminance(rock) + 0.1f);
    // The near marker is drawn; the far one lies beyond its 40 m and is left out.
    EXPECT_GT(glm::length(far.world_bounds().center() - cam_obj.transform().position()), 45.0f);
    const Vec3 n = shot(Vec3(-8, 8, 36)), f = shot(Vec3(-16, 8, 36));
    EXPECT_GT(n.r - n.g, 0.3f);
    // Some difference is allowed because the patch now shows the terrain behind the missing
    // marker. A drawn one would be as strongly magenta as the first.
    EXPECT_LT(f.r - f.g, 0.15f);
    // The three patterned crates were merged into one batch and keep their own looks.
    EXPECT_EQ(render->static_batches().size(), 1u);
    // Just in front of the crates' near faces at 12 - 1.5 = 10.5. Both faces point the same way
    // and have the same colour, so the difference between them has to come from their patterns,
    // which a batch with a single texture would lose.
    const Vec3 a = shot(Vec3(4, 1.5f, 10.4f)), b = shot(Vec3(10, 1.5f, 10.4f));
    EXPECT_GT(glm::length(a - b), 0.05f);
}

} // namespace
} // namespace nt
