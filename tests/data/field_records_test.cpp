/*
 * Checks that a component whose fields are nested records and lists of them loads from scene JSON,
 * is written out again and is cloned with its references intact. Rack holds Slots and each Slot a
 * Lock; the macros below tell the engine their members, and loading, dumping and cloning go by
 * those descriptions. The DataRecords fixture writes a one-rack scene around the given component
 * text, loads it into the session's world and hands back the Rack, and the tests then compare
 * members, log lines and dumped JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/data/content.h"
#include "engine/data/field_json.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/data/state_dump.h"
#include "tests/testkit/testkit.h"

namespace nt {

class Rack : public Component {
    NT_COMPONENT(Rack)
public:
    struct Lock {
        int code = 0;
        bool open = false;
    };
    struct Slot {
        std::string name = "slot";
        // A scene gives this as an object id, a dump as a path: id 2 becomes "rack/hook".
        ObjRef holder;
        Vec3 at{0.0f};
        Lock lock;
        float wear = 0; // working state: dumped, never loaded
    };
    Slot main;
    std::vector<Slot> spares;
};

NT_RECORD(Rack::Lock) {
    NT_FIELD(code);
    NT_FIELD(open);
}

NT_RECORD(Rack::Slot) {
    NT_FIELD(name);
    NT_FIELD(holder);
    NT_FIELD(at);
    NT_FIELD(lock);
    NT_STATE(wear);
}

NT_DESCRIBE(Rack, Component) {
    NT_FIELD(main);
    NT_FIELD(spares);
}

namespace {

using nlohmann::json;

class DataRecords : public ::testing::Test {
protected:
    DataRecords() { std::filesystem::create_directories(dir_.file("scenes")); }
    // Each call writes a scene of its own: the loader caches files it has read.
    Rack* load(const std::string& rack_json) {
        const std::string name = "s" + std::to_string(++scenes_);
        // The rack has id 1 and its child hook id 2, which are the numbers a test can use as a
        // holder.
        testkit::write_file(dir_.file("scenes/" + name + ".json"),
                            R"({"objects": [{"id": 1, "name": "rack", "components": [)" + rack_json +
                                R"(], "children": [{"id": 2, "name": "hook"}]}]})");
        SceneManager scenes(world_, content_);
        if (!scenes.load_now(name)) return nullptr;
        Object* o = world_.find_by_name("rack");
        return o ? o->get<Rack>() : nullptr;
    }
    int scenes_ = 0;
    // Static because it runs while the members are still being initialised, before the fixture is
    // complete.
    static WorldConfig config(const testkit::TempDir& dir) {
        WorldConfig c = testkit::quiet_config();
        c.content_dir = dir.path();
        return c;
    }
    // Declaration order matters: session_ reads dir_ as it is built, and world_ and content_ refer
    // into session_. Destruction goes the other way, so the directory outlives the session.
    testkit::TempDir dir_{"data-records"};
    Session session_{config(dir_), [](ComponentRegistry& r) { r.add<Rack>(); }};
    World& world_ = session_.world();
    Content& content_ = session_.content();
};

TEST_F(DataRecords, LoadFromObjectsKeyedByMemberNames) {
    Rack* r = load(R"({"type": "Rack",
        "main": {"name": "top", "holder": 2, "lock": {"code": 42}, "wear": 9, "colour": "red"},
        "spares": [{"at": [1, 2, 3]}, {"name": "low", "lock": {"open": true}}]})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->main.name, "top");
    ASSERT_TRUE(r->main.holder);
    EXPECT_EQ(r->main.holder->name(), "hook");
    EXPECT_EQ(r->main.lock.code, 42);
    EXPECT_FALSE(r->main.lock.open);        // left out: keeps its value
    EXPECT_EQ(r->main.wear, 0.0f);          // working state is not scene data
    ASSERT_EQ(r->spares.size(), 2u);
    EXPECT_EQ(r->spares[0].name, "slot");
    EXPECT_EQ(r->spares[0].at, Vec3(1, 2, 3));
    EXPECT_EQ(r->spares[1].name, "low");
    EXPECT_TRUE(r->spares[1].lock.open);
    // Neither the unknown member colour nor the state member wear counts as a problem.
    EXPECT_EQ(content_.problems(), 0);
}

TEST_F(DataRecords, ABadMemberRefusesTheField) {
    // No object has id 7. In spares the first entry is valid, but the text in the second one's
    // code refuses the whole list, so "a" is not kept either.
    Rack* r = load(R"({"type": "Rack", "main": {"holder": 7}, "spares": [{"name": "a"}, {"lock": {"code": "x"}}]})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(world_.log().contains("rack: Rack.main: missing reference 7; skipped"));
    EXPECT_TRUE(world_.log().contains("rack: Rack.spares: value of the wrong type; skipped"));
    EXPECT_TRUE(r->spares.empty()); // a refused list is left as it was
    Rack* again = load(R"({"type": "Rack", "main": [1, 2]})");
    ASSERT_TRUE(again);
    EXPECT_TRUE(world_.log().contains("rack: Rack.main: value of the wrong type; skipped"));
}

TEST_F(DataRecords, DumpWritesEveryMemberAndCopiesFollowIt) {
    Rack* r = load(R"({"type": "Rack", "main": {"name": "top", "holder": 2, "lock": {"code": 5, "open": true}},
                       "spares": [{"name": "s1", "holder": 1}]})");
    ASSERT_TRUE(r);
    r->main.wear = 0.5f;
    json out;
    dump_field(*r->class_info().find_field("main"), *r, out);
    // Both sides are JSON values, not text, so member order does not matter, and 0.5 is exact as a
    // float and as a double.
    EXPECT_EQ(out, json::parse(R"({"name": "top", "holder": "rack/hook", "at": [0.0, 0.0, 0.0],
                                  "lock": {"code": 5, "open": true}, "wear": 0.5})"));
    const json dump = make_state_dump(world_);
    bool found = false;
    for (const auto& o : dump["objects"])
        if (o["path"] == "rack") {
            // Holder 1 is the rack itself, a root object, so its path is the bare name.
            EXPECT_EQ(o["components"][0]["spares"][0]["holder"], "rack");
            found = true;
        }
    EXPECT_TRUE(found);

    // A copy reads the written form back; references into the original point into the copy.
    Object* copy = world_.clone(r->object(), {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    const Rack* c = copy->get<Rack>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->main.name, "top");
    EXPECT_EQ(c->main.lock.code, 5);
    EXPECT_TRUE(c->main.lock.open);
    EXPECT_EQ(c->main.holder.get(), &copy->transform().child(0).object());
    ASSERT_EQ(c->spares.size(), 1u);
    EXPECT_EQ(c->spares[0].holder.get(), copy);
}

TEST(DataFieldValues, TypedAccessMatchesTheMember) {
    const FieldInfo* f = Rack::describe_class().find_field("main");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FieldKind::Record);
    Rack r;
    EXPECT_EQ(f->get_if<Rack::Slot>(r), &r.main);
    // A type other than the member's own gives a null pointer, not a reinterpreted one.
    EXPECT_EQ(f->get_if<int>(r), nullptr);
    const FieldInfo* spares = Rack::describe_class().find_field("spares");
    EXPECT_EQ(spares->element, FieldKind::Record);
}

} // namespace
} // namespace nt
