// Presentation helpers: aspect fitting, far-animation culling, flickering lights, ambient
// clips, static batching and the screenshot keys.
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/content.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen_scaler.h"
#include "game/level/ambient.h"
#include "game/level/animation_culling.h"
#include "game/level/interface_fit.h"
#include "game/level/screen_fit.h"
#include "game/level/screenshots.h"
#include "game/level/static_batching.h"
#include "game/register_game.h"
#include "engine/render/render_components.h"
#include "engine/audio/audio_components.h"
#include "engine/anim/anim_system.h"
#include "engine/ui/ui_components.h"
#include <nlohmann/json.hpp>
#include "tests/testkit/display.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Runs the level presentation components inside a real world and checks what they leave behind on
// cameras, lights, animators, audio sources, files and the log. Tests that need a world build
// their own LevelWorld, which puts a key feeder, rendering, animation, audio and the game content
// into it, so no state passes from one test to the next. A test sets up objects, adds the
// component under test, steps frames and then reads the results. Key presses take the path a
// device would: they are queued, handed to the input in the next frame's poll and seen by the
// components in that frame.
class Keys : public nt::Subsystem {
public:
    void queue(nt::Key key, bool down) { queued_.push_back({key, down}); }
    // Replays the queue in order, so two entries for one key in the same frame would leave only
    // the last state. Clearing it afterwards makes each entry count once; the input keeps the
    // key's state until another entry changes it.
    void poll_input(nt::World& world) override {
        for (const auto& [key, down] : queued_) world.input().set_key(key, down);
        queued_.clear();
    }

private:
    std::vector<std::pair<nt::Key, bool>> queued_;
};

// Only the world is owned here. The two raw pointers refer to subsystems that live inside it, so
// they are good for exactly as long as the world is.
struct LevelWorld {
    std::unique_ptr<nt::World> world;
    nt::RenderSystem* render = nullptr;
    Keys* keys = nullptr;

    // Both configurations have defaults, so a test passes only what it cares about: a window size
    // through rc, or a store path and a window through wc. Game content is installed last, once
    // the subsystems are in place.
    explicit LevelWorld(nt::RenderConfig rc = {}, nt::WorldConfig wc = nt::testkit::quiet_config()) {
        world = std::make_unique<nt::World>(wc);
        keys = &world->add_subsystem<Keys>();
        // These two settings overwrite whatever the caller put in rc. Without vsync the frames do
        // not wait for a display, which matters to tests that step hundreds of them.
        rc.own_event_loop = true;
        rc.vsync = false;
        render = &world->add_subsystem<nt::RenderSystem>(*world, rc);
        world->add_subsystem<nt::AnimSystem>(nullptr);
        nt::AudioConfig audio;
        // No sound device is needed to run the tests. Sources still report whether they are
        // playing, which the ambient test relies on.
        audio.open_device = false;
        world->add_subsystem<nt::AudioSystem>(*world, audio);
        install_game_content(*world);
    }
    ~LevelWorld() { world.reset(); }
    void step(int frames = 1) { nt::testkit::run_frames(*world, frames); }
    // A key goes down for one frame and comes up the next.
    void tap(nt::Key key) {
        // The release needs a frame of its own: queued together with the press, both would be
        // applied in one poll and the key would end up released before a component could see it.
        // One tap therefore advances the world by two frames.
        keys->queue(key, true);
        step();
        keys->queue(key, false);
        step();
    }
    // Each call makes a new tagged object, so a test calls this once. Components that look up the
    // main camera when they are added need it to exist before them.
    nt::Camera& main_camera() {
        nt::Object& o = world->create_object("Main Camera");
        o.set_tag("MainCamera");
        return o.add<nt::Camera>();
    }
};

TEST(LevelAspect, ReferenceResolutionBands) {
    struct Case { float aspect; float w, h; };
    // The samples sit close to the band edges: 1.59 still gives 960 x 640 while 1.6 gives 1280 x
    // 768, and 1.65 stays there while 1.7 moves on to 960 x 540. Everything from 4:3 downwards,
    // even a portrait 0.5, gets 1024 x 768.
    const Case cases[] = {
        {16.0f / 10.0f, 1280, 768}, {1.6f, 1280, 768}, {1.65f, 1280, 768}, {16.0f / 9.0f, 960, 540},
        {1.7f, 960, 540},           {2.33f, 960, 540}, {1.59f, 960, 640},  {1.5f, 960, 640},
        {4.0f / 3.0f, 1024, 768},   {1.25f, 1024, 768}, {0.5f, 1024, 768},
    };
    for (const Case& c : cases) {
        const nt::Vec2 r = ReferenceResolutionFor(c.aspect);
        EXPECT_EQ(r.x, c.w) << c.aspect;
        EXPECT_EQ(r.y, c.h) << c.aspect;
    }
}

