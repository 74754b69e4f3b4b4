/*
 * Loads small JSON scenes and templates from a temporary content folder into a real session, then
 * checks the objects, references and log lines that result. A test component whose defaults differ
 * from the loaded values shows which fields the loader touched. The fixture writes two scenes and
 * one template, and single tests add further scenes before they load them. Scene switches spread
 * over frames are tested by handing the scene manager to the world as a subsystem and stepping the
 * world; the other tests load at once through a local manager. The last test builds its own
 * session to check the order of teardown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/data/content.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/data/state_dump.h"
#include "tests/testkit/testkit.h"

namespace nt {

// The defaults differ from the values in scene "one" (count 3 against 7, label "crate" against
// "box"), so a field the loader missed can be told from one it set. Keep them apart when adding a
// field.
class Crate : public Component {
    NT_COMPONENT(Crate)
public:
    enum class Mood { Calm, Angry, Asleep };
    bool heavy = false;
    int count = 3;
    float weight = 1.5f;
    std::string label = "crate";
    Vec3 offset{0.0f};
    Color tint;
    Mood mood = Mood::Calm;
    ObjRef buddy;
    CompRef<Crate> other;
    TemplateRef loot;
    std::vector<int> numbers;
    std::vector<ObjRef> list;
    // Described as state and not as a field: the dump test sets it from code and expects to find
    // it in the dump.
    bool grounded = false; // working state
    // Stays -1 until the creation handler runs, then holds the count seen at that moment: 7 proves
    // the fields came first, -1 that the object was not created yet.
    int created_with_count = -1;
    void on_create() override { created_with_count = count; }
};

NT_DESCRIBE(Crate, Component) {
    NT_FIELD(heavy);
    NT_FIELD(count);
    NT_FIELD(weight);
    NT_FIELD(label);
    NT_FIELD(offset);
    NT_FIELD(tint);
    // The names stand in the order of the enumerators, so "Angry" is Mood::Angry. Loading turns
    // the name into the value and the dump turns it back, so a new mood must go to the same place
    // in both lists.
    NT_ENUM(mood, {"Calm", "Angry", "Asleep"});
    NT_FIELD(buddy);
    NT_FIELD(other);
    NT_FIELD(loot);
    NT_FIELD(numbers);
    NT_FIELD(list);
    NT_STATE(grounded);
}

namespace {

using nlohmann::json;
using testkit::TempDir;

class DataFixture : public ::testing::Test {
protected:
    // The members are built before this body runs, so the session already exists when these files
    // are written. The tests rely on content being looked up when it is asked for, not when the
    // session is made.
    DataFixture() {
        std::filesystem::create_directories(dir_.file("scenes"));
        std::filesystem::create_directories(dir_.file("templates"));
        // The order matters: "one" has build position 0 and "two" position 1, which a later test
        // uses to load by number.
        testkit::write_file(dir_.file("scenes/build.json"), R"({"scenes": ["one", "two"]})");
        // The child's "buddy": 1 is its own id, so the tip of every copy should point to itself.
        // The root has count 9 and no buddy.
        testkit::write_file(dir_.file("templates/arrow.json"),
                            R"({"name": "arrow", "tag": "Arrow", "components": [{"type": "Crate", "count": 9}],
                                "children": [{"id": 1, "name": "tip", "components": [{"type": "Crate", "buddy": 1}]}]})");
        // Object 1 refers to object 2, which comes later in the list, so references can only be
        // settled once both exist. Object 2 is inactive and has an unnamed-by-id child "c", which
        // is found by its path alone.
        scene("one", R"([{"id": 1, "name": "a", "tag": "Player", "layer": 8, "position": [1, 2, 3],
              "components": [{"type": "Crate", "heavy": true, "count": 7, "weight": 2, "label": "box",
                              "offset": [1, 2, 3], "tint": "#ff000080", "mood": "Angry", "buddy": 2,
                              "other": 2, "loot": "arrow", "numbers": [1, 2, 3], "list": [1, 2]}]},
             {"id": 2, "name": "b", "active": false, "components": [{"type": "Crate"}],
              "children": [{"name": "c"}]}])");
        scene("two", R"([{"name": "x", "components": [{"type": "Crate"}]}])");
    }
    // The second argument is the text of a JSON array and goes in unescaped. A test can call this
    // at any point before it loads the scene.
    void scene(const std::string& name, const std::string& objects) {
        testkit::write_file(dir_.file("scenes/" + name + ".json"), "{\"objects\": " + objects + "}");
    }
    // Static and given the folder as an argument, because it is called from a member initialiser
    // while the fixture is still being built.
    static WorldConfig config(const TempDir& dir) {
        WorldConfig c = testkit::quiet_config();
        c.content_dir = dir.path();
        return c;
    }
    // The order of these members is a rule: the session's initialiser needs the folder's path, and
    // the two references point into the session. Destruction runs backwards, so the session goes
    // while the folder object still exists.
    TempDir dir_{"data-content"};
    // Registering the type is what lets content name it as "Crate"; a name that is not registered
    // is reported and skipped.
    Session session_{config(dir_), [](ComponentRegistry& r) { r.add<Crate>(); }};
    World& world_ = session_.world();
    Content& content_ = session_.content();
};

TEST_F(DataFixture, LoadsEveryFieldKindBeforeCreation) {
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("one"));
    Object* a = world_.find_by_name("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    auto* c = a->get<Crate>();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->heavy);
    EXPECT_EQ(c->count, 7);
    EXPECT_EQ(c->created_with_count, 7); // fields are set before the creation handler
    EXPECT_FLOAT_EQ(c->weight, 2.0f);
    EXPECT_EQ(c->label, "box");
    EXPECT_EQ(c->offset, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(c->tint.r, 1.0f);
    // The last two digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(c->mood, Crate::Mood::Angry);
    ASSERT_TRUE(c->buddy);
    EXPECT_EQ(c->buddy->name(), "b");
    ASSERT_TRUE(c->other);
    // Both "buddy" and "other" hold the id 2. The component reference finds the Crate on that
    // object, so its owner must be the buddy itself.
    EXPECT_EQ(&c->other->object(), c->buddy.get());
    EXPECT_EQ(c->loot.name, "arrow");
    EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(c->list.size(), 2u);
    EXPECT_EQ(c->list[0].get(), a);
    EXPECT_FALSE(c->buddy->active_self());
    EXPECT_EQ(c->buddy->get<Crate>()->created_with_count, -1); // inactive: not created yet
    EXPECT_EQ(content_.problems(), 0);
}

TEST_F(DataFixture, BadContentIsReportedOnceAndSkipped) {
    // Seven faults: an unknown type, text for a number, a missing single reference, an unknown
    // mood, an unknown field, a missing list entry and a layer above 31. Weight 4 and the two list
    // entries with id 1 are good and must survive beside them.
    scene("bad", R"([{"id": 1, "name": "ok", "components": [
                        {"type": "Nope"},
                        {"type": "Crate", "count": "many", "weight": 4, "buddy": 99, "mood": "Sad", "colour": 1,
                         "list": [1, 77, 1]}]},
                     {"name": "layered", "layer": 40}])");
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("bad"));
    const struct { const char* text; } expected[] = {
        {"scenes/bad.json: ok: unknown component 'Nope'; skipped"},
        {"scenes/bad.json: ok: Crate.count: value of the wrong type; skipped"},
        {"scenes/bad.json: ok: Crate.buddy: missing reference 99; skipped"},
        {"scenes/bad.json: ok: Crate.mood: unknown enumeration name; skipped"},
        {"scenes/bad.json: ok: Crate.colour: no such field; skipped"},
        {"scenes/bad.json: layered: layer must be a whole number 0 to 31"},
        {"scenes/bad.json: ok: Crate.list: entry 1: missing reference 77 (left empty)"},
    };
    for (const auto& e : expected) EXPECT_TRUE(world_.log().contains(e.text)) << e.text;
    // The same number as the lines above, so each fault is counted once and nothing else is
    // reported. A fault added to the scene has to raise both.
    EXPECT_EQ(content_.problems(), 7);
    auto* c = world_.find_by_name("ok")->get<Crate>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->count, 3);            // default kept
    EXPECT_FLOAT_EQ(c->weight, 4.0f);  // the good field of the same component loaded
    // A reference list keeps its positions: the missing entry is left empty.
    ASSERT_EQ(c->list.size(), 3u);
    // Entries 0 and 2 both name id 1, the object that holds the list, so a reference to oneself
    // and a repeated one are both kept.
    EXPECT_EQ(c->list[0].get(), &c->object());
    EXPECT_FALSE(c->list[1]);
    EXPECT_EQ(c->list[2].get(), &c->object());
}

TEST_F(DataFixture, UnparsableSceneFileIsReportedNotFatal) {
    // The array and the object are never closed, so parsing fails at the end of the text.
    testkit::write_file(dir_.file("scenes/broken.json"), "{\"objects\": [");
    SceneManager scenes(world_, content_);
    EXPECT_FALSE(scenes.load_now("broken"));
    EXPECT_TRUE(world_.log().contains("broken.json: not valid JSON"));
    // load() answers false straight away for a name it cannot use; no frame has to pass to learn
    // of the failure.
    EXPECT_FALSE(scenes.load("../one"));
    EXPECT_FALSE(scenes.load("missing"));
    EXPECT_TRUE(world_.log().contains("Unknown scene 'missing'"));
}

TEST_F(DataFixture, TemplatesSpawnByNameAndResourcePath) {
    Object* a = world_.spawn("arrow");
    // "Prefabs/arrow" leads to the same template as plain "arrow"; the position given here
    // replaces the origin.
    Object* b = world_.spawn("Prefabs/arrow", {5, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Arrow");
    EXPECT_EQ(a->get<Crate>()->count, 9);
    EXPECT_EQ(b->transform().position().x, 5);
    // Ids inside a template refer to that copy's own objects.
    Object* tip_b = &b->transform().child(0).object();
    // Two tips with the same template id are alive now. If ids were looked up across the world,
    // this one could point to the tip of the first copy.
    EXPECT_EQ(tip_b->get<Crate>()->buddy.get(), tip_b);
    // The path would lead to a scene file that does exist, so the null comes from refusing the
    // name and not from a missing file, as the log line confirms.
    EXPECT_EQ(world_.spawn("../scenes/one"), nullptr);
    EXPECT_TRUE(world_.log().contains("Refused content name"));
}

TEST_F(DataFixture, APlacedTemplateSetsFieldsOfItsRootsComponentWithReferencesWherePlaced) {
    // Two copies of "arrow" in one scene: each placement points its copy at another object of
    // the scene; the template's own fields and its inner references stay its own.
    scene("placed", R"([{"id": 5, "name": "door1"}, {"id": 6, "name": "door2"},
                        {"name": "one", "template": "arrow", "components": [{"type": "Crate", "buddy": 5}]},
                        {"name": "two", "template": "arrow", "components": [{"type": "Crate", "buddy": 6, "count": 4},
                                                                            {"type": "Crate", "label": "extra"}]}])");
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("placed"));
    // The name in the placement replaces the template's "arrow", which is how the two copies can
    // be told apart.
    Object* one = world_.find_by_name("one");
    Object* two = world_.find_by_name("two");
    ASSERT_TRUE(one && two);
    ASSERT_EQ(one->get_all<Crate>().size(), 1u) << "set on the template's component, none added";
    EXPECT_EQ(one->get<Crate>()->buddy.get(), world_.find_by_name("door1"));
    EXPECT_EQ(one->get<Crate>()->count, 9) << "a field the placement leaves alone keeps the template's value";
    EXPECT_EQ(two->get<Crate>()->buddy.get(), world_.find_by_name("door2"));
    EXPECT_EQ(two->get<Crate>()->count, 4);
    // A second one of the same type in the placement is a component of its own.
    ASSERT_EQ(two->get_all<Crate>().size(), 2u);
    EXPECT_EQ(two->get_all<Crate>()[1]->label, "extra");
    // "extra" went to the added component; the first one keeps the class default because neither
    // the template nor its placement entry sets a label.
    EXPECT_EQ(two->get<Crate>()->label, "crate");
    Object* tip = &two->transform().child(0).object();
    EXPECT_EQ(tip->get<Crate>()->buddy.get(), tip) << "inner ids still resolve inside the copy";
    EXPECT_EQ(content_.problems(), 0);
}

TEST_F(DataFixture, CopyPointsInternalReferencesIntoTheCopy) {
    Object* a = world_.spawn("arrow");
    // The template's root has no buddy, so one is set by hand to the child. The copy must then
    // point to its own child and not to this one.
    a->get<Crate>()->buddy = ObjRef(&a->transform().child(0).object());
    Object* copy = world_.clone(*a, {0, 3, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    Object* copy_tip = &copy->transform().child(0).object();
    EXPECT_EQ(copy->get<Crate>()->buddy.get(), copy_tip);
    // The tip's reference to itself was resolved when the template was spawned, and must be moved
    // over to the copy in the same way.
    EXPECT_EQ(copy_tip->get<Crate>()->buddy.get(), copy_tip);
    EXPECT_EQ(copy->get<Crate>()->count, 9);
}

TEST_F(DataFixture, ReplacingKeepsOnlyObjectsMarkedToSurvive) {
    // Handed to the world as a subsystem, because the switch is completed while the world steps.
    auto& scenes = world_.add_subsystem<SceneManager>(world_, content_);
    ASSERT_TRUE(scenes.load_now("one"));
    // A reference and not a raw pointer: it turns false once the object is gone, so it can still
    // be tested after the switch.
    ObjRef a(world_.find_by_name("a"));
    Object& keeper = world_.create_object("keeper");
    keeper.keep_across_scenes();
    ASSERT_TRUE(scenes.load(1)); // "two" by build position
    EXPECT_TRUE(a);              // until the end of the frame
    world_.step(0.016f);
    EXPECT_FALSE(a);
    EXPECT_TRUE(world_.find_by_name("x"));
    EXPECT_TRUE(world_.find_by_name("keeper"));
    EXPECT_EQ(world_.scene_name(), "two");
}

TEST_F(DataFixture, AsyncLoadReportsProgressThenSwitches) {
    // Three hundred objects are enough to spread the load over more than two frames, which is
    // checked below. They are named o0 to o299, so finding "o299" shows that the end of the list
    // arrived.
    json many = json::array();
    for (int i = 0; i < 300; ++i) many.push_back({{"name", "o" + std::to_string(i)}});
    scene("big", many.dump());
    auto& scenes = world_.add_subsystem<SceneManager>(world_, content_);
    ASSERT_TRUE(scenes.load_now("one"));
    auto load = scenes.load_async("big");
    // Starts below zero so that a first progress of 0 passes; from then on progress may stand
    // still but not fall.
    float last = -1;
    int frames = 0;
    // The limit of 100 frames turns a load that never ends into a failed check on the progress
    // instead of a hang.
    while (!load->done && frames < 100) {
        world_.step(0.016f);
        EXPECT_GE(load->progress, last);
        last = load->progress;
        ++frames;
        if (!load->done) EXPECT_TRUE(world_.find_by_name("a")); // old scene runs meanwhile
    }
    EXPECT_GT(frames, 2);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_TRUE(world_.find_by_name("a")); // done is seen for one frame before the switch
    // This step makes the switch: the last new object appears and the old scene is gone.
    world_.step(0.016f);
    EXPECT_TRUE(world_.find_by_name("o299"));
    EXPECT_FALSE(world_.find_by_name("a"));
}

TEST_F(DataFixture, AdditiveSceneLoadsOverAndUnloads) {
    auto& scenes = world_.add_subsystem<SceneManager>(world_, content_);
    ASSERT_TRUE(scenes.load_now("one"));
    ASSERT_TRUE(scenes.load_additive("two"));
    world_.step(0.016f);
    EXPECT_TRUE(world_.find_by_name("x"));
    EXPECT_TRUE(world_.find_by_name("a"));
    // Loading on top does not change which scene is active: "one" stays so although "two" came
    // later.
    EXPECT_EQ(scenes.active_scene(), "one");
    ASSERT_TRUE(scenes.unload("two"));
    world_.step(0.016f);
    EXPECT_FALSE(world_.find_by_name("x"));
    EXPECT_TRUE(world_.find_by_name("a"));
}

TEST_F(DataFixture, DumpHoldsStoreObjectsAndFields) {
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("one"));
    world_.store().set_int("gold", 20);
    // Set from code, as the scene file gives no value for it; the dump must show the live value.
    world_.find_by_name("a")->get<Crate>()->grounded = true;
    // The callback gets the root of the dump and adds a section of its own, so other parts can put
    // in data the dump does not know about.
    const json d = make_state_dump(world_, {[](World&, json& out) { out["widgets"] = json::array(); }});
    EXPECT_EQ(d["scene"], "one");
    EXPECT_EQ(d["store"]["int"]["gold"], 20);
    EXPECT_TRUE(d.contains("widgets"));
    const json* a = nullptr;
    for (const auto& o : d["objects"])
        if (o["path"] == "a") a = &o;
    ASSERT_TRUE(a);
    const json& crate = (*a)["components"][0];
    EXPECT_EQ(crate["type"], "Crate");
    EXPECT_EQ(crate["mood"], "Angry");
    // A reference is written as the path of its target, "b", and not as the id 2 from the scene
    // file.
    EXPECT_EQ(crate["buddy"], "b");
    EXPECT_EQ(crate["grounded"], true);
    EXPECT_EQ((*a)["position"], json({1.0, 2.0, 3.0}));
    bool child_path = false;
    // A child's path starts with its parent's. "c" sits under the inactive "b", so this also shows
    // that inactive branches are dumped.
    for (const auto& o : d["objects"]) child_path |= o["path"] == "b/c";
    EXPECT_TRUE(child_path);
}

} // namespace
} // namespace nt

namespace nt {
namespace {

// Spawns a template when it goes, as a dying enemy drops its loot.
class DropsOnDestroy : public Component {
    NT_COMPONENT(DropsOnDestroy)
public:
    // Points to a flag of the test, which must outlive the session because it is written during
    // teardown. Null means nothing is spawned.
    bool* dropped = nullptr;
    void on_destroy() override {
        // Spawning here needs the content to find "arrow" and the registry to make its Crate, so
        // the flag turns true only if both still work.
        if (dropped) *dropped = world().spawn("arrow") != nullptr;
    }
};
// There is nothing to load or dump. The session below registers only Crate: this type is added
// from code and does not need to be known by name.
NT_DESCRIBE(DropsOnDestroy, Component) {}

// The world goes before the content and the registry it was made from: what its objects do
// on their way out still finds both.
TEST(DataSession, TheWorldGoesBeforeTheContentAndTheRegistry) {
    TempDir dir("data-session");
    std::filesystem::create_directories(dir.file("templates"));
    testkit::write_file(dir.file("templates/arrow.json"), R"({"name": "arrow", "components": [{"type": "Crate"}]})");
    WorldConfig config = testkit::quiet_config();
    config.content_dir = dir.path();
    // Declared outside the block so that it is still there when the session is destroyed at the
    // block's end.
    bool dropped = false;
    {
        Session session(config, [](ComponentRegistry& r) { r.add<Crate>(); });
        Object* crate = session.world().spawn("arrow");
        ASSERT_NE(crate, nullptr);
        crate->add<DropsOnDestroy>().dropped = &dropped;
        session.world().step(0.016f);
        // An ordinary frame must not set the flag; otherwise the check after the block would prove
        // nothing about teardown.
        EXPECT_FALSE(dropped);
    }
    EXPECT_TRUE(dropped);
}

} // namespace
} // namespace nt
