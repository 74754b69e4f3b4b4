/*
 * Runs ClipPlayer inside a small world at fixed frame steps and checks how clips wrap, fade,
 * change speed, raise events and pose a rig. Clip definitions start as JSON, pass through
 * parse_clip, and are handed to a player on an object; stepping the world then moves the clocks
 * that the tests read back. Times are therefore frame counts multiplied by the step, and the
 * tolerances leave room for a frame or two of drift.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_system.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"
#include "tests/testkit/test_poses.h"

using namespace nt;

namespace {

class Listener : public Component {
    NT_COMPONENT(Listener)
public:
    std::vector<std::string> states;
    void DoAtkState(const std::string& s) { states.push_back(s); }
};
// Registers the method under the text that a clip's "call" entry uses, which is how an event in
// JSON can reach this C++ function. Renaming one without the other breaks the events test.
NT_DESCRIBE(Listener, Component) { b.method("DoAtkState", &Listener::DoAtkState); }

// A refused clip fails the test with the parser's message but does not stop it, so the caller
// still receives whatever was filled into the definition. Malformed JSON is different: nlohmann's
// parse throws before parse_clip is reached.
ClipDef clip(const char* json) {
    ClipDef d;
    std::string err;
    EXPECT_TRUE(parse_clip(nlohmann::json::parse(json), &testkit::test_pose_library(), d, err)) << err;
    return d;
}

struct Fixture {
    std::unique_ptr<World> world;
    Fixture() {
        world = std::make_unique<World>(testkit::quiet_config());
        testkit::add_test_poses(world->add_subsystem<AnimSystem>().poses());
    }
    // The "open" clip targets an object called "Hinge", so the tests that use this helper create
    // that child first. The three clips cover the three wrap modes.
    ClipPlayer& player(Object& o) {
        ClipPlayer& p = o.add<ClipPlayer>();
        p.add_clip(clip(R"({"name": "spin", "wrap": "loop", "length": 1, "track": {"spin": [0, 360, 0]}})"));
        p.add_clip(clip(R"({"name": "pop", "wrap": "once", "length": 0.5, "track": {"keys": [{"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, 1, 0]}]}})"));
        p.add_clip(clip(R"({"name": "open", "wrap": "hold", "length": 1, "track": {"target": "Hinge",
            "keys": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, 90, 0]}]},
            "events": [{"at": 0.25, "call": "DoAtkState", "arg": "slash"}, {"at": 1.0, "call": "DoAtkState", "arg": "None"}]})"));
        return p;
    }
    // With the default step, 100 frames make one second.
    void frames(int n, float dt = 0.01f) { testkit::run_frames(*world, n, dt); }
};

} // namespace

TEST(AnimClipPlayer, WrapModes) {
    Fixture f;
    Object& o = f.world->create_object("prop");
    f.world->create_object("Hinge", &o.transform());
    ClipPlayer& p = f.player(o);

    // loop: keeps playing, time keeps counting
    p.play("spin");
    f.frames(250);
    EXPECT_TRUE(p.is_playing("spin"));
    EXPECT_NEAR(p.time("spin"), 2.5f, 0.02f);
    EXPECT_NEAR(p.normalized_time("spin"), 2.5f, 0.02f);

    // once: plays to the end, then stops and rewinds
    p.play("pop");
    EXPECT_FALSE(p.is_playing("spin"));
    f.frames(25);
    EXPECT_TRUE(p.is_playing());
    // 25 frames are 0.25 s, half of the 0.5 s clip, and y is half way between the keys at 0 and 1.
    // Key times are thus fractions of the clip's length; read as seconds they would give 0.25.
    EXPECT_NEAR(o.transform().local_position().y, 0.5f, 0.05f);
    f.frames(30);
    EXPECT_FALSE(p.is_playing());
    EXPECT_FLOAT_EQ(p.time("pop"), 0.0f);

    // hold: stays on the last frame and reads as playing
    p.play("open");
    f.frames(200);
    EXPECT_TRUE(p.is_playing("open"));
    EXPECT_GT(p.time("open"), 1.9f);
    Vec3 e = o.transform().find("Hinge")->local_euler_angles();
    EXPECT_NEAR(e.y, 90.0f, 0.5f);
}

TEST(AnimClipPlayer, CrossFadeBlendsThenStopsTheOld) {
    Fixture f;
    Object& o = f.world->create_object("prop");
    f.world->create_object("Hinge", &o.transform());
    ClipPlayer& p = f.player(o);
    p.play("spin");
    f.frames(10);
    p.cross_fade("pop", 0.2f);
    f.frames(10);
    // 0.1 s into a 0.2 s fade, so each clip carries half the weight.
    EXPECT_NEAR(p.weight("spin"), 0.5f, 0.02f);
    EXPECT_NEAR(p.weight("pop"), 0.5f, 0.02f);
    // fading again to a clip already fading in does not restart it
    float t = p.time("pop");
    p.cross_fade("pop", 0.2f);
    f.frames(1);
    // A restart would leave the time near 0.01 after this one frame, well below the 0.1 or so
    // stored in t.
    EXPECT_GT(p.time("pop"), t);
    f.frames(12);
    EXPECT_FALSE(p.is_playing("spin"));
    EXPECT_FLOAT_EQ(p.weight("pop"), 1.0f);
}

TEST(AnimClipPlayer, SpeedByNameAndUnknownNames) {
    Fixture f;
    Object& o = f.world->create_object("prop");
    f.world->create_object("Hinge", &o.transform());
    ClipPlayer& p = f.player(o);
    p.set_speed("spin", 2.0f);
    p.play("spin");
    f.frames(50);
    EXPECT_NEAR(p.time("spin"), 1.0f, 0.02f);
    p.set_speed("spin", 0.0f); // a frozen clip stays put and still plays
    f.frames(50);
    EXPECT_NEAR(p.time("spin"), 1.0f, 0.02f);
    EXPECT_TRUE(p.is_playing("spin"));
    EXPECT_FALSE(p.play("no_such_clip"));
    EXPECT_TRUE(p.is_playing("spin"));
    EXPECT_FLOAT_EQ(p.length("no_such_clip"), 0.0f);
}

TEST(AnimClipPlayer, EventsFireOnceAtTheirTimes) {
    Fixture f;
    Object& o = f.world->create_object("prop");
    f.world->create_object("Hinge", &o.transform());
    auto& l = o.add<Listener>();
    ClipPlayer& p = f.player(o);
    p.play("open");
    // Three seconds on a one-second hold clip. The second event sits exactly on the end, where the
    // clip then stays, so exactly two entries show that holding there does not raise it again.
    f.frames(300);
    ASSERT_EQ(l.states.size(), 2u);
    EXPECT_EQ(l.states[0], "slash");
    EXPECT_EQ(l.states[1], "None");
}

TEST(AnimClipPlayer, CharacterClipsPoseTheRigAndPlayOnStart) {
    Fixture f;
    f.world->begin_batch();
    Object& o = f.world->create_object("legacy_hero");
    o.add<HumanoidRig>();
    ClipPlayer& p = o.add<ClipPlayer>();
    p.clips = {clip(R"({"name": "idle"})"), clip(R"({"name": "jogging", "pose": "run"})"), clip(R"({"name": "land"})")};
    // Set before end_batch, with no play() call afterwards, so "idle" can only be running because
    // it is the default clip.
    p.default_clip = "idle";
    f.world->end_batch();
    f.frames(2);
    EXPECT_TRUE(p.is_playing("idle"));
    EXPECT_EQ(p.wrap("land"), WrapMode::Hold); // a once-pose holds its last frame unless told otherwise
    EXPECT_FLOAT_EQ(p.length("jogging"), 0.7f); // the pose's own length
    HumanoidRig& rig = *o.get<HumanoidRig>();
    ASSERT_TRUE(rig.bound());
    Quat before = rig.bone(Bone::ThighL)->local_rotation();
    p.cross_fade("jogging", 0.1f);
    f.frames(20);
    EXPECT_FALSE(p.is_playing("idle"));
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // the absolute value treats q and -q as the same rotation. Below 0.999 means the thigh turned
    // by more than about 5 degrees.
    EXPECT_LT(std::abs(glm::dot(before, rig.bone(Bone::ThighL)->local_rotation())), 0.999f);
}

TEST(AnimClipPlayer, BadClipsAreRefusedWithAMessage) {
    // Each row carries one fault and a fragment of the message it must produce, so the rest of the
    // wording may change freely.
    struct Case { const char* json; const char* expect; };
    const Case cases[] = {
        {R"({"wrap": "loop"})", "needs a name"},
        {R"({"name": "a", "wrap": "sometimes"})", "wrap must be"},
        {R"({"name": "a", "pose": "moonwalk"})", "unknown pose"},
        {R"({"name": "a", "length": 0})", "length must be"},
        {R"({"name": "a", "events": [{"call": "X"}]})", "needs \"at\""},
    };
    for (const Case& c : cases) {
        ClipDef d;
        std::string err;
        EXPECT_FALSE(parse_clip(nlohmann::json::parse(c.json), &testkit::test_pose_library(), d, err)) << c.json;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}