TEST(LevelAspect, RatioAspectSetsTheScalerFromTheWindow) {
    struct Case { int w, h; float rw, rh; };
    // One window for each band: 1920 / 1080 is about 1.78, 1280 / 800 is 1.6, 1440 / 960 is 1.5
    // and 1024 / 768 is about 1.33.
    for (const Case& c : {Case{1920, 1080, 960, 540}, Case{1280, 800, 1280, 768}, Case{1440, 960, 960, 640},
                          Case{1024, 768, 1024, 768}}) {
        nt::RenderConfig rc;
        rc.width = c.w;
        rc.height = c.h;
        LevelWorld g(rc);
        g.main_camera();
        nt::Object& canvas = g.world->create_object("Canvas");
        auto& scaler = canvas.add<nt::ScreenScaler>();
        canvas.add<RatioAspect>();
        // No frame has been stepped, so this also requires the scaler to be set while RatioAspect
        // is being added.
        EXPECT_EQ(scaler.reference_resolution, nt::Vec2(c.rw, c.rh)) << c.w << "x" << c.h;
    }
}

TEST(LevelAspect, WithoutMainCameraTheScalerIsLeftAlone) {
    LevelWorld g;
    nt::Object& canvas = g.world->create_object("Canvas");
    auto& scaler = canvas.add<nt::ScreenScaler>();
    // A size that no band returns in the table above, so overwriting it with any of those results
    // would show.
    scaler.reference_resolution = {800, 600};
    canvas.add<RatioAspect>();
    EXPECT_EQ(scaler.reference_resolution, nt::Vec2(800, 600));
    EXPECT_TRUE(g.world->log().contains("no main camera"));
}

