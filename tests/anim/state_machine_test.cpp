/*
 * Parses controller JSON into a ControllerAsset, binds it to a StateMachine and steps that machine
 * by hand, without a world or any objects. Parameters set between steps decide which transitions
 * start, and the results are read from the current and next state, the root motion, the blend
 * weights or an output pose. A recording listener turns callbacks into text lines where order or
 * counts matter. The asset is declared before the machine in these tests, so it outlives the
 * machine that was bound to its address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/state_machine.h"
#include "tests/testkit/test_poses.h"

using namespace nt;
using namespace nt::literals;

namespace {

// The check does not end the test when parsing fails, so the asset comes back as far as it was
// filled and later checks may fail as a consequence. Look at the parser's message first.
ControllerAsset parse(const std::string& text) {
    ControllerAsset a;
    a.name = "test";
    std::string err;
    EXPECT_TRUE(parse_controller_text(text, testkit::test_pose_library(), a, err)) << err;
    return a;
}

std::string parse_error(const std::string& text) {
    ControllerAsset a;
    a.name = "bad";
    std::string err;
    EXPECT_FALSE(parse_controller_text(text, testkit::test_pose_library(), a, err));
    return err;
}

// Keeps enter, exit and event callbacks as text, while updates go to a separate counter. That
// split lets a test demand an empty log from a frozen machine even if updates still arrive. The
// asset pointer must be set before any state callback, because state_name follows it to find the
// path.
struct Recorder : AnimListener {
    std::vector<std::string> log;
    const ControllerAsset* asset = nullptr;
    std::string state_name(int layer, int s) const { return asset->layers[layer].states[s].path; }
    // Only integer arguments are written out. Any other kind, or none, leaves the brackets empty:
    // an event "Hit" with 1 logs as "event Hit(1)", and "Begin" without an argument as "event
    // Begin()". Tests that count lines must match this format exactly.
    void on_event(int, int, const EventDef& e) override {
        std::string arg;
        if (auto* i = std::get_if<int>(&e.arg)) arg = std::to_string(*i);
        log.push_back("event " + e.method + "(" + arg + ")");
    }
    void on_state_enter(int l, int s) override { log.push_back("enter " + state_name(l, s)); }
    void on_state_exit(int l, int s) override { log.push_back("exit " + state_name(l, s)); }
    int updates = 0;
    void on_state_update(int, int) override { ++updates; }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : log) n += l == line;
        return n;
    }
};

// Shared by many tests below, which rely on its timings: changing a length, duration or exit time
// here means reworking their frame counts. In slash1 the way to slash2 opens at 0.8 and needs
// Attack1, while the way to Idle opens at 1.0 without a condition, so holding the button continues
// the chain and releasing it ends it.
const char* kCombat = R"({
  "parameters": {
    "Attack1": "bool", "Jump": "bool", "AxisY": "float", "RandomM": {"type": "int", "default": 0},
    "GetHit": "trigger", "Grounded": {"type": "bool", "default": true}
  },
  "layers": [{
    "name": "Base",
    "default": "Idle",
    "states": [
      {"name": "Idle", "tag": "MoveTree", "pose": "idle", "length": 2.0,
       "transitions": [{"to": "SwordCombo_L.slash1", "when": "Attack1", "duration": 0.1}]},
      {"name": "slash1", "machine": "SwordCombo_L", "tag": "Attack1", "pose": "slash1", "length": 1.0,
       "events": [{"at": 0.5, "call": "Hit", "arg": 1}],
       "transitions": [
         {"to": "SwordCombo_L.slash2", "when": "Attack1", "exit_time": 0.8, "duration": 0.1},
         {"to": "Idle", "exit_time": 1.0, "duration": 0.2}]},
      {"name": "slash2", "machine": "SwordCombo_L", "tag": "Attack1", "pose": "slash2", "length": 1.0,
       "transitions": [{"to": "Idle", "exit_time": 1.0, "duration": 0.0}]},
      {"name": "Hit", "tag": "GetHit", "pose": "get_hit", "length": 0.5,
       "transitions": [{"to": "Idle", "exit_time": 1.0}]},
      {"name": "Dance", "pose": "dance1", "length": 1.0, "loop": true,
       "events": [{"at": 0.25, "call": "Step", "arg": 7}]}
    ],
    "transitions": [{"from": "*", "to": "Hit", "when": "GetHit", "duration": 0.05}]
  }]
})";

} // namespace

TEST(AnimController, ResolvesPathsTagsAndDefaults) {
    ControllerAsset a = parse(kCombat);
    ASSERT_EQ(a.layers.size(), 1u);
    const LayerDef& l = a.layers[0];
    int s = l.find_state(hash_name("SwordCombo_L.slash1"));
    // Stops the test here if the state is missing, since the result is used as an index into the
    // states below.
    ASSERT_GE(s, 0);
    EXPECT_EQ(l.find_state(hash_name("slash1")), s);
    EXPECT_EQ(l.states[s].path, "SwordCombo_L.slash1");
    EXPECT_EQ(l.states[s].tag_id, hash_name("Attack1"));
    EXPECT_FALSE(l.states[s].loop); // a once-pose plays once unless told otherwise
    // Defaults are stored as floats whatever the parameter's type, so a true bool reads as 1.
    EXPECT_EQ(a.params[a.find_param("Grounded"_id)].default_value, 1.0f);
    EXPECT_EQ(l.any_transitions.size(), 1u);
}

TEST(AnimController, RejectsBadEntriesWithAMessage) {
    // As with the clips, rows match on a fragment of the message. The last row is not JSON at all
    // and must come back as an ordinary error from the parser instead of an exception.
    struct Case { const char* json; const char* expect; };
    const Case cases[] = {
        {R"({"layers": []})", "needs a list of layers"},
        {R"({"layers": [{"states": [{"name": "A", "pose": "no_such_pose"}]}]})", "unknown pose"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]}]})", "unknown destination"},
        {R"({"parameters": {"X": "float"}, "layers": [{"states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "when": "X"}]}]})", "needs a comparison"},
        {R"({"parameters": {"X": "colour"}, "layers": [{"states": [{"name": "A"}]}]})", "unknown type"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "*", "to": "B"}]}]})",
         "needs a condition"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "declared twice"},
        {R"({"layers": [{"states": [{"name": "A", "blend": {"x": "Nope", "children": []}}]}]})", "not a float parameter"},
        {"{not json", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string err = parse_error(c.json);
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.json << " gave: " << err;
    }
}

// A name is accepted as a single plain file name. Separators, a step up to the parent folder and
// the empty name are refused, so a name from content cannot lead to another folder.
TEST(AnimController, ContentNamesStayInsideTheFolder) {
    EXPECT_TRUE(safe_content_name("hero_base"));
    EXPECT_FALSE(safe_content_name("../secret"));
    EXPECT_FALSE(safe_content_name("a/b"));
    EXPECT_FALSE(safe_content_name(""));
}

TEST(AnimStateMachine, TransitionsByConditionAndExitTime) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    Recorder rec;
    rec.asset = &a;
    EXPECT_TRUE(sm.current_state(0).is_name("Idle"_id));

    sm.advance(0.1f, &rec, nullptr);
    EXPECT_FALSE(sm.in_transition(0));

    sm.set_bool("Attack1"_id, true);
    sm.advance(0.016f, &rec, nullptr);
    ASSERT_TRUE(sm.in_transition(0));
    EXPECT_TRUE(sm.current_state(0).is_name("Idle"_id)); // the source reads as current until done
    EXPECT_TRUE(sm.next_state(0).is_name("SwordCombo_L.slash1"_id));
    // The blend lasts 0.1 s, so this one step completes it and slash1 becomes current, with about
    // 0.1 s already on its clock because it ran during the blend.
    sm.advance(0.1f, &rec, nullptr);
    EXPECT_FALSE(sm.in_transition(0));
    EXPECT_TRUE(sm.current_state(0).is_name("SwordCombo_L.slash1"_id));
    EXPECT_TRUE(sm.current_state(0).is_tag("Attack1"_id));

    // with the button still held, the chain continues only past the exit time
    for (int i = 0; i < 40; ++i) sm.advance(0.016f, &rec, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_name("slash1"_id));
    // The 40 frames add 0.64 s to that 0.1 s, giving about 0.74, still short of the exit time of
    // 0.8. The five frames that follow add 0.08 s and pass it.
    EXPECT_FALSE(sm.in_transition(0));
    for (int i = 0; i < 5; ++i) sm.advance(0.016f, &rec, nullptr); // t = 0.82
    EXPECT_TRUE(sm.in_transition(0));
    EXPECT_TRUE(sm.next_state(0).is_name("SwordCombo_L.slash2"_id));

    // released: slash2 goes back to idle at its end, at once (duration 0)
    sm.set_bool("Attack1"_id, false);
    for (int i = 0; i < 80; ++i) sm.advance(0.016f, &rec, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_name("Idle"_id));
    EXPECT_EQ(rec.count("enter SwordCombo_L.slash2"), 1);
    EXPECT_EQ(rec.count("exit SwordCombo_L.slash2"), 1);
}

TEST(AnimStateMachine, ReleasedChainReturnsToIdleInsteadOfContinuing) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    sm.set_bool("Attack1"_id, true);
    sm.advance(0.016f, nullptr, nullptr);
    // Longer than the 0.1 s blend, so slash1 is current and about 0.2 s in when the button is
    // released.
    sm.advance(0.2f, nullptr, nullptr);
    ASSERT_TRUE(sm.current_state(0).is_name("slash1"_id));
    sm.set_bool("Attack1"_id, false);
    // 1.6 s leaves room for the remaining 0.8 s of slash1 and the 0.2 s blend to Idle.
    for (int i = 0; i < 100; ++i) sm.advance(0.016f, nullptr, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_name("Idle"_id));
}

TEST(AnimStateMachine, NormalizedTimeCountsPastOneOnALoop) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    for (int i = 0; i < 50; ++i) sm.advance(0.1f, nullptr, nullptr); // 5 s of a 2 s loop
    AnimStateInfo st = sm.current_state(0);
    // 5 s divided by the 2 s length. The whole part counts finished passes and the fraction is the
    // place within the current one, so code that wants only the position must drop the whole part.
    EXPECT_NEAR(st.normalized_time, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(st.length, 2.0f);
    EXPECT_TRUE(st.loop);
}

TEST(AnimStateMachine, EventsFireOncePerPassAndNeverAtSpeedZero) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    Recorder rec;
    rec.asset = &a;
    ASSERT_TRUE(sm.play("Dance"_id, 0, 0, &rec));
    // The event lies at 0.25 of each pass, so it is crossed at 0.25, 1.25 and 2.25 s. The end near
    // 3.0 s is far from the next crossing, which keeps the count immune to rounding in the summed
    // steps.
    for (int i = 0; i < 300; ++i) sm.advance(0.01f, &rec, nullptr); // three cycles of 1 s
    EXPECT_EQ(rec.count("event Step(7)"), 3);

    // frozen: the clock stops, nothing fires, whatever the length of the frames
    rec.log.clear();
    float before = sm.current_state(0).normalized_time;
    for (int i = 0; i < 100; ++i) sm.advance(0.0f, &rec, nullptr);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_FLOAT_EQ(sm.current_state(0).normalized_time, before);

    // one long frame over two passes fires twice, not once
    sm.advance(2.0f, &rec, nullptr);
    EXPECT_EQ(rec.count("event Step(7)"), 2);
}

TEST(AnimStateMachine, OneShotEventFiresOnceEvenPastTheEnd) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    Recorder rec;
    rec.asset = &a;
    sm.play("SwordCombo_L.slash1"_id, 0, 0, &rec);
    // 1.92 s runs slash1 past its event at 0.5 s, through its end and the 0.2 s blend out, and
    // well into Idle. None of those phases may raise the event a second time.
    for (int i = 0; i < 120; ++i) sm.advance(0.016f, &rec, nullptr);
    EXPECT_EQ(rec.count("event Hit(1)"), 1);
}

TEST(AnimStateMachine, EventAtTheStartFiresOnEntry) {
    ControllerAsset a = parse(R"({"layers": [{"states": [
        {"name": "A", "pose": "idle", "events": [{"at": 0, "call": "Begin"}]}]}]})");
    StateMachine sm;
    sm.bind(&a);
    Recorder rec;
    rec.asset = &a;
    // The first step covers 0 to 0.01 s and must include its starting point, otherwise an event at
    // exactly 0 would be skipped. The second step begins where this one ended and must not reach
    // back to 0.
    sm.advance(0.01f, &rec, nullptr);
    EXPECT_EQ(rec.count("event Begin()"), 1);
    sm.advance(0.01f, &rec, nullptr);
    EXPECT_EQ(rec.count("event Begin()"), 1);
}

TEST(AnimStateMachine, TriggerFromAnyStateIsConsumed) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    sm.set_trigger("GetHit"_id);
    sm.advance(0.016f, nullptr, nullptr);
    EXPECT_TRUE(sm.next_state(0).is_name("Hit"_id));
    // The trigger is used up as soon as the transition starts, not when it completes, so one press
    // cannot start a second transition during the blend.
    EXPECT_FALSE(sm.get_bool("GetHit"_id));
    sm.advance(0.1f, nullptr, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_tag("GetHit"_id));
    // a from-any transition does not restart the state it leads to
    sm.advance(0.1f, nullptr, nullptr);
    EXPECT_GT(sm.current_state(0).normalized_time, 0.1f);
    // 0.64 s, more than the rest of the 0.5 s Hit state. That state leaves at its end without a
    // condition.
    for (int i = 0; i < 40; ++i) sm.advance(0.016f, nullptr, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_name("Idle"_id));
}

TEST(AnimStateMachine, PlayByNameSwitchesAtOnce) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    sm.set_bool("Attack1"_id, true);
    sm.advance(0.016f, nullptr, nullptr);
    ASSERT_TRUE(sm.in_transition(0));
    EXPECT_TRUE(sm.play("Dance"_id, 0, 0.5f));
    // play() drops the running transition along with its target instead of queueing behind it, and
    // the third argument is the normalized time to start from. An unknown state is refused and
    // leaves the current one untouched.
    EXPECT_FALSE(sm.in_transition(0));
    EXPECT_TRUE(sm.current_state(0).is_name("Dance"_id));
    EXPECT_FLOAT_EQ(sm.current_state(0).normalized_time, 0.5f);
    EXPECT_FALSE(sm.play("NoSuchState"_id));
    EXPECT_TRUE(sm.current_state(0).is_name("Dance"_id));
}

TEST(AnimStateMachine, ControllerSwapKeepsMatchingParameters) {
    ControllerAsset a = parse(kCombat);
    ControllerAsset b = parse(R"({"parameters": {"Jump": "bool", "AxisY": "int", "Climb": "bool"},
        "layers": [{"states": [{"name": "Hang", "pose": "hang"}]}]})");
    StateMachine sm;
    sm.bind(&a);
    sm.set_bool("Jump"_id, true);
    sm.set_float("AxisY"_id, 0.7f);
    // Binding a second controller carries values over by name and type together. Jump is a bool in
    // both and survives; AxisY goes from float to int, so its 0.7 is discarded.
    sm.bind(&b);
    EXPECT_TRUE(sm.get_bool("Jump"_id));     // same name and type: kept
    EXPECT_EQ(sm.get_int("AxisY"_id), 0);    // type changed: default
    EXPECT_TRUE(sm.current_state(0).is_name("Hang"_id));
    EXPECT_FALSE(sm.set_bool("Attack1"_id, true)); // gone with the old controller
}

TEST(AnimStateMachine, DampedFloatApproachesWithoutOvershoot) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    float last = 0;
    float at_damp_time = 0;
    for (int i = 1; i <= 120; ++i) {
        // No advance() is involved: a call with a damp time and a step moves the stored value by
        // itself, so it has to be repeated every frame until the target is reached.
        sm.set_float("AxisY"_id, 1.0f, 0.15f, 1.0f / 60.0f);
        float v = sm.get_float("AxisY"_id);
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
        // Nine steps of 1/60 s. The bounds below are wide on purpose, so they check the pace of
        // the approach and not one particular curve.
        if (i == 9) at_damp_time = v; // 0.15 s
    }
    EXPECT_GT(at_damp_time, 0.3f);
    EXPECT_LT(at_damp_time, 0.85f);
    EXPECT_NEAR(last, 1.0f, 1e-3f);
    // setting without damping takes the value at once and forgets the speed
    sm.set_float("AxisY"_id, -1.0f);
    EXPECT_FLOAT_EQ(sm.get_float("AxisY"_id), -1.0f);
}

TEST(AnimStateMachine, ExitTimeOnALoopComesRoundEachCycle) {
    ControllerAsset a = parse(R"({"parameters": {"Go": "bool"}, "layers": [{"states": [
        {"name": "Loop", "pose": "idle", "length": 1.0, "transitions": [{"to": "B", "when": "Go", "exit_time": 0.75}]},
        {"name": "B", "pose": "run"}]}]})");
    StateMachine sm;
    sm.bind(&a);
    for (int i = 0; i < 80; ++i) sm.advance(0.01f, nullptr, nullptr); // t = 0.8, past the exit point
    sm.set_bool("Go"_id, true);
    sm.advance(0.01f, nullptr, nullptr);
    // The transition gives no duration, and B is current after a single step, so leaving it out
    // means an instant switch.
    EXPECT_TRUE(sm.current_state(0).is_name("B"_id)) << "past the exit point on the first cycle";

    sm.play("Loop"_id);
    // Go has to be cleared before the next step, or the machine would leave at 0.75 of the first
    // pass and never reach the second.
    sm.set_bool("Go"_id, false);
    for (int i = 0; i < 110; ++i) sm.advance(0.01f, nullptr, nullptr); // t = 1.1
    sm.set_bool("Go"_id, true);
    sm.advance(0.01f, nullptr, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_name("Loop"_id)) << "early in the second cycle";
    // On the second pass the exit point lies at 1.75 s. The clock stood near 1.11 s, 0.11 of the
    // pass, and 70 more frames take it to about 1.81.
    for (int i = 0; i < 70; ++i) sm.advance(0.01f, nullptr, nullptr);
    EXPECT_TRUE(sm.current_state(0).is_name("B"_id));
}

TEST(AnimStateMachine, RootMotionFollowsTheBlendParameter) {
    // walk and run children of the same length so the weights read directly in the speed
    ControllerAsset a = parse(R"({"parameters": {"AxisY": "float"}, "layers": [{"states": [
        {"name": "MoveTree", "tag": "MoveTree", "blend": {"x": "AxisY", "children": [
            {"pose": "idle", "at": 0, "length": 1.0},
            {"pose": "run", "at": 1, "length": 1.0}]}}]}]})");
    StateMachine sm;
    sm.bind(&a);
    // root_delta() holds the movement of the latest step only, so it is summed after each of 60
    // steps to give the distance over one second, which equals the average speed.
    auto distance = [&](float axis) {
        sm.set_float("AxisY"_id, axis);
        float z = 0;
        for (int i = 0; i < 60; ++i) {
            sm.advance(1.0f / 60.0f, nullptr, nullptr);
            z += sm.root_delta().z;
        }
        return z;
    };
    float full = distance(1.0f);
    float half = distance(0.5f);
    float none = distance(0.0f);
    EXPECT_NEAR(full, 4.5f, 0.05f); // the run pose travels 4.5 units a second
    // Half of AxisY gives idle and run a weight of 0.5 each, and with idle standing still that
    // makes about 2.25 units.
    EXPECT_NEAR(half, full * 0.5f, 0.05f);
    EXPECT_NEAR(none, 0.0f, 1e-4f);
    // Relies on the measurements above running in this order: the last one left AxisY at 0, where
    // the idle child, index 0, holds the whole weight.
    EXPECT_NEAR(sm.blend_weight(0, 0), 1.0f, 1e-5f);
}

TEST(AnimStateMachine, RootMotionRulesAndSpeed) {
    ControllerAsset a = parse(R"({"parameters": {"Speed": {"type": "float", "default": 2}}, "layers": [{"states": [
        {"name": "Run", "pose": "run", "root_motion": "none"},
        {"name": "Slide", "pose": "idle", "root_motion": {"velocity": [0, 0, 3], "turn": 90}, "speed_param": "Speed"}]}]})");
    StateMachine sm;
    sm.bind(&a);
    sm.advance(0.5f, nullptr, nullptr);
    // The run pose does travel, as the previous test shows, but "none" suppresses it for this
    // state.
    EXPECT_EQ(sm.root_delta(), Vec3(0.0f));
    sm.play("Slide"_id);
    sm.advance(0.5f, nullptr, nullptr);
    EXPECT_NEAR(sm.root_delta().z, 3.0f, 1e-4f); // 3 u/s at twice the speed for half a second
    // The speed parameter scales turning as well as travel: 90 degrees a second, times 2, times
    // 0.5 s. Speed is never set here, so its default of 2 applies.
    EXPECT_NEAR(sm.root_turn_delta(), 90.0f, 1e-3f);
}

TEST(AnimStateMachine, TwoParameterTreeWeightsFollowTheStick) {
    ControllerAsset a = parse(R"({"parameters": {"AxisX": "float", "AxisY": "float"}, "layers": [{"states": [
        {"name": "MoveTree", "blend": {"x": "AxisX", "y": "AxisY", "children": [
            {"pose": "idle", "at": [0, 0]}, {"pose": "run", "at": [0, 1]}, {"pose": "walk_back", "at": [0, -1]},
            {"pose": "strafe_l", "at": [-1, 0]}, {"pose": "strafe_r", "at": [1, 0]}]}}]}]})");
    StateMachine sm;
    sm.bind(&a);
    // The dominant value is the child's index in the JSON list above, so reordering the children
    // means renumbering these rows. The last row is off the axes, close to run, and must still
    // favour it.
    struct Case { float x, y; int dominant; };
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, -1, 2}, {-1, 0, 3}, {1, 0, 4}, {0.1f, 0.9f, 1}};
    for (const Case& c : cases) {
        sm.set_float("AxisX"_id, c.x);
        sm.set_float("AxisY"_id, c.y);
        sm.advance(0.01f, nullptr, nullptr);
        float sum = 0;
        int best = 0;
        for (int i = 0; i < 5; ++i) {
            sum += sm.blend_weight(0, i);
            if (sm.blend_weight(0, i) > sm.blend_weight(0, best)) best = i;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
        EXPECT_EQ(best, c.dominant) << c.x << "," << c.y;
    }
}

TEST(AnimStateMachine, BehavioursHearUpdatesAndExit) {
    ControllerAsset a = parse(kCombat);
    StateMachine sm;
    sm.bind(&a);
    Recorder rec;
    rec.asset = &a;
    sm.play("Hit"_id, 0, 0, &rec);
    // Cleared after play() so that only the following step is counted.
    rec.updates = 0;
    sm.advance(0.1f, &rec, nullptr);
    EXPECT_EQ(rec.updates, 1);
    for (int i = 0; i < 60; ++i) sm.advance(0.016f, &rec, nullptr);
    EXPECT_EQ(rec.count("exit Hit"), 1);
    // The machine was bound without a listener, so the initial entry into Idle is not in the log
    // and the single line comes from the return after Hit.
    EXPECT_EQ(rec.count("enter Idle"), 1);
}

TEST(AnimStateMachine, LayersBlendOverTheirMaskOnly) {
    ControllerAsset a = parse(R"({"layers": [
        {"name": "Base", "states": [{"name": "Idle", "pose": "idle"}]},
        {"name": "Torso", "weight": 1, "mask": "upper", "states": [{"name": "Aim", "pose": "bow_aim"}]},
        {"name": "Empty", "weight": 1, "states": [{"name": "Nothing"}]}]})");
    StateMachine sm;
    sm.bind(&a);
    Pose with, base;
    sm.advance(0.01f, nullptr, &with);
    sm.set_layer_weight(1, 0);
    sm.play("Idle"_id); // same time as before: replay from the start on both runs
    StateMachine solo;
    solo.bind(&a);
    // The only difference from the first machine's run is this weight. Both step 0.01 s from a
    // fresh bind, so the base layer is at the same moment in both poses and any change comes from
    // the torso layer.
    solo.set_layer_weight(1, 0);
    solo.advance(0.01f, nullptr, &base);
    // legs come from the base layer, arms from the aim; the empty layer changes nothing
    EXPECT_NEAR(glm::dot(with[Bone::ThighL], base[Bone::ThighL]), 1.0f, 1e-5f);
    // Below 0.95 means the upper arm differs by more than about 36 degrees.
    EXPECT_LT(std::abs(glm::dot(with[Bone::UpperArmL], base[Bone::UpperArmL])), 0.95f);
}

TEST(AnimController, CurvesDriveTheirFloatThroughStatesAndTransitions) {
    ControllerAsset a = parse(R"({
      "parameters": {"Zoom": "bool", "FieldOfView": {"type": "float", "default": 60}},
      "layers": [{"name": "Base", "default": "Wide", "states": [
        {"name": "Wide", "length": 1, "transitions": [{"to": "Near", "when": "Zoom", "duration": 0.5}]},
        {"name": "Near", "length": 1, "loop": false, "curves": {"FieldOfView": [[0, 50], [1, 40]]},
         "transitions": [{"to": "Wide", "when": "!Zoom", "duration": 0.5}]}
      ]}]
    })");
    ASSERT_EQ(a.curve_params.size(), 1u);
    StateMachine m;
    m.bind(&a);
    m.advance(0.1f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(m.get_float("FieldOfView"_id), 60) << "a state without the curve stands for the default";
    m.set_bool("Zoom"_id, true);
    m.advance(0.01f, nullptr, nullptr);
    m.advance(0.24f, nullptr, nullptr); // half way into the transition
    const float mid = m.get_float("FieldOfView"_id);
    EXPECT_LT(mid, 60);
    // About 0.24 s into the 0.5 s blend, Near has a weight close to 0.48 and its curve reads about
    // 47.6. Mixed with the default of 60 for Wide, that gives roughly 54. Values below 48 would
    // mean the curve was applied without blending.
    EXPECT_GT(mid, 48);
    for (int i = 0; i < 20; ++i) m.advance(0.1f, nullptr, nullptr);
    // Near does not loop, so after 2 s its curve rests on the last key instead of starting again
    // from 50.
    EXPECT_FLOAT_EQ(m.get_float("FieldOfView"_id), 40) << "the clip played to its end";
    EXPECT_NE(parse_error(R"({"parameters": {"Zoom": "bool"}, "layers": [{"name": "B", "default": "S",
        "states": [{"name": "S", "curves": {"Zoom": 3}}]}]})").find("not a float parameter"), std::string::npos);
}
