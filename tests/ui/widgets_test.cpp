/*
 * Exercises the widgets in a headless world: buttons, sliders, toggles, fades, painting, shapes
 * and canvas scaling. Input comes in two ways: finger steps queued in the fixture are applied in
 * the next frame and tested against the layout, while replayed clicks are names put on the input's
 * pending list. Either way a widget runs its bindings, which find described methods on a target
 * object, and the probes record what arrived. Tests that use fingers step a frame first so that
 * there is a layout to hit. Direct calls such as click() and set_value() run the bindings without
 * a frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/screen_scaler.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_components.h"
#include "tests/ui/ui_fixture.h"

namespace nt {

// The far end of widget bindings: one method per argument kind.
class BindingProbe : public Component {
    NT_COMPONENT(BindingProbe)
public:
    int pings = 0;
    // Starts at -1, which no binding here passes, so an untouched field shows that no call came.
    int last_int = -1;
    float last_float = -1;
    bool last_bool = false;
    std::string last_text;
    ObjRef last_object;
    // Keeps the order across all methods, which the separate last values cannot show.
    std::vector<std::string> calls;

    void ping() { ++pings; calls.push_back("ping"); }
    void take_int(int v) { last_int = v; calls.push_back("int"); }
    void take_float(float v) { last_float = v; calls.push_back("float"); }
    void take_bool(bool v) { last_bool = v; calls.push_back("bool"); }
    void take_text(const std::string& v) { last_text = v; calls.push_back("text"); }
    void take_object(Object* v) { last_object = v; calls.push_back("object"); }
};

// Bindings look methods up by these strings. The parameter type of the method decides what the
// argument is turned into.
NT_DESCRIBE(BindingProbe, Component) {
    b.method("ping", &BindingProbe::ping);
    b.method("take_int", &BindingProbe::take_int);
    b.method("take_float", &BindingProbe::take_float);
    b.method("take_bool", &BindingProbe::take_bool);
    b.method("take_text", &BindingProbe::take_text);
    b.method("take_object", &BindingProbe::take_object);
}

// A second class with a method of the same name, to pick between by class name.
class OtherProbe : public Component {
    NT_COMPONENT(OtherProbe)
public:
    // Counted apart from BindingProbe's pings, so a test can tell which of the two received the
    // call.
    int pings = 0;
    void ping() { ++pings; }
};

NT_DESCRIBE(OtherProbe, Component) { b.method("ping", &OtherProbe::ping); }

namespace {

using uitest::RecordingPainter;
using uitest::UiWorld;

// Loads a field of a component from JSON as scene loading does, with ids 1.. for objects.
bool load_field(Component& c, const char* field, const nlohmann::json& j, const std::vector<Object*>& ids,
                std::string* error = nullptr) {
    // An unknown field name returns false before error is written.
    const FieldInfo* f = c.class_info().find_field(field);
    if (!f) return false;
    FieldLoadContext ctx;
    // Ids count from 1, so id 1 is ids[0]. Zero, negative ids and ids past the end give null: with
    // one object in the list, id 9 resolves to nothing.
    ctx.resolve = [&](long long id) -> Object* {
        return id >= 1 && id <= static_cast<long long>(ids.size()) ? ids[static_cast<std::size_t>(id - 1)] : nullptr;
    };
    // Not a recursion: the first argument is a FieldInfo, so this is the engine's own overload.
    const bool ok = load_field(*f, c, j, ctx);
    // Copied whether or not the load worked, so the caller sees only the outcome of its latest
    // call.
    if (error) *error = ctx.error;
    return ok;
}

TEST(UiButton, BindingsCarryEachArgumentKind) {
    UiWorld w;
    Object& target = w.world.create_object("Target");
    auto& probe = target.add<BindingProbe>();
    Object& other = w.world.create_object("Other");
    auto& button = w.widget("Go", Vec2(100, 100), Vec2(80, 40)).add<Button>();

    // One entry per argument kind, with target 1 and object 2 standing for the first and second
    // entry of the list given to load_field(). The key "arg" takes its type from the JSON value,
    // while "int", "float", "text" and "object" state it.
    const auto calls = nlohmann::json::parse(R"([
        {"target": 1, "method": "ping"},
        {"target": 1, "method": "take_int", "arg": 3},
        {"target": 1, "method": "take_float", "float": 0.25},
        {"target": 1, "method": "take_bool", "arg": true},
        {"target": 1, "method": "take_text", "text": "mec"},
        {"target": 1, "method": "take_object", "object": 2},
        {"target": 1, "method": "take_float", "int": 7}
    ])");
    ASSERT_TRUE(load_field(button, "on_click", calls, {&target, &other}));
    ASSERT_EQ(button.on_click.size(), 7u);

    button.click();
    // Bindings run in list order, so the last entry replaces the 0.25 of the earlier float call
    // with 7.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"ping", "int", "float", "bool", "text", "object", "float"}));
    EXPECT_EQ(probe.pings, 1);
    EXPECT_EQ(probe.last_int, 3);
    EXPECT_FLOAT_EQ(probe.last_float, 7.0f); // an int argument converts for a float method
    EXPECT_TRUE(probe.last_bool);
    EXPECT_EQ(probe.last_text, "mec");
    EXPECT_EQ(probe.last_object.get(), &other);
    // One click however many bindings it ran.
    EXPECT_EQ(button.clicks, 1);

    // The dump writes the bindings back with object paths.
    nlohmann::json dumped;
    // Entries keep their positions: 5 is the take_object call and 1 the take_int call. The 3 was
    // loaded under "arg" and comes back under "int", the key of its type.
    dump_field(*button.class_info().find_field("on_click"), button, dumped);
    EXPECT_EQ(dumped[5]["object"], "Other");
    EXPECT_EQ(dumped[1]["int"], 3);
    EXPECT_EQ(dumped[0]["target"], "Target");
}

TEST(UiButton, BadBindingsAreRefusedOrLogged) {
    UiWorld w;
    Object& target = w.world.create_object("Target");
    target.add<BindingProbe>();
    auto& button = w.widget("Go", Vec2(100, 100), Vec2(80, 40)).add<Button>();
    std::string error;
    // Three ways to be refused at load: a target id that resolves to null, an entry without a
    // method, and an entry with two arguments.
    EXPECT_FALSE(load_field(button, "on_click", nlohmann::json::parse(R"([{"target": 9, "method": "ping"}])"), {&target}, &error));
    EXPECT_FALSE(load_field(button, "on_click", nlohmann::json::parse(R"([{"target": 1}])"), {&target}, &error));
    EXPECT_FALSE(load_field(button, "on_click", nlohmann::json::parse(R"([{"target": 1, "method": "take_int", "int": 1, "text": "x"}])"), {&target}, &error));
    // Each load overwrites error, so this looks at the message for the entry with two arguments.
    EXPECT_FALSE(error.empty());

    // A method the target lacks is skipped with a log line; the rest still run.
    ASSERT_TRUE(load_field(button, "on_click",
                           nlohmann::json::parse(R"([{"target": 1, "method": "nope"}, {"target": 1, "method": "ping"}])"), {&target}));
    button.click();
    EXPECT_EQ(target.get<BindingProbe>()->pings, 1);
    EXPECT_TRUE(w.world.log().contains("has no method nope"));
}

TEST(UiButton, ComponentNamePicksTheReceiver) {
    UiWorld w;
    Object& target = w.world.create_object("Target");
    auto& first = target.add<BindingProbe>();
    auto& second = target.add<OtherProbe>();
    auto& button = w.widget("Go", Vec2(100, 100), Vec2(80, 40)).add<Button>();
    // The fields are target, method, class name and argument. The class name is needed here
    // because both components on the target have a ping method.
    button.on_click.push_back(WidgetCall{ObjRef(&target), "ping", "OtherProbe", {}});
    button.on_click.push_back(WidgetCall{ObjRef(&target), "ping", "", {}});
    button.click();
    EXPECT_EQ(second.pings, 1);
    EXPECT_EQ(first.pings, 1); // no class named: the first component that has the method
}

TEST(UiButton, TapReleasedOverTheButtonClicksAndIsRecorded) {
    UiWorld w;
    // Covers x 150 to 250 and y 75 to 125 in canvas units, so the tap at (210, 110) is inside but
    // off centre.
    auto& button = w.widget("Play", Vec2(200, 100), Vec2(100, 50)).add<Button>();
    w.frame();

    // tap() steps two frames, one for the press and one for the release, and the click comes with
    // the release.
    w.tap(Vec2(210, 110));
    EXPECT_EQ(button.clicks, 1);

    // The click is in this frame's record, for --record.
    w.fingers.down(0, UiWorld::screen(Vec2(200, 100)));
    w.frame();
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(button.clicks, 1);
    w.fingers.up(0, UiWorld::screen(Vec2(200, 100)));
    w.frame();
    EXPECT_EQ(button.clicks, 2);
    // Holds one entry although the button has been clicked twice, since the record covers a single
    // frame.
    ASSERT_EQ(w.world.input().clicked_this_frame().size(), 1u);
    EXPECT_EQ(w.world.input().clicked_this_frame()[0], "Play");
    // A frame without a click leaves the record empty.
    w.frame();
    EXPECT_TRUE(w.world.input().clicked_this_frame().empty());

    // Pressed on it, released elsewhere: no click.
    w.fingers.down(0, UiWorld::screen(Vec2(200, 100)));
    w.frame();
    // The release outside the rectangle ends the press, so pressed() must be false afterwards.
    w.fingers.up(0, UiWorld::screen(Vec2(600, 600)));
    w.frame();
    EXPECT_EQ(button.clicks, 2);
    EXPECT_FALSE(button.pressed());

    // Missed entirely.
    w.tap(Vec2(400, 400));
    EXPECT_EQ(button.clicks, 2);
}

// A switched-off button answers a tap with its refusal bindings only; hidden or behind a
// closed group it answers nothing.
TEST(UiButton, TapOnASwitchedOffButtonCallsTheRefusal) {
    UiWorld w;
    Object& target = w.world.create_object("Target");
    auto& probe = target.add<BindingProbe>();
    auto& button = w.widget("Locked", Vec2(200, 100), Vec2(100, 50)).add<Button>();
    // Both lists call the same method with different numbers, so last_int tells which list ran: 1
    // for a click, 2 for a refusal.
    button.on_click.push_back(WidgetCall{ObjRef(&target), "take_int", "", Arg{1}});
    button.on_refused.push_back(WidgetCall{ObjRef(&target), "take_int", "", Arg{2}});
    button.interactable = false;
    w.frame();

    w.tap(Vec2(200, 100));
    EXPECT_EQ(button.clicks, 0);
    EXPECT_EQ(button.refusals, 1);
    EXPECT_EQ(probe.last_int, 2);

    // Pressed while off, released after it came on: neither a click nor a refusal twice.
    w.fingers.down(0, UiWorld::screen(Vec2(200, 100)));
    w.frame();
    // Switching on in mid-press must not turn a press begun on a switched-off button into a click.
    button.interactable = true;
    w.fingers.up(0, UiWorld::screen(Vec2(200, 100)));
    w.frame();
    EXPECT_EQ(button.clicks, 0);
    EXPECT_EQ(button.refusals, 1);

    w.tap(Vec2(200, 100));
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(probe.last_int, 1);

    // A replayed click refuses the same way.
    button.interactable = false;
    // Replay goes by object name and needs no finger position, yet it ends in the same refusal
    // count.
    w.world.input().pending_clicks().push_back("Locked");
    w.frame();
    EXPECT_EQ(button.refusals, 2);

    // With the object inactive the tap has nothing to land on, so not even a refusal is counted.
    button.object().set_active(false);
    w.tap(Vec2(200, 100));
    EXPECT_EQ(button.refusals, 2);
}

TEST(UiButton, TopmostWidgetTakesThePressAndChildGraphicsPassItUp) {
    UiWorld w;
    // Spans 200 to 400 on both axes, while the later widget Over spans 250 to 350 and lies in
    // front of it.
    Object& under = w.widget("Under", Vec2(300, 300), Vec2(200, 200));
    auto& under_button = under.add<Button>();
    // A button with an image and a label child: a press on the label reaches the button.
    Object& over = w.widget("Over", Vec2(300, 300), Vec2(100, 100));
    over.add<Picture>();
    auto& over_button = over.add<Button>();
    // With a parent given, the fixture anchors the widget to the parent's middle, so position (0,
    // 0) centres the caption on Over.
    Object& text = w.widget("Caption", Vec2(0.0f), Vec2(80, 30), &over);
    // Labels let the pointer through by default. Blocking makes the label the widget that is hit,
    // so the press has to travel up to its parent's button.
    text.add<Label>().blocks_pointer = true;
    w.frame();

    w.tap(Vec2(300, 300));
    EXPECT_EQ(over_button.clicks, 1);
    EXPECT_EQ(under_button.clicks, 0);
    w.tap(Vec2(380, 380)); // outside the smaller one
    EXPECT_EQ(under_button.clicks, 1);

    // A panel in front that blocks the pointer but has no handler swallows the tap.
    Object& panel = w.widget("Panel", Vec2(300, 300), Vec2(400, 400));
    panel.add<Picture>();
    w.tap(Vec2(300, 300));
    EXPECT_EQ(over_button.clicks, 1);
    // Once the picture lets the pointer through, the same tap reaches the button behind it again.
    panel.get<Picture>()->blocks_pointer = false;
    w.tap(Vec2(300, 300));
    EXPECT_EQ(over_button.clicks, 2);
}

TEST(UiReplay, ClicksReachTheActiveButtonOfThatName) {
    UiWorld w;
    Object& target = w.world.create_object("Menu");
    auto& probe = target.add<BindingProbe>();
    Object& a = w.widget("1", Vec2(100, 100), Vec2(50, 50));
    auto& b1 = a.add<Button>();
    // Each button passes its own number, so last_int shows which one was clicked last.
    b1.on_click.push_back(WidgetCall{ObjRef(&target), "take_int", "", Arg{1}});
    Object& inactive = w.widget("2", Vec2(200, 100), Vec2(50, 50));
    auto& b2 = inactive.add<Button>();
    b2.on_click.push_back(WidgetCall{ObjRef(&target), "take_int", "", Arg{2}});
    inactive.set_active(false);
    w.frame();

    w.world.input().pending_clicks().push_back("1");
    w.frame();
    EXPECT_EQ(probe.last_int, 1);
    EXPECT_EQ(b1.clicks, 1);
    // The frame uses up the queue; a name left in it would click again in the next frame.
    EXPECT_TRUE(w.world.input().pending_clicks().empty());
    // Replayed clicks are not the player's: nothing to record.
    EXPECT_TRUE(w.world.input().clicked_this_frame().empty());

    // Inactive, non-interactable or behind a non-interactable group: logged, not clicked.
    w.world.input().pending_clicks().push_back("2");
    w.frame();
    EXPECT_EQ(b2.clicks, 0);
    EXPECT_TRUE(w.world.log().contains("click: no active button named 2"));
    b1.interactable = false;
    w.world.input().pending_clicks().push_back("1");
    w.frame();
    EXPECT_EQ(b1.clicks, 1);
    // Restored before the group is switched off, so the group is the only thing that can block the
    // next click.
    b1.interactable = true;
    // A group on the canvas governs the widgets below it, including this button, whose own flag is
    // on.
    w.canvas.add<FadeGroup>().interactable = false;
    w.world.input().pending_clicks().push_back("1");
    w.frame();
    EXPECT_EQ(b1.clicks, 1);
    w.canvas.get<FadeGroup>()->interactable = true;

    // A click that opens a panel lets the next click of the same frame reach it.
    b1.add_listener([&] { inactive.set_active(true); });
    // The names must be looked up one after the other, not all before the first click: "2" is
    // inactive when queued and becomes active only through the listener on "1".
    w.world.input().pending_clicks().push_back("1");
    w.world.input().pending_clicks().push_back("2");
    w.frame();
    EXPECT_EQ(b1.clicks, 2);
    EXPECT_EQ(b2.clicks, 1);
    // The value 2 comes from the second button, which shows the clicks ran in queue order.
    EXPECT_EQ(probe.last_int, 2);
}

TEST(UiReplay, ClickTapsAToggle) {
    UiWorld w;
    auto& t = w.widget("Bloom", Vec2(100, 100), Vec2(40, 40)).add<Toggle>();
    w.frame();
    // The toggle starts off, so one replayed click turns it on as a tap would.
    w.world.input().pending_clicks().push_back("Bloom");
    w.frame();
    EXPECT_TRUE(t.is_on);
}

TEST(UiSlider, WholeNumbersAndRanges) {
    UiWorld w;
    auto& s = w.widget("Difficulty", Vec2(300, 100), Vec2(200, 30)).add<Slider>();
    // The set values are rounded and kept inside 0 to 2, so -3 gives 0 and 7 gives 2. NaN has no
    // nearest number and ends at the lower end, 0.
    s.set_range(0, 2);
    s.whole_numbers = true;
    struct Case { float in; float want; };
    const Case cases[] = {
        {1.4f, 1}, {1.6f, 2}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, // halves go to the even neighbour
        {-3, 0}, {7, 2}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        s.set_value(c.in);
        // Prints the input on failure, since all cases share this line.
        EXPECT_FLOAT_EQ(s.value, c.want) << c.in;
    }
    s.whole_numbers = false;
    s.set_range(0, 5);
    s.set_value(2.7f);
    EXPECT_FLOAT_EQ(s.value, 2.7f);
    // The position within the range: 2.7 of 0 to 5 is 0.54.
    EXPECT_FLOAT_EQ(s.normalized(), 2.7f / 5);
    // A range without a whole number in it keeps its lower end.
    s.whole_numbers = true;
    // Changing the range refits the current value. 2.7 lies above 0.8, and rounding that to 1
    // would leave the range, so the result is 0.2.
    s.set_range(0.2f, 0.8f);
    EXPECT_FLOAT_EQ(s.value, 0.2f);
    // Reversed ranges still clamp.
    s.whole_numbers = false;
    // With the ends given as 10 and 0 the larger one is still the upper limit, so 12 becomes 10.
    s.set_range(10, 0);
    s.set_value(12);
    EXPECT_FLOAT_EQ(s.value, 10);
}

TEST(UiSlider, ChangesNotifyWithTheValueOrTheBoundArgument) {
    UiWorld w;
    Object& target = w.world.create_object("Options");
    auto& probe = target.add<BindingProbe>();
    auto& s = w.widget("Look", Vec2(300, 100), Vec2(200, 30)).add<Slider>();
    s.set_range(0, 4);
    // An empty argument means the slider's value is passed; the next binding carries a fixed 1 and
    // gets that instead.
    s.on_change.push_back(WidgetCall{ObjRef(&target), "take_float", "", {}});
    s.on_change.push_back(WidgetCall{ObjRef(&target), "take_int", "", Arg{1}});
    s.set_value(1.25f);
    EXPECT_FLOAT_EQ(probe.last_float, 1.25f);
    EXPECT_EQ(probe.last_int, 1);
    EXPECT_EQ(probe.calls.size(), 2u);
    s.set_value(1.25f); // no change, no notice
    EXPECT_EQ(probe.calls.size(), 2u);
    // Stores the value without running the bindings, so the call count stays at 2.
    s.set_value_silently(3);
    EXPECT_EQ(probe.calls.size(), 2u);
    EXPECT_FLOAT_EQ(s.value, 3);
}

TEST(UiSlider, DraggingMovesTheValueAlongTheRectangle) {
    UiWorld w;
    auto& s = w.widget("Volume", Vec2(300, 100), Vec2(200, 30)).add<Slider>(); // x 200..400
    w.frame();
    // The finger is 50 units into a width of 200, which gives 0.25 on the default range.
    w.fingers.down(0, UiWorld::screen(Vec2(250, 100)));
    w.frame();
    EXPECT_NEAR(s.value, 0.25f, 1e-4f);
    // x 390 is 190 of 200, so 0.95. y 120 is above the rectangle, which ends at 115, but a drag
    // that has begun goes on.
    w.fingers.move(0, UiWorld::screen(Vec2(390, 120)));
    w.frame();
    EXPECT_NEAR(s.value, 0.95f, 1e-4f);
    w.fingers.move(0, UiWorld::screen(Vec2(900, 120))); // past the end
    w.frame();
    EXPECT_FLOAT_EQ(s.value, 1.0f);
    w.fingers.up(0, UiWorld::screen(Vec2(900, 120)));
    w.frame();
    // The press at the left end would set 0 if the slider still answered, so the unchanged 1 shows
    // that it does not.
    s.interactable = false;
    w.fingers.down(0, UiWorld::screen(Vec2(200, 100)));
    w.frame();
    EXPECT_FLOAT_EQ(s.value, 1.0f);
}

TEST(UiToggle, GroupKeepsOneChoice) {
    UiWorld w;
    // Built in a batch as scenes are: fields first, then creation, which joins the group.
    w.world.begin_batch();
    Object& group_object = w.widget("Difficulty", Vec2(300, 300), Vec2(300, 100));
    auto& group = group_object.add<ToggleGroup>();
    Toggle* t[3];
    const char* names[3] = {"Easy", "Medium", "Hard"};
    for (int i = 0; i < 3; ++i) {
        t[i] = &w.widget(names[i], Vec2(200.0f + 100 * i, 300), Vec2(40, 40)).add<Toggle>();
        t[i]->group = ObjRef(&group_object);
    }
    // Written straight to the field, as loading does, and not through set_on(), so two toggles are
    // on until the group settles it.
    t[1]->is_on = true;
    t[2]->is_on = true; // a second choice on in the data yields to the first
    w.world.end_batch();
    w.frame();
    EXPECT_EQ(group.members().size(), 3u);
    EXPECT_FALSE(t[2]->is_on);

    EXPECT_TRUE(t[1]->is_on);
    // The toggles sit at x 200, 300 and 400, so this is the third one.
    w.tap(Vec2(400, 300)); // Hard
    EXPECT_TRUE(t[2]->is_on);
    EXPECT_FALSE(t[1]->is_on);
    EXPECT_FALSE(t[0]->is_on);
    // Tapping the choice that is on keeps it on.
    w.tap(Vec2(400, 300));
    EXPECT_TRUE(t[2]->is_on);
    EXPECT_EQ(group.active_toggle(), t[2]);
    // Code sets a choice the same way.
    t[0]->set_on(true);
    EXPECT_FALSE(t[2]->is_on);
    // With switching off allowed, the last choice can go.
    group.allow_switch_off = true;
    // Easy is on at this point, so the tap asks to switch it off, which the group now permits.
    w.tap(Vec2(200, 300));
    EXPECT_FALSE(t[0]->is_on);
    EXPECT_FALSE(group.any_on());
}

TEST(UiToggle, ChangeBindingGetsTheState) {
    UiWorld w;
    Object& target = w.world.create_object("Menu");
    auto& probe = target.add<BindingProbe>();
    auto& t = w.widget("Bloom", Vec2(100, 100), Vec2(40, 40)).add<Toggle>();
    // The empty argument lets the toggle pass its new state; ping takes no argument and just
    // counts the changes.
    t.on_change.push_back(WidgetCall{ObjRef(&target), "take_bool", "", {}});
    t.on_change.push_back(WidgetCall{ObjRef(&target), "ping", "", {}});
    t.set_on(true);
    EXPECT_TRUE(probe.last_bool);
    t.set_on(false);
    EXPECT_FALSE(probe.last_bool);
    EXPECT_EQ(probe.pings, 2);
    // Setting the state it already has is no change, so the bindings stay quiet and the count
    // remains 2.
    t.set_on(false);
    EXPECT_EQ(probe.pings, 2);
}

TEST(UiVisibility, ActiveCanvasAndFadeGroups) {
    UiWorld w;
    Object& panel = w.widget("Panel", Vec2(300, 300), Vec2(200, 200));
    auto& group = panel.add<FadeGroup>();
    // The fade group is on the parent, so the checks on this label show whether a parent's alpha
    // reaches its children.
    Object& label = w.widget("Text", Vec2(0.0f), Vec2(100, 30), &panel);
    label.add<Label>().text = "Paused";
    Object& loose = w.world.create_object("NoCanvas");
    loose.add<Label>();

    // No frame is stepped in this test: widget_visible() is asked right after each change and has
    // to give the current answer.
    EXPECT_TRUE(widget_visible(label));
    EXPECT_TRUE(widget_visible(panel));
    EXPECT_FALSE(widget_visible(loose)); // not under any canvas: never drawn
    group.alpha = 0;
    EXPECT_FALSE(widget_visible(label));
    // Any alpha above zero tried here counts as visible, however faint.
    group.alpha = 0.3f;
    EXPECT_TRUE(widget_visible(label));
    group.set_enabled(false);
    group.alpha = 0;
    EXPECT_TRUE(widget_visible(label)); // a disabled group does not fade
    panel.set_active(false);
    EXPECT_FALSE(widget_visible(label));
    // Each cause of hiding is undone before the next is tried, so a false result has one reason.
    panel.set_active(true);
    w.canvas.get<Canvas>()->set_enabled(false);
    EXPECT_FALSE(widget_visible(label));
    w.canvas.get<Canvas>()->set_enabled(true);
    // Left disabled on purpose for the dump below, which must still list the label, with visible
    // false.
    label.get<Label>()->set_enabled(false);
    EXPECT_FALSE(widget_visible(label));

    // The dump section lists it with its text.
    nlohmann::json out;
    dump_widgets(w.world, out);
    // Without this flag a missing entry would pass unnoticed, because the checks inside the loop
    // would never run.
    bool found = false;
    for (const auto& e : out["widgets"])
        if (e["path"] == "Canvas/Panel/Text") {
            found = true;
            EXPECT_EQ(e["text"], "Paused");
            EXPECT_EQ(e["visible"], false);
        }
    EXPECT_TRUE(found);
}

TEST(UiPaint, OnlyWhatIsVisibleIsDrawnAndCanvasesStackBySortOrder) {
    UiWorld w;
    Object& a = w.widget("Hello", Vec2(100, 100), Vec2(200, 40));
    auto& la = a.add<Label>();
    // The tags choose the style and are not drawn. The painter collects the pieces of text, and
    // all_text() joins them, so the number of pieces does not matter.
    la.text = "<b>Hi</b> there";
    Object& b = w.widget("Hidden", Vec2(100, 200), Vec2(200, 40));
    b.add<Label>().text = "secret";
    // The group is on the label's own object, so a group also fades the widget it sits on.
    b.add<FadeGroup>().alpha = 0;
    Object& top = w.world.create_object("Top");
    top.add<Canvas>().sort_order = 5;
    Object& c = w.world.create_object("Late", &top.transform());
    c.add<WidgetRect>().pin(Vec2(0.0f), Vec2(50, 50), Vec2(100, 100));
    c.add<Label>().text = "over";
    // Lower than the 5 of Top, so this canvas is painted first and "over" comes last in the text.
    w.canvas.get<Canvas>()->sort_order = 1;
    w.frame();

    RecordingPainter p;
    w.ui.paint(p);
    EXPECT_EQ(p.all_text(), "Hi thereover");
    ASSERT_FALSE(w.ui.widgets().empty());
    // The list follows the paint order, so its last entry is the widget drawn on top.
    EXPECT_EQ(&w.ui.widgets().back()->object(), &c);

    // Over a widget: labels let the pointer through unless told otherwise.
    EXPECT_EQ(w.ui.widget_at(UiWorld::screen(Vec2(100, 100))), nullptr);
    la.blocks_pointer = true;
    // Runs the layout pass by hand before asking again, without stepping a frame.
    w.ui.lay_out();
    EXPECT_EQ(w.ui.widget_at(UiWorld::screen(Vec2(100, 100))), &la);
    // A move for a finger not seen before adds a pointer that is not down, so this tests hovering
    // without a press.
    w.fingers.move(0, UiWorld::screen(Vec2(100, 100)));
    w.frame();
    EXPECT_TRUE(pointer_over_widget(w.world));
    w.fingers.move(0, UiWorld::screen(Vec2(900, 500)));
    w.frame();
    EXPECT_FALSE(pointer_over_widget(w.world));
}

// A drawing for the tests: one rectangle over the whole box.
void one_box(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) { p.fill_rect(min, max, s.color, 0); }

TEST(UiShapes, SetsHoldThePlainShapesAndTakeNewOnesOnce) {
    ShapeSet set;
    // A new set holds the plain shapes and nothing else.
    ASSERT_EQ(set.names().size(), static_cast<std::size_t>(kShapeCount));
    for (int i = 0; i < kShapeCount; ++i) EXPECT_NE(set.find(kShapeNames[i]), nullptr) << kShapeNames[i];
    EXPECT_EQ(set.find("Badge"), nullptr);
    EXPECT_TRUE(set.add("Badge", one_box));
    EXPECT_EQ(set.find("Badge"), &one_box);
    EXPECT_FALSE(set.add("Badge", one_box)); // taken
    EXPECT_FALSE(set.add("Star", one_box));  // the plain ones too
    EXPECT_FALSE(set.add("", one_box));
    EXPECT_FALSE(set.add("Empty", nullptr));
    // Badge is still last, so none of the refused calls added a name.
    EXPECT_EQ(set.names().back(), "Badge");

    // Every plain shape draws in its box; a transparent colour draws nothing.
    for (int i = 0; i < kShapeCount; ++i) {
        RecordingPainter p;
        ShapeStyle style;
        style.color = Color{1, 1, 1, 1};
        // This form finds the drawing in the set by the hash of its name and returns whether it
        // found one.
        EXPECT_TRUE(draw_shape(p, set, hash_name(kShapeNames[i]), Vec2(0), Vec2(40), style));
        EXPECT_GT(p.shapes, 0) << kShapeNames[i];
        RecordingPainter none;
        style.color.a = 0;
        // This form takes the enum value, so the index into kShapeNames is used as a Shape here.
        draw_shape(none, static_cast<Shape>(i), Vec2(0), Vec2(40), style);
        EXPECT_EQ(none.shapes, 0) << kShapeNames[i];
    }
}

TEST(UiShapes, PicturesDrawAddedShapesAndReportUnknownOnesOnce) {
    UiWorld w;
    w.ui.shapes().add("Badge", one_box);
    auto& badge = w.widget("Badge", Vec2(100, 100), Vec2(40)).add<Picture>();
    badge.shape = "Badge";
    badge.color = Color{1, 0, 0, 1};
    auto& odd = w.widget("Odd", Vec2(200, 100), Vec2(40)).add<Picture>();
    odd.shape = "Nothing";
    odd.color = Color{1, 0, 0, 1};
    w.frame();
    RecordingPainter p;
    w.ui.paint(p);
    EXPECT_EQ(p.shapes, 1); // the badge; the unknown shape draws nothing
    // The second paint is there to show that the unknown shape is not reported again.
    w.ui.paint(p);
    EXPECT_TRUE(w.world.log().contains("Picture on Canvas/Odd: no shape \"Nothing\""));
    int reports = 0;
    // Each comparison adds 0 or 1, so the sum is the number of log lines that mention a missing
    // shape.
    for (const std::string& line : w.world.log().recent()) reports += line.find("no shape") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(UiScaler, CanvasFollowsTheReferenceResolution) {
    UiWorld w;
    auto& scaler = w.canvas.add<ScreenScaler>();
    scaler.reference_resolution = Vec2(640, 360); // half the 1280 x 720 screen: scale 2
    Object& corner = w.world.create_object("Corner", &w.canvas.transform());
    auto& r = corner.add<WidgetRect>();
    // The centre is 20 units in from the canvas corner (640, 360), at (620, 340), so the rectangle
    // runs from (600, 320) to (640, 360).
    r.pin(Vec2(1, 1), Vec2(-20, -20), Vec2(40, 40)); // top right, pivot centre
    auto& button = corner.add<Button>();
    w.frame();
    EXPECT_EQ(r.rect(), (Rect{Vec2(600, 320), Vec2(640, 360)}));
    // Screen y runs downward: x is 600 * 2 = 1200 and y is 720 - 360 * 2 = 0.
    EXPECT_EQ(button.layout().screen_min(), Vec2(1200, 0));
    // A tap in screen pixels lands on it.
    w.fingers.down(0, Vec2(1240, 40));
    w.frame();
    w.fingers.up(0, Vec2(1240, 40));
    w.frame();
    EXPECT_EQ(button.clicks, 1);
    // Object scale grows the rectangle about its pivot.
    corner.transform().set_local_scale(Vec3(2, 2, 1));
    w.frame();
    EXPECT_EQ(r.rect(), (Rect{Vec2(580, 300), Vec2(660, 380)}));
}

TEST(UiComponents, RegisteredByName) {
    ComponentRegistry reg;
    register_ui_components(reg);
    for (const char* name : {"Canvas", "ScreenScaler", "WidgetRect", "FadeGroup", "Label", "Picture", "Button", "Slider",
                             "Toggle", "ToggleGroup", "WidgetEffect"}) {
        const ClassInfo* info = reg.find(name);
        // Stops the test here on a missing name, since info is dereferenced next.
        ASSERT_NE(info, nullptr) << name;
        // A class can be found and still lack a way to be built, so the factory is checked too.
        EXPECT_TRUE(static_cast<bool>(info->create)) << name;
    }
    EXPECT_NE(reg.find("Label")->find_field("text"), nullptr);
    EXPECT_NE(reg.find("Label")->find_field("blocks_pointer"), nullptr);
}

} // namespace
} // namespace nt