TEST(LevelInterface, AnchorPinsToTheOrthographicCameraCorners) {
    // 1280 x 720 window, ortho size 3: pixelFactor 3 / 360, half-width 16/3, half-height 3.
    struct Case { ScreenAnchor anchor; float x, y; };
    const float f = 3.0f / 360.0f, w = 1280 * 0.5f * f, h = 3;
    // Insets are pixels turned into world units by f: 20 pixels become about 0.167 and 10 become
    // about 0.083. They point inwards from an edge, so they are added on the left and subtracted
    // on the right and at the top; a centred axis just adds them.
    const float ix = 20 * f, iy = 10 * f;
    for (const Case& c : {Case{ScreenAnchor::TopLeft, ix - w, h - iy}, Case{ScreenAnchor::Center, ix, iy},
                          Case{ScreenAnchor::BottomRight, w - ix, iy - h}, Case{ScreenAnchor::CenterRight, w - ix, iy},
                          Case{ScreenAnchor::TopCenter, ix, h - iy}}) {
        LevelWorld g;
        auto& cam = g.main_camera();
        cam.orthographic = true;
        cam.orthographic_size = 3;
        // The camera is off the origin so that the expected position has to be relative to it. For
        // TopLeft x is 10 - 5.333 + 0.167 + 1, about 5.83, and y is 5 + 3 - 0.083, about 7.92.
        cam.transform().set_position({10, 5, -10});
        nt::Object& o = g.world->create_object("Pinned");
        o.transform().set_position({0, 0, 7});
        auto& pin = o.add<AnchorMultiResolution>();
        pin.anchor = c.anchor;
        pin.pixelInsetX = 20;
        pin.pixelInsetY = 10;
        // A plain shift in world units: it adds 1 to x for each anchor, without the pixel factor.
        pin.xTransform = 1;
        g.step();
        const nt::Vec3 p = o.transform().position();
        EXPECT_NEAR(p.x, 10 + c.x + 1, 1e-4f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(p.y, 5 + c.y, 1e-4f) << static_cast<int>(c.anchor);
        // The object began at z 7 and the camera is at z -10, so the pin neither keeps the old
        // depth nor takes the camera's.
        EXPECT_EQ(p.z, 0);
        // The test never assigns mainCamera; the component has to find it by itself.
        EXPECT_EQ(pin.mainCamera.get(), &cam.object());
    }
}

TEST(LevelInterface, AnchorWithoutOrthographicCameraStaysPut) {
    LevelWorld g;
    g.main_camera(); // perspective
    nt::Object& o = g.world->create_object("Pinned");
    o.transform().set_position({1, 2, 3});
    o.add<AnchorMultiResolution>();
    g.step();
    EXPECT_TRUE(g.world->log().contains("Camera is not set to orthographic!"));
    EXPECT_EQ(o.transform().position(), nt::Vec3(1, 2, 3));
}

TEST(LevelInterface, ButtonAnimatesHalfASecondEachTimeItIsEnabled) {
    LevelWorld g;
    nt::Object& o = g.world->create_object("Button");
    auto& anim = o.add<nt::Animator>();
    // Starting switched off proves that it is the button script that turns the animator on.
    anim.set_enabled(false);
    o.add<AnimationButtonOptimal>();
    g.step();
    EXPECT_TRUE(anim.enabled());
    // Enough frames to pass the half second, after which the script must have switched the
    // animator off again.
    g.step(33);
    EXPECT_FALSE(anim.enabled());
    // Going inactive and active again must start a second half second, so the timing cannot be
    // tied to the first start only.
    o.set_active(false);
    g.step();
    o.set_active(true);
    g.step();
    EXPECT_TRUE(anim.enabled());
    g.step(33);
    EXPECT_FALSE(anim.enabled());
}

// A tagged hero and a prop with the culling component. The pointers refer to objects and
// components owned by the world inside g, so they must not be used after the scene is gone.
struct CullingScene {
    LevelWorld g;
    nt::Object* hero;
    nt::Object* prop;
    nt::Animator* anim;
    optimalizaceAnimace* cull;

    explicit CullingScene(bool legacy) {
        hero = &g.world->create_object("Hero");
        hero->set_tag("Player");
        prop = &g.world->create_object("Prop");
        anim = &prop->add<nt::Animator>();
        // With legacy set, the prop carries both a clip player and an animator, which lets a test
        // see which of the two the culling picks.
        if (legacy) prop->add<nt::ClipPlayer>();
        cull = &prop->add<optimalizaceAnimace>();
        cull->DistanceMax = 50;
    }
    // The prop stays at the origin, so x is also the distance the culling measures.
    void hero_at(float x) { hero->transform().set_position({x, 0, 0}); }
};

TEST(LevelAnimationCulling, SwitchesOffAtTheDistanceAndBackOnNearer) {
    CullingScene s(false);
    s.hero_at(49.9f);
    s.g.step(70); // first check after one second
    EXPECT_TRUE(s.anim->enabled());
    EXPECT_NEAR(s.cull->Distance, 49.9f, 1e-3f);

    s.hero_at(50.0f); // exactly DistanceMax counts as far
    s.g.step(60);
    EXPECT_FALSE(s.anim->enabled());
    EXPECT_FALSE(s.cull->animating());

    s.hero_at(10.0f);
    // Checks come about every 60 frames. After 70 + 60 + 30 = 160 frames the third one, near 180,
    // is still ahead; the 35 frames below reach 195 and pass it.
    s.g.step(30); // not checked again yet
    EXPECT_FALSE(s.anim->enabled());
    s.g.step(35);
    EXPECT_TRUE(s.anim->enabled());
}

TEST(LevelAnimationCulling, ClipPlayerTakesPrecedenceAndChildrenFollow) {
    CullingScene s(true);
    nt::Object& child = s.g.world->create_object("Child", &s.prop->transform());
    auto& child_anim = child.add<nt::Animator>();
    nt::Object& grand = s.g.world->create_object("Grand", &child.transform());
    auto& grand_anim = grand.add<nt::Animator>();
    nt::Object& great = s.g.world->create_object("Great", &grand.transform());
    auto& great_anim = great.add<nt::Animator>();
    // The culling switches this object and its direct children. Grand is a direct child of it and
    // follows, while Great is one level deeper and does not.
    s.cull->child = &child;
    auto* legacy = s.prop->get<nt::ClipPlayer>();

    s.hero_at(80);
    s.g.step(65);
    EXPECT_FALSE(legacy->enabled());
    EXPECT_TRUE(s.anim->enabled()); // the animator is left to itself when a clip player is there
    EXPECT_FALSE(child_anim.enabled());
    EXPECT_FALSE(grand_anim.enabled());
    EXPECT_TRUE(great_anim.enabled()); // direct children only

    s.hero_at(5);
    s.g.step(60);
    EXPECT_TRUE(legacy->enabled());
    EXPECT_TRUE(child_anim.enabled());
    EXPECT_TRUE(grand_anim.enabled());
}

TEST(LevelAnimationCulling, WithoutHeroNothingIsSwitched) {
    LevelWorld g;
    nt::Object& prop = g.world->create_object("Prop");
    auto& anim = prop.add<nt::Animator>();
    // A distance equal to the maximum counts as far, so with 0 even a missing hero treated as
    // distance 0 would switch the animator off.
    prop.add<optimalizaceAnimace>().DistanceMax = 0; // everything would be far
    g.step(130);
    EXPECT_TRUE(anim.enabled());
}

TEST(LevelLightTilt, TorchFlickerStaysInRangeAndMoves) {
    LevelWorld g;
    nt::Object& torch = g.world->create_object("Torch");
    // A start away from the origin shows that the movement is an offset around the original place.
    torch.transform().set_position({2, 3, 4});
    auto& light = torch.add<nt::Light>();
    light.intensity = 1.5f;
    light.range = 6;
    auto& tilt = torch.add<LightTilt>();
    tilt.Tempo = 3;
    tilt.Fluctuation = 0.3f;
    tilt.RandomIntensity = 0.2f;
    tilt.EnableMovement = true;
    tilt.MovFluct = 0.05f;
    tilt.PositionRandom = 0.02f;
    tilt.RangeFluct = 0.5f;

    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        g.step();
        lo = std::min(lo, light.intensity);
        hi = std::max(hi, light.intensity);
        // The fluctuation works both ways but the random part only adds: 1.5 - 0.3 = 1.2 at the
        // lowest and 1.5 + 0.3 + 0.2 = 2.0 at the highest. The small extra term allows for float
        // rounding.
        ASSERT_GE(light.intensity, 1.5f - 0.3f - 1e-4f);
        ASSERT_LE(light.intensity, 1.5f + 0.3f + 0.2f + 1e-4f);
        ASSERT_GE(light.range, 6 - 0.5f - 1e-4f);
        ASSERT_LE(light.range, 6 + 0.5f + 1e-4f);
        const nt::Vec3 d = torch.transform().position() - nt::Vec3(2, 3, 4);
        // The limit holds for each axis on its own, 0.05 + 0.02 = 0.07, not for the length of the
        // whole offset.
        for (int a = 0; a < 3; ++a) ASSERT_LE(std::abs(d[a]), 0.05f + 0.02f + 1e-4f);
    }
    // The bounds alone would also pass for a steady light, so the span seen over 600 frames must
    // reach at least half of the possible 0.8.
    EXPECT_GT(hi - lo, 0.4f); // it does flicker
    // The component remembers the starting intensity and must not replace it with a flickering
    // value, or the range would drift.
    EXPECT_EQ(tilt.OriginalInt, 1.5f);
}

