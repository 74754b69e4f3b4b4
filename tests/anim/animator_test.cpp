/*
 * Checks the animator and the humanoid rig by running a real world frame by frame and looking at
 * states, bones and callbacks afterwards. A shared fixture loads one small controller, and small
 * components record what the animator calls on them. Time is counted in frames of 1/60 s, so the
 * frame counts in the tests follow from the state lengths in the controller text. The later tests
 * cover the bones themselves: easing out of a held pose, building figures from look files, and the
 * errors for malformed looks.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/pose_blend.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"
#include "tests/testkit/test_poses.h"

using namespace nt;
using namespace nt::literals;

namespace {

// Receives animation events through its class table, as game components do.
class EventCounter : public Component {
    NT_COMPONENT(EventCounter)
public:
    int hits = 0;
    int last_arg = -1;
    int blood = 0;
    void Hit(int v) { ++hits; last_arg = v; }
    void BloodOff() { ++blood; }
};

NT_DESCRIBE(EventCounter, Component) {
    // The controller's events name their target as text ("call": "Hit"), so these strings have to
    // match the JSON below.
    b.method("Hit", &EventCounter::Hit);
    b.method("BloodOff", &EventCounter::BloodOff);
}

// Takes the root motion itself, like the hero does.
class MotionTaker : public Component {
    NT_COMPONENT(MotionTaker)
public:
    int calls = 0;
    Vec3 total{0.0f};
    bool takes_root_motion() const override { return true; }
    void on_root_motion(Animator& a) override {
        ++calls;
        // Summing the per-frame steps gives the distance the object would have moved, which the
        // test compares with the speed of the pose.
        total += a.delta_position();
    }
};
NT_DESCRIBE(MotionTaker, Component) {}

// Puts the left foot on a goal during the IK pass of layer 1.
class FootPlanter : public Component {
    NT_COMPONENT(FootPlanter)
public:
    Vec3 goal{0.0f};
    // One counter per layer index. With four slots, a controller used with this component may have
    // at most four layers.
    int passes[4] = {0, 0, 0, 0};
    void on_ik(Animator& a, int layer) override {
        // Counted before the layer test, so passes on other layers are recorded too.
        ++passes[layer];
        if (layer != 1) return;
        a.set_ik_position(IkGoal::LeftFoot, goal);
        a.set_ik_position_weight(IkGoal::LeftFoot, 1.0f);
    }
};
NT_DESCRIBE(FootPlanter, Component) {}

// Counts through pointers into the fixture, because the animator side owns the behaviour objects
// and the test has no handle to them.
struct CountingBehaviour : StateBehaviour {
    int* updates;
    int* exits;
    CountingBehaviour(int* u, int* e) : updates(u), exits(e) {}
    void on_state_update(Animator&, const AnimStateInfo&, int) override { ++*updates; }
    void on_state_exit(Animator&, const AnimStateInfo&, int) override { ++*exits; }
};

// Controller shared by the tests. The move tree mixes idle at AxisY 0 with run at 1; Attack1 and
// Vault lead out of it, and both target states return on their own at exit time 1.0. The three
// layers differ on purpose: Base has no IK, FeetIK has it at weight 1, and Torso has it at weight
// 0. Changing a length or an event time here changes the frame counts the tests need.
const char* kHero = R"({
  "parameters": {"Attack1": "bool", "AxisY": "float", "Vault": "bool"},
  "layers": [
   {"name": "Base", "default": "MoveTree", "states": [
     {"name": "MoveTree", "tag": "MoveTree", "blend": {"x": "AxisY", "children": [
        {"pose": "idle", "at": 0, "length": 1}, {"pose": "run", "at": 1, "length": 1}]},
      "transitions": [{"to": "SwordCombo_L.slash1", "when": "Attack1", "duration": 0.05},
                      {"to": "LedgeVault", "when": "Vault"}]},
     {"name": "slash1", "machine": "SwordCombo_L", "tag": "Attack1", "pose": "slash1", "length": 0.5,
      "events": [{"at": 0.5, "call": "Hit", "arg": 3}, {"at": 0.9, "call": "BloodOff"}],
      "transitions": [{"to": "MoveTree", "exit_time": 1.0, "duration": 0.1}]},
     {"name": "LedgeVault", "pose": "ledge_vault", "length": 0.4, "behaviours": ["ClimbLedgeCheckAnimationStatus"],
      "transitions": [{"to": "MoveTree", "exit_time": 1.0}]}]},
   {"name": "FeetIK", "weight": 1, "ik": true, "states": [{"name": "Empty"}]},
   {"name": "Torso", "weight": 0, "mask": "upper", "ik": true, "states": [{"name": "Aim", "pose": "bow_aim"}]}
  ]
})";

struct Fixture {
    // Declared before the world, so it is destroyed after it and the content folder outlives the
    // world that reads from it.
    testkit::TempDir dir{"anim"};
    std::unique_ptr<World> world;
    AnimSystem* sys = nullptr;
    int updates = 0, exits = 0;

    Fixture() {
        WorldConfig c = testkit::quiet_config();
        c.content_dir = dir.path();
        world = std::make_unique<World>(c);
        sys = &world->add_subsystem<AnimSystem>();
        // The poses go in before the parse, because the parser looks up the pose names of the
        // controller text in this library.
        testkit::add_test_poses(sys->poses());
        ControllerAsset a;
        std::string err;
        EXPECT_TRUE(parse_controller_text(kHero, sys->poses(), a, err)) << err;
        sys->add_controller("hero_base", std::move(a));
        // The factory captures this and hands out addresses of the two counters, so a Fixture has
        // to stay where it was built; the tests keep it as a local variable.
        sys->register_behaviour("ClimbLedgeCheckAnimationStatus",
                                [this] { return std::make_unique<CountingBehaviour>(&updates, &exits); });
    }
    Object& character(bool with_rig = true) {
        Object& o = world->create_object("hero");
        if (with_rig) o.add<HumanoidRig>();
        Animator& a = o.add<Animator>();
        EXPECT_TRUE(a.set_controller(std::string_view("hero_base")));
        return o;
    }
    // Sixty frames make one second of animation.
    void frames(int n) { testkit::run_frames(*world, n, 1.0f / 60.0f); }
};

} // namespace

TEST(AnimAnimator, EventsCallMethodsByNameOncePerPass) {
    Fixture f;
    Object& o = f.character();
    auto& counter = o.add<EventCounter>();
    Animator& a = *o.get<Animator>();
    a.set_bool("Attack1"_id, true);
    // Two frames are enough to leave the tree. The flag is then cleared, since the slash returns
    // to the tree and a flag still set would start a second slash and a second Hit.
    f.frames(2);
    a.set_bool("Attack1"_id, false);
    f.frames(40); // the 0.5 s slash plays out and returns to the tree
    // Event times are fractions of the state: 0.5 and 0.9 of a 0.5 s slash fall at 0.25 s and 0.45
    // s. The 42 frames, 0.7 s, cover both.
    EXPECT_EQ(counter.hits, 1);
    EXPECT_EQ(counter.last_arg, 3);
    EXPECT_EQ(counter.blood, 1);
    EXPECT_TRUE(a.current_state().is_tag("MoveTree"_id));
}

TEST(AnimAnimator, SpeedZeroFreezesClockPoseAndEvents) {
    Fixture f;
    Object& o = f.character();
    auto& counter = o.add<EventCounter>();
    Animator& a = *o.get<Animator>();
    a.play("SwordCombo_L.slash1"_id);
    // Five frames are about 0.08 s, well before the Hit event at 0.25 s, so the freeze catches the
    // slash with its event still ahead.
    f.frames(5);
    a.speed = 0;
    float t = a.current_state().normalized_time;
    Quat arm = a.bone(Bone::UpperArmR)->local_rotation();
    f.frames(60);
    EXPECT_FLOAT_EQ(a.current_state().normalized_time, t);
    EXPECT_EQ(a.bone(Bone::UpperArmR)->local_rotation(), arm);
    EXPECT_EQ(counter.hits, 0);
    a.speed = 1;
    // Together with the first five frames this makes about 0.58 s of running time, past the event.
    // The single hit shows that the frozen second neither dropped the event nor fired it twice.
    f.frames(30);
    EXPECT_EQ(counter.hits, 1);
}

TEST(AnimAnimator, RootMotionMovesTheObjectOrGoesToTheTaker) {
    Fixture f;
    Object& o = f.character();
    Animator& a = *o.get<Animator>();
    a.set_float("AxisY"_id, 1.0f);
    // One second at 4.5 units a second gives the expected 4.5; the tolerance leaves room for small
    // differences in the sampled motion.
    f.frames(60);
    // the run pose travels 4.5 units a second along the object's forward
    EXPECT_NEAR(o.transform().position().z, 4.5f, 0.2f);
    EXPECT_NEAR(a.velocity().z, 4.5f, 0.3f);

    Object& other = f.character();
    other.transform().set_rotation(euler_degrees({0, 90, 0}));
    auto& taker = other.add<MotionTaker>();
    // Halfway between idle at 0 and run at 1, the blend moves at half speed: 0.5 * 4.5 = 2.25
    // units in the second that follows.
    other.get<Animator>()->set_float("AxisY"_id, 0.5f);
    f.frames(60);
    EXPECT_EQ(other.transform().position(), Vec3(0.0f)); // left to the taker
    // One call per frame, including the frames in which the object itself stays put.
    EXPECT_EQ(taker.calls, 60);
    EXPECT_NEAR(taker.total.x, 2.25f, 0.2f); // half the run speed, along the turned forward (+X)
    EXPECT_NEAR(taker.total.z, 0.0f, 0.05f);
}

TEST(AnimAnimator, ControllerSwapOnlyWhenTheAssetExists) {
    Fixture f;
    std::filesystem::create_directories(f.dir.path() + "/controllers");
    testkit::write_file(f.dir.file("controllers/climb.json"),
                        R"({"parameters": {"Top": "bool"}, "layers": [{"states": [{"name": "Hang", "tag": "Climb", "pose": "hang"}]}]})");
    testkit::write_file(f.dir.file("controllers/broken.json"), R"({"layers": [{"states": [{"name": "A", "pose": "nope"}]}]})");
    Object& o = f.character();
    Animator& a = *o.get<Animator>();
    // Three ways to fail: no such asset, a file that names an unknown pose, and a name that leads
    // out of the folder. The checks after them show that a refused swap leaves the old controller
    // and its state in place.
    EXPECT_FALSE(a.set_controller(std::string_view("swim")));
    EXPECT_FALSE(a.set_controller(std::string_view("broken")));
    EXPECT_FALSE(a.set_controller(std::string_view("../hero_base")));
    EXPECT_EQ(a.controller, "hero_base");
    EXPECT_TRUE(a.current_state().is_tag("MoveTree"_id));
    EXPECT_TRUE(f.world->log().contains("unknown pose"));

    // The file gives no default state, and its only state, Hang, is the one entered.
    EXPECT_TRUE(a.set_controller(std::string_view("climb")));
    EXPECT_TRUE(a.current_state().is_tag("Climb"_id));
    // Swapping back starts at the default state of hero_base.
    EXPECT_TRUE(a.set_controller(std::string_view("hero_base")));
    EXPECT_TRUE(a.current_state().is_name("MoveTree"_id));
}

TEST(AnimAnimator, StateBehaviourHearsUpdatesAndExit) {
    Fixture f;
    Object& o = f.character();
    Animator& a = *o.get<Animator>();
    a.set_bool("Vault"_id, true);
    // The Vault transition has no duration, and after one frame the vault is already the current
    // state. Clearing the flag keeps the return to the tree from leading straight into another
    // vault.
    f.frames(1);
    a.set_bool("Vault"_id, false);
    EXPECT_TRUE(a.current_state().is_name("LedgeVault"_id));
    f.frames(10);
    EXPECT_GE(f.updates, 10);
    EXPECT_EQ(f.exits, 0);
    // The vault lasts 0.4 s, which is 24 frames: after 11 frames it is still running, after 41 it
    // has ended, so exactly one exit is expected.
    f.frames(30);
    EXPECT_EQ(f.exits, 1);
    EXPECT_TRUE(a.current_state().is_name("MoveTree"_id));
}

TEST(AnimAnimator, IkPassPerLayerPutsTheFootOnItsGoal) {
    Fixture f;
    Object& o = f.character();
    auto& planter = o.add<FootPlanter>();
    // The planter already works in this frame, with its goal still at the origin; the real goal is
    // set from the foot position that results.
    f.frames(1);
    Animator& a = *o.get<Animator>();
    Vec3 foot = a.bone(Bone::FootL)->position();
    planter.goal = foot + Vec3(0.05f, 0.2f, 0.1f); // a step up and forward, within reach
    f.frames(3);
    EXPECT_LT(glm::length(a.bone(Bone::FootL)->position() - planter.goal), 0.01f);
    EXPECT_EQ(planter.passes[0], 0); // the base layer has no IK pass
    // One frame before the goal was set and three after it make four passes. Layer 2 gets them as
    // well, although its weight is 0.
    EXPECT_EQ(planter.passes[1], 4);
    EXPECT_EQ(planter.passes[2], 4);
}

TEST(AnimAnimator, DisabledAnimatorStopsAndResumes) {
    Fixture f;
    Object& o = f.character();
    Animator& a = *o.get<Animator>();
    f.frames(10);
    float t = a.current_state().normalized_time;
    a.set_enabled(false);
    f.frames(20);
    EXPECT_FLOAT_EQ(a.current_state().normalized_time, t);
    a.set_enabled(true);
    a.play("stand_up_back_static"_id); // no such state: stays where it is
    f.frames(10);
    // Only 20 frames advance the clock in all, a third of the 1 s tree, so the time can be
    // compared without thinking of a loop's wrap.
    EXPECT_GT(a.current_state().normalized_time, t);
}

// A rig held in a pose of its own (a body lying on its side) eases into its animation: the
// first frame still shows the held pose, the blend's end shows the animation alone, and the
// head moves a little each frame on the way.
TEST(AnimRig, APoseBlendEasesFromTheHeldPoseIntoTheAnimation) {
    Fixture f;
    Object& o = f.character();
    HumanoidRig& rig = *o.get<HumanoidRig>();
    auto& blend = o.add<PoseBlend>();
    f.frames(2);
    const Vec3 standing = rig.bone(Bone::Head)->position();
    // Lying: the hips turned a quarter turn about the forward axis, the arm bent back.
    Transform& hips = *rig.bone(Bone::Hips);
    // The turn is multiplied on the left, so it is about the world's Z axis and not the hips' own.
    hips.set_position_and_rotation(Vec3(0.6f, 0.2f, 0), glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1)) * hips.rotation());
    rig.bone(Bone::UpperArmL)->set_local_rotation(glm::angleAxis(glm::radians(170.0f), Vec3(1, 0, 0)));
    const Vec3 lying = rig.bone(Bone::Head)->position();
    // Without a large gap between the two poses, the easing checks below would pass even if
    // nothing blended.
    ASSERT_GT(glm::length(lying - standing), 1.0f);
    ASSERT_TRUE(blend.start(0.5f));
    f.frames(1);
    EXPECT_LT(glm::length(rig.bone(Bone::Head)->position() - lying), 0.1f) << "the first frame shows the held pose";
    Vec3 last = rig.bone(Bone::Head)->position();
    float worst = 0;
    // The blend lasts 0.5 s, or 30 frames; these 40 run past its end, so the checks after the loop
    // see the finished state.
    for (int i = 0; i < 40; ++i) {
        f.frames(1);
        // Keeps the largest head movement of a single frame. A snap from lying to standing would
        // show up here as a step of more than 1 unit, far over the 0.15 allowed.
        worst = std::max(worst, glm::length(rig.bone(Bone::Head)->position() - last));
        last = rig.bone(Bone::Head)->position();
    }
    EXPECT_FALSE(blend.blending());
    EXPECT_LT(glm::length(rig.bone(Bone::Head)->position() - standing), 0.02f) << "the animation alone";
    EXPECT_LT(worst, 0.15f);
}

TEST(AnimRig, BuildsNamedBonesAndPosesThem) {
    Fixture f;
    Object& o = f.character();
    HumanoidRig& rig = *o.get<HumanoidRig>();
    // No frame has run yet, so the bones have to exist as soon as the component is added.
    ASSERT_TRUE(rig.bound());
    EXPECT_TRUE(rig.bone(Bone::Hips)->object().has_tag("RootBone"));
    EXPECT_EQ(rig.bone(Bone::Head)->object().name(), "head");
    EXPECT_NE(rig.anchor("weapon_R"), nullptr);
    EXPECT_NE(o.transform().find("root/spine/spine2/neck/head"), nullptr);
    // standing: the head near 1.7 and the feet on the ground
    f.frames(1);
    EXPECT_NEAR(rig.bone(Bone::Head)->position().y, 1.6f, 0.1f);
    EXPECT_NEAR(rig.bone(Bone::FootL)->position().y, 0.05f, 0.05f);
    // running swings the legs
    Animator& a = *o.get<Animator>();
    a.set_float("AxisY"_id, 1.0f);
    Quat q0 = rig.bone(Bone::ThighL)->local_rotation();
    f.frames(10);
    // The sign is dropped because q and -q are the same rotation. A dot product of 0.999 means a
    // turn of about 5 degrees, so the thigh has to swing further than that.
    EXPECT_LT(std::abs(glm::dot(q0, rig.bone(Bone::ThighL)->local_rotation())), 0.999f);
}

// A look of the file form: a stocky figure with a face, a hat and a prop.
constexpr const char* kStockyLook = R"({"name": "stocky", "aliases": ["_Stocky"], "scale": 1.1,
    "build": {"shoulder": 0.23, "hip": 0.11, "limb": 1.3, "torso": 1.3},
    "palette": {"skin": [0.8, 0.6, 0.4], "cloth": [0.3, 0.3, 0.6]},
    "body": {"bare_sleeves": true},
    "face": {"eyes": [0.1, 0.9, 0.3], "ears": false, "eye_glow": [0.2, 2, 0.6]},
    "parts": [{"bone": "head", "shape": "Cone", "size": [0.3, 0.2, 0.3], "at": [0, 0.3, 0], "color": "cloth"},
              {"bone": "forearm_R", "mirror_bone": "forearm_L", "shape": "Cylinder", "size": [0.1, 0.05, 0.1],
               "at": [0.02, -0.2, 0], "euler": [0, 10, 12], "color": [1, 0, 0]},
              {"anchor": "weapon_R", "prop": true, "shape": "Box", "size": [0.03, 0.06, 0.7], "at": [0, 0, 0.4]}]})";

TEST(AnimRig, LooksFromFilesBuildAndStandOnTheGround) {
    RigLook stocky;
    std::string error;
    ASSERT_TRUE(parse_look(nlohmann::json::parse(kStockyLook), stocky, error)) << error;
    EXPECT_FLOAT_EQ(stocky.scale, 1.1f);
    EXPECT_EQ(stocky.aliases, std::vector<std::string>{"_Stocky"});
    // The body, the face and the look's own parts, the mirrored one twice (left first).
    ASSERT_GT(stocky.parts.size(), plain_look().parts.size());
    // The look's own parts come last, so they are counted from the back: hat, left forearm, right
    // forearm, prop. The size check above is an ASSERT because these indexes rely on it.
    const RigPart& hat = stocky.parts[stocky.parts.size() - 4];
    EXPECT_EQ(hat.bone, Bone::Head);
    EXPECT_EQ(hat.shape, PartShape::Cone);
    EXPECT_EQ(hat.color, (Color{0.3f, 0.3f, 0.6f, 1})); // a palette colour by name
    const RigPart& left = stocky.parts[stocky.parts.size() - 3];
    const RigPart& right = stocky.parts[stocky.parts.size() - 2];
    EXPECT_EQ(left.bone, Bone::ForearmL);
    EXPECT_EQ(right.bone, Bone::ForearmR);
    // Mirroring flips the sideways offset, 0.02 to -0.02, and the turns about Y and Z, while the
    // file's values stay with the right arm.
    EXPECT_FLOAT_EQ(left.offset.x, -0.02f);
    EXPECT_EQ(left.euler, Vec3(0, -10, -12));
    EXPECT_EQ(right.euler, Vec3(0, 10, 12));
    const RigPart& prop = stocky.parts.back();
    EXPECT_TRUE(prop.prop);
    EXPECT_EQ(prop.anchor, "weapon_R");
    int glowing = 0;
    // Each comparison adds 0 or 1. The look's eye_glow has 2 in green, which is what lifts the
    // eyes over the limit.
    for (const RigPart& p : stocky.parts) glowing += p.emission.g > 1;
    EXPECT_EQ(glowing, 2); // the eyes
    EXPECT_GT(stocky.offsets[bone_index(Bone::UpperArmR)].x, plain_look().offsets[bone_index(Bone::UpperArmR)].x);

    // The cast gives both pointers the same type, which the braced list needs to deduce its
    // element type.
    for (const RigLook* look : {&plain_look(), static_cast<const RigLook*>(&stocky)}) {
        Fixture f;
        Object& o = f.world->create_object(look->name);
        EXPECT_TRUE(build_humanoid(o, *look, nullptr, false, false));
        EXPECT_FALSE(build_humanoid(o, *look, nullptr, false, false)); // only once
        HumanoidRig& rig = o.add<HumanoidRig>(); // finds the bones already there
        EXPECT_TRUE(rig.bound());
        // Both start outside the range of a standing figure, so the first bone replaces them.
        float lowest = 10, highest = -10;
        for (int i = 0; i < kBoneCount; ++i) {
            float y = rig.bone(static_cast<Bone>(i))->position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        // Holds for the plain figure and for the one scaled by 1.1, so scaling must not sink the
        // feet or lift them off the ground.
        EXPECT_NEAR(lowest, 0.0f, 0.08f) << look->name;
        EXPECT_GT(highest, 1.5f) << look->name;
    }
}

TEST(AnimRig, LookFilesAreReadOnceByNameAndAlias) {
    Fixture f;
    std::filesystem::create_directories(f.dir.file("looks"));
    testkit::write_file(f.dir.file("looks/stocky.json"), kStockyLook);
    testkit::write_file(f.dir.file("looks/broken.json"), R"({"name": "broken", "parts": [{"bone": "tail"}]})");
    // The alias repeats the name of the stocky look. The clash refuses the whole look, so "twin"
    // itself is not found either.
    testkit::write_file(f.dir.file("looks/twin.json"), R"({"name": "twin", "aliases": ["stocky"]})");
    const RigLook* by_name = f.sys->look(*f.world, "stocky");
    ASSERT_NE(by_name, nullptr);
    // The alias yields the very same object, not a second copy of the look.
    EXPECT_EQ(f.sys->look(*f.world, "_Stocky"), by_name);
    EXPECT_EQ(f.sys->look(*f.world, "broken"), nullptr);
    EXPECT_EQ(f.sys->look(*f.world, "twin"), nullptr);
    EXPECT_TRUE(f.world->log().contains("broken.json: broken, parts[0]: \"bone\" names no bone: \"tail\""));
    EXPECT_TRUE(f.world->log().contains("twin.json: the name or an alias of \"twin\" is taken"));
    EXPECT_EQ(f.sys->looks().size(), 1u);

    // A rig takes its look by name; an unknown one is logged and gets the plain figure.
    f.world->begin_batch(); // as scene loading does: fields first, then creation
    Object& a = f.world->create_object("a");
    a.add<HumanoidRig>().look = "_Stocky";
    Object& b = f.world->create_object("b");
    auto& rb = b.add<HumanoidRig>();
    rb.look = "nobody";
    Object& c = f.world->create_object("c");
    c.add<HumanoidRig>();
    f.world->end_batch();
    EXPECT_TRUE(f.world->log().contains("HumanoidRig on b: unknown look \"nobody\", using the plain figure"));
    // Leaving the look unset is no error; only a name that cannot be found is logged.
    EXPECT_FALSE(f.world->log().contains("HumanoidRig on c"));
    EXPECT_GT(a.get<HumanoidRig>()->scale(), 1.05f);
    EXPECT_FLOAT_EQ(rb.scale(), 1.0f);
}

TEST(AnimRig, LookErrorsNameThePart) {
    struct Case { const char* text; const char* error; };
    // Each text holds one mistake, and the expected string is searched for within the message, so
    // it may be just the telling part. Where it contains "parts[1]", the index of the faulty part
    // is checked too: the first part in that text is valid.
    const Case cases[] = {
        {R"([])", "must be an object"},
        {R"({"scale": 1})", "a look needs a name"},
        {R"({"name": "x", "scale": 0})", "x: \"scale\" must be above 0.01"},
        {R"({"name": "x", "hat": 1})", "x: unknown field \"hat\""},
        {R"({"name": "x", "build": {"neck": 2}})", "unknown field \"neck\""},
        {R"({"name": "x", "palette": {"skin": "pink"}})", "\"skin\" must be [r, g, b]"},
        {R"({"name": "x", "palette": {"fur": [1, 1, 1]}})", "\"fur\" is not a palette colour"},
        {R"({"name": "x", "face": {"eyes": "glow"}})", "\"glow\" is not a palette colour"},
        {R"({"name": "x", "parts": [{"shape": "Box"}]})", "x, parts[0]: a part needs a bone or an anchor"},
        {R"({"name": "x", "parts": [{"bone": "head", "shape": "Star"}]})", "unknown shape \"Star\""},
        {R"({"name": "x", "parts": [{"bone": "head"}, {"anchor": "belt"}]})", "x, parts[1]: no anchor \"belt\""},
        {R"({"name": "x", "parts": [{"bone": "head", "size": [1, 2]}]})", "\"size\" must be [x, y, z]"},
        {R"({"name": "x", "parts": [{"bone": "head", "mirror_bone": 3}]})", "\"mirror_bone\" names no bone: 3"},
    };
    for (const Case& c : cases) {
        RigLook look;
        // A name set beforehand shows whether a failed parse wrote to its output: it has to read
        // "kept" afterwards, even when the text got as far as naming the look "x".
        look.name = "kept";
        std::string error;
        EXPECT_FALSE(parse_look(nlohmann::json::parse(c.text), look, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(look.name, "kept");
    }
}
