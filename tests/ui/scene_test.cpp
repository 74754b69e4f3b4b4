/*
 * Loads a small menu scene from JSON text and drives it as a player would: the content loader
 * builds the objects, bindings in the data call a probe component, and the test reads back what
 * arrived. Replay clicks are queued as object names and take effect when a frame is stepped, so
 * checks on them follow a frame() call. A slider change made from code reaches its binding at
 * once. The last part reads the same state through the widget dump, keyed by object path.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/data/content.h"
#include "engine/input/input_components.h"
#include "engine/input/touch_button.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_components.h"
#include "tests/ui/ui_fixture.h"

namespace nt {

// A menu controller of the kind the screens bind to.
class MenuProbe : public Component {
    NT_COMPONENT(MenuProbe)
public:
    int mission = 0;
    // Starts at -1, which the test never sends, so an untouched field shows that no call came.
    float volume = -1;
    // One entry per call in call order, so a binding that ran twice would show as a second name.
    std::vector<std::string> picked;
    void a(int n) { mission = n; }
    void SoundVolume(float v) { volume = v; }
    // A null object is recorded as "none", so an unresolved reference fails the comparison instead
    // of crashing.
    void SelectEasy(Object* o) { picked.push_back(o ? o->name() : "none"); }
};

// Bindings find methods by these strings, so they must match the "method" values in the scene
// text.
NT_DESCRIBE(MenuProbe, Component) {
    b.method("a", &MenuProbe::a);
    b.method("SoundVolume", &MenuProbe::SoundVolume);
    b.method("SelectEasy", &MenuProbe::SelectEasy);
}

namespace {

// References go by id: target 1 is Menu and group 5 is Choices. The button's object 6 is Easy,
// which appears further down, so the reference points forward in the data.
const char* kMenu = R"([
  {"id": 1, "name": "Menu", "components": [{"type": "MenuProbe"}]},
  {"id": 2, "name": "Canvas", "components": [
      {"type": "Canvas"},
      {"type": "ScreenScaler", "reference_resolution": [640, 360], "match": 1}], "children": [
    {"id": 3, "name": "3", "components": [
        {"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [0, 0], "position": [100, 100], "size": [80, 40]},
        {"type": "Picture", "shape": "RoundedRect", "color": "#203040ff"},
        {"type": "Button", "on_click": [{"target": 1, "method": "a", "arg": 3},
                                        {"target": 1, "method": "SelectEasy", "object": 6}]}],
     "children": [
        {"name": "Caption", "components": [{"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
                                           {"type": "Label", "text": "<b>Mission</b> 3", "alignment": "MiddleCenter"}]}]},
    {"id": 4, "name": "Sound", "components": [
        {"type": "WidgetRect", "position": [0, -100], "size": [200, 20]},
        {"type": "Slider", "value": 1, "on_change": [{"target": 1, "method": "SoundVolume"}]}]},
    {"id": 5, "name": "Choices", "components": [{"type": "ToggleGroup"}], "children": [
        {"id": 6, "name": "Easy", "components": [{"type": "WidgetRect", "position": [-50, 0], "size": [30, 30]},
                                                 {"type": "Toggle", "group": 5}]},
        {"id": 7, "name": "Hard", "components": [{"type": "WidgetRect", "position": [50, 0], "size": [30, 30]},
                                                 {"type": "Toggle", "group": 5, "is_on": true}]}]},
    {"name": "Jump", "components": [{"type": "WidgetRect", "anchor_min": [1, 0], "anchor_max": [1, 0], "position": [-60, 60], "size": [70, 70]},
                                    {"type": "TouchButton", "control": "Jump", "icon": "Jump", "shown": false}]},
    {"name": "Hidden panel", "active": false, "components": [{"type": "Label", "text": "not now"}]}
  ]}
])";

TEST(UiScene, WidgetsLoadFromSceneDataAndAnswerReplayClicks) {
    uitest::UiWorld w;
    // The fixture's canvas is also named Canvas; switching it off leaves the scene's own canvas as
    // the one in use.
    w.canvas.set_active(false);
    ComponentRegistry registry;
    // Types must be registered before instantiate(), which has only their names from the JSON to
    // go by.
    register_ui_components(registry);
    register_input_components(registry);
    registry.add<MenuProbe>();
    Content content(registry, std::string(NT_SOURCE_DIR) + "/content");
    content.instantiate(w.world, nlohmann::json::parse(kMenu), "menu");
    EXPECT_EQ(content.problems(), 0);
    // Turns each logged line into a failure that shows its text.
    for (const auto& line : w.world.log().recent()) ADD_FAILURE() << line;

    Object* menu = w.world.find_by_name("Menu");
    ASSERT_NE(menu, nullptr);
    auto* probe = menu->get<MenuProbe>();
    w.frame();

    // The canvas is 640 x 360 on the 1280 x 720 screen: the button's centre (100, 100) is at
    // screen (200, 520).
    Object* entry = w.world.find_by_name("3");
    ASSERT_NE(entry, nullptr);
    // Left edge 100 - 40 = 60 and top edge 100 + 20 = 120 in canvas units; at scale 2 that is x
    // 120 and y 720 - 240 = 480.
    EXPECT_EQ(entry->get<Button>()->layout().screen_min(), Vec2(120, 480));
    w.world.input().pending_clicks().push_back("3");
    w.frame();
    EXPECT_EQ(probe->mission, 3);
    EXPECT_EQ(probe->picked, (std::vector<std::string>{"Easy"}));

    auto* slider = w.world.find_by_name("Sound")->get<Slider>();
    // The binding names no argument, so it receives the slider's new value.
    slider->set_value(0.5f);
    EXPECT_FLOAT_EQ(probe->volume, 0.5f);

    auto* easy = w.world.find_by_name("Easy")->get<Toggle>();
    auto* hard = w.world.find_by_name("Hard")->get<Toggle>();
    // Hard starts on in the data; choosing Easy in the same group has to switch it off.
    w.world.input().pending_clicks().push_back("Easy");
    w.frame();
    EXPECT_TRUE(easy->is_on);
    EXPECT_FALSE(hard->is_on);

    // Scene data can start a control hidden.
    EXPECT_FALSE(control_visible(w.world, "Jump"));
    set_control_visible(w.world, "Jump", true);
    EXPECT_TRUE(control_visible(w.world, "Jump"));

    nlohmann::json dump;
    dump_widgets(w.world, dump);
    std::map<std::string, nlohmann::json> by_path;
    // Indexed by path so the checks do not depend on the order of the dump.
    for (const auto& e : dump["widgets"]) by_path[e["path"].get<std::string>()] = e;
    // The dump keeps the markup tags as written.
    EXPECT_EQ(by_path["Canvas/3/Caption"]["text"], "<b>Mission</b> 3");
    EXPECT_EQ(by_path["Canvas/3/Caption"]["visible"], true);
    EXPECT_EQ(by_path["Canvas/Hidden panel"]["visible"], false);
    EXPECT_EQ(by_path["Canvas/Sound"]["value"], 0.5f);
    EXPECT_EQ(by_path["Canvas/Choices/Easy"]["is_on"], true);
}

} // namespace
} // namespace nt