TEST(LevelLightTilt, NeverDarkerThanOffAndColourPingPongs) {
    LevelWorld g;
    nt::Object& torch = g.world->create_object("Torch");
    auto& light = torch.add<nt::Light>();
    // A fluctuation of 1 around 0.1 would reach -0.9, so the test only passes if the intensity is
    // held at 0 or above.
    light.intensity = 0.1f;
    light.color = {0, 0, 0, 1};
    auto& tilt = torch.add<LightTilt>();
    tilt.Fluctuation = 1;
    tilt.RandomIntensity = 0;
    tilt.Tempo = 1;
    tilt.EnableColorChange = true;
    tilt.TiltColor = {1, 0.5f, 0, 1};
    float max_r = 0;
    for (int i = 0; i < 240; ++i) {
        g.step();
        ASSERT_GE(light.intensity, 0.0f);
        ASSERT_GE(light.color.r, 0.0f);
        ASSERT_LE(light.color.r, 1.0f + 1e-5f);
        // The colour runs from black to a tilt colour whose green is half its red. A straight
        // blend keeps that ratio in every frame, for example red 0.6 with green 0.3.
        EXPECT_NEAR(light.color.g, light.color.r * 0.5f, 1e-5f);
        max_r = std::max(max_r, light.color.r);
    }
    EXPECT_GT(max_r, 0.95f);
    EXPECT_LT(light.color.r, 0.2f); // back near the start colour after two periods
}

TEST(LevelAmbient, PlaysOneClipOfTheListAndLogsAnEmptyList) {
    LevelWorld g;
    nt::Object& o = g.world->create_object("Music");
    auto& src = o.add<nt::AudioSource>();
    // With automatic start off, a playing source can only be the work of the script.
    src.play_on_start = false;
    auto& m = o.add<music>();
    m.klipy = {"music_level_1", "music_level_2"};
    g.step();
    // The pick may differ from run to run, so either clip is accepted.
    EXPECT_TRUE(src.clip == "music_level_1" || src.clip == "music_level_2") << src.clip;
    EXPECT_TRUE(src.is_playing());

    nt::Object& quiet = g.world->create_object("Quiet");
    auto& qs = quiet.add<nt::AudioSource>();
    qs.play_on_start = false;
    quiet.add<nahodnejZvuk>();
    g.step();
    EXPECT_FALSE(qs.is_playing());
    EXPECT_TRUE(g.world->log().contains("nahodnejZvuk on Quiet: empty clip list"));
}

TEST(LevelStaticBatching, CombinesTheListedObjectsOrEverythingBelow) {
    for (bool listed : {false, true}) {
        LevelWorld g;
        nt::Object& root = g.world->create_object("Level");
        nt::Object* parts[3];
        for (int i = 0; i < 3; ++i) {
            parts[i] = &g.world->create_object("Part", &root.transform());
            parts[i]->add<nt::Model>();
        }
        g.world->create_object("Outside").add<nt::Model>();
        auto& sb = root.add<StaticBatching>();
        // The list holds one part and one empty reference. The empty one must be skipped, giving
        // 1; with no list the three parts below the root count. Outside is not below the root and
        // is left out both times.
        if (listed) sb.gos = {parts[1], nt::ObjRef()};
        g.step();
        EXPECT_EQ(sb.combined, listed ? 1 : 3);
    }
}

TEST(LevelScreenshot, FileNames) {
    EXPECT_EQ(ScreenFileName(1), "screen1.png");
    EXPECT_EQ(ScreenFileName(12), "screen12.png");
    EXPECT_EQ(ResolutionFileName(1280, 720, 0), "ScreenShot-1280X720-0.png");
    EXPECT_EQ(ResolutionFileName(1920, 1080, 7), "ScreenShot-1920X1080-7.png");
}

TEST(LevelScreenshot, HeadlessSavesNothingAndKeepsTheNumber) {
    nt::testkit::TempDir dir("level-shot-headless");
    nt::WorldConfig wc = nt::testkit::quiet_config();
    // The store has a real file here, so the missing window is the only reason for not saving.
    wc.store_path = dir.file("prefs.json");
    LevelWorld g({}, wc);
    nt::Object& o = g.world->create_object("Dev");
    auto& space = o.add<screenshots>();
    auto& gkey = o.add<takeScreenShot>();
    // takeScreenShot reads its number from the store, so the file name in the log below has to
    // carry the 4.
    g.world->store().set_int("number", 4);
    g.step();
    g.tap(nt::Key::Space);
    g.tap(nt::Key::G);
    // The two components differ on failure: this counter goes up with the press although nothing
    // was saved, while the stored number stays at 4 so that no number is used up.
    EXPECT_EQ(space.counter, 1);
    EXPECT_TRUE(g.world->log().contains("aa"));
    EXPECT_TRUE(g.world->log().contains("screenshot screen1.png not taken: no window"));
    EXPECT_TRUE(g.world->log().contains("screenshot ScreenShot-1280X720-4.png not taken: no window"));
    EXPECT_EQ(g.world->store().get_int("number"), 4);
    EXPECT_TRUE(gkey.lastFile.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("screenshots")));
}

TEST(LevelScreenshot, ResetClearsTheNumber) {
    LevelWorld g;
    g.world->store().set_int("number", 9);
    // The flag is set after the component was added, so it takes effect in the first frame. The
    // key is removed from the store altogether rather than set to 0.
    g.world->create_object("Dev").add<takeScreenShot>().reset = true;
    g.step();
    EXPECT_FALSE(g.world->store().has("number"));
}

// An empty fixture: TEST_F needs a class, and its name puts the tests that open a window into a
// suite of their own.
struct LevelScreenshotWindow : testing::Test {};

TEST_F(LevelScreenshotWindow, SavesNumberedPicturesBesideTheStore) {
    NT_NEEDS_DISPLAY();
    nt::testkit::TempDir dir("level-shot-window");
    nt::WorldConfig wc = nt::testkit::quiet_config();
    wc.headless = false;
    wc.store_path = dir.file("prefs.json");
    LevelWorld g({}, wc);
    ASSERT_TRUE(g.render->window_open());
    g.main_camera();
    nt::Object& o = g.world->create_object("Dev");
    auto& space = o.add<screenshots>();
    o.add<takeScreenShot>();
    g.step(2);
    // The two keys count differently. G uses the stored number and then raises it, giving files 0
    // and 1 and leaving 2 in the store; Space raises its counter first, giving screen1 and
    // screen2.
    g.tap(nt::Key::G);
    g.tap(nt::Key::G);
    g.tap(nt::Key::Space);
    g.tap(nt::Key::Space);
    g.step(2);
    const std::string folder = dir.file("screenshots");
    EXPECT_TRUE(std::filesystem::exists(folder + "/ScreenShot-1280X720-0.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/ScreenShot-1280X720-1.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/screen1.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/screen2.png"));
    EXPECT_EQ(space.counter, 2);
    EXPECT_EQ(g.world->store().get_int("number"), 2);
    // The pictures belong in the screenshots folder next to the store file, not directly beside
    // it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("screen1.png")));
}

TEST_F(LevelScreenshotWindow, MemoryStoreWritesNothing) {
    NT_NEEDS_DISPLAY();
    nt::WorldConfig wc = nt::testkit::quiet_config();
    wc.headless = false;
    // Without a path the store lives in memory only, so there is no folder to put pictures beside,
    // even though the window is open.
    wc.store_path.clear();
    LevelWorld g({}, wc);
    ASSERT_TRUE(g.render->window_open());
    g.main_camera();
    g.world->create_object("Dev").add<takeScreenShot>();
    g.step();
    g.tap(nt::Key::G);
    EXPECT_TRUE(g.world->log().contains("the store is kept in memory"));
    EXPECT_EQ(g.world->store().get_int("number"), 0);
}

TEST(LevelSceneData, RecommendedSceneEntriesLoad) {
    LevelWorld g;
    // A registry of its own, filled group by group: the entries below mix light, audio and game
    // components, and their type names are looked up here.
    nt::ComponentRegistry registry;
    nt::register_render_components(registry);
    nt::register_audio_components(registry);
    nt::register_anim_components(registry);
    nt::register_ui_components(registry);
    register_game_components(registry);
    nt::Content content(registry, std::string(NT_SOURCE_DIR) + "/content");
    const auto objects = nlohmann::json::parse(R"([
      {"name": "Torch", "components": [
        {"type": "Light", "kind": "Point", "intensity": 2, "range": 12},
        {"type": "LightTilt", "Tempo": 4, "Fluctuation": 0.25, "RandomIntensity": 0.15,
         "EnableMovement": true, "MovFluct": 0.03, "PositionRandom": 0.02, "RangeFluct": 0.5}]},
      {"name": "Pin", "components": [{"type": "AnchorMultiResolution", "anchor": "BottomRight", "pixelInsetX": 40}]},
      {"name": "Dev", "components": [{"type": "screenshots"}, {"type": "takeScreenShot", "reset": false}]},
      {"name": "Birds", "components": [{"type": "AudioSource", "play_on_start": false},
                                       {"type": "nahodnejZvuk", "Klipy": ["music_level_1"]}]}
    ])");
    const auto roots = content.instantiate(*g.world, objects, "level-test");
    // The roots come back in the order of the array, and the checks below index them by it. A
    // wrong count must stop the test before those accesses.
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(content.problems(), 0);
    auto* tilt = roots[0]->get<LightTilt>();
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(tilt->Tempo, 4);
    EXPECT_TRUE(tilt->EnableMovement);
    // The anchor is written as a name in the data and has to arrive as the matching enum value.
    EXPECT_EQ(roots[1]->get<AnchorMultiResolution>()->anchor, ScreenAnchor::BottomRight);
    ASSERT_NE(roots[2]->get<takeScreenShot>(), nullptr);
    EXPECT_EQ(roots[3]->get<nahodnejZvuk>()->Klipy.size(), 1u);
}

} // namespace
} // namespace game
