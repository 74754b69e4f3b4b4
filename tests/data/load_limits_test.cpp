// Hostile and careless content: every problem is one log line naming the file, the object
// and the field; nothing throws, overflows the stack or waits on a pipe.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "engine/core/describe.h"
#include "engine/data/content.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "tests/testkit/testkit.h"

namespace nt {

// Its defaults of 3 and 1.5 are not zero, so a test can tell a refused value, which leaves the
// member alone, from one written as 0.
class Barrel : public Component {
    NT_COMPONENT(Barrel)
public:
    int count = 3;
    float weight = 1.5f;
    Vec3 offset{0.0f};
};

NT_DESCRIBE(Barrel, Component) {
    NT_FIELD(count);
    NT_FIELD(weight);
    NT_FIELD(offset);
}

namespace {

// Tests write content with scene() and tpl(), load it through a SceneManager and then count
// matching log lines; an exact count of one shows that a problem was reported and not repeated.
class DataLimits : public ::testing::Test {
protected:
    DataLimits() {
        std::filesystem::create_directories(dir_.file("scenes"));
        std::filesystem::create_directories(dir_.file("templates"));
        // Valid JSON in the scenes folder but without a list of objects, for the test that such a
        // file is refused as a scene.
        testkit::write_file(dir_.file("scenes/build.json"), R"({"scenes": ["one"]})");
    }
    // objects is raw JSON text and must bring its own brackets; nothing is escaped or checked, so
    // broken content can be written too.
    void scene(const std::string& name, const std::string& objects) {
        testkit::write_file(dir_.file("scenes/" + name + ".json"), "{\"objects\": " + objects + "}");
    }
    void tpl(const std::string& name, const std::string& text) {
        testkit::write_file(dir_.file("templates/" + name + ".json"), text);
    }
    // Counts lines, not hits: a line that holds the text twice adds one. Lines from earlier loads
    // in the same test count as well, as long as recent() still returns them.
    int lines_with(const std::string& text) {
        int n = 0;
        for (const auto& l : world_.log().recent()) n += l.find(text) != std::string::npos;
        return n;
    }
    static WorldConfig config(const testkit::TempDir& dir) {
        WorldConfig c = testkit::quiet_config();
        c.content_dir = dir.path();
        return c;
    }
    testkit::TempDir dir_{"data-limits"};
    Session session_{config(dir_), [](ComponentRegistry& r) { r.add<Barrel>(); }};
    World& world_ = session_.world();
    Content& content_ = session_.content();
};

TEST_F(DataLimits, WrongKindsOfValuesAreOneLineEach) {
    // The big numbers are valid JSON but do not fit the member: 4294967304 is 2^32 + 8 and would
    // become layer 8 if cut to 32 bits, 10000000000 is above the int limit of 2147483647, and
    // 1e300 and 1e39 are finite doubles beyond the float limit of about 3.4e38.
    scene("bad", R"([{"name": 5, "components": [{"type": "Barrel"}]},
                     {"name": "typed", "components": [{"type": 7}, {"type": ["Barrel"]}, {}, 3,
                                                      {"type": "Barrel", "enabled": "yes"}]},
                     {"name": "odd", "tag": 1, "id": "x", "active": "no", "layer": 4294967304,
                      "position": [1e300, 0, 0], "scale": [1, 2]},
                     {"name": "numbers", "components": [{"type": "Barrel", "count": 10000000000,
                                                         "weight": 1e300, "offset": [0, 1e39, 0]}]},
                     "not an object"])");
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("bad"));
    const char* expected[] = {
        "scenes/bad.json: objects[0]: name: must be text, not number; named 'Object'",
        "scenes/bad.json: typed: components[0].type: must be a component name, not number; skipped",
        "scenes/bad.json: typed: components[1].type: must be a component name, not array; skipped",
        "scenes/bad.json: typed: components[2].type: must be a component name, not missing; skipped",
        "scenes/bad.json: typed: components[3]: not a JSON object; skipped",
        "scenes/bad.json: typed: Barrel.enabled: must be true or false",
        "scenes/bad.json: odd: tag: must be text, not number",
        "scenes/bad.json: odd: id: must be a whole number, not string",
        "scenes/bad.json: odd: active: must be true or false",
        "scenes/bad.json: odd: layer must be a whole number 0 to 31",
        "scenes/bad.json: odd: position: must be [x, y, z] of finite numbers; skipped",
        "scenes/bad.json: odd: scale: must be [x, y, z] of finite numbers; skipped",
        "scenes/bad.json: numbers: Barrel.count: number out of range; skipped",
        "scenes/bad.json: numbers: Barrel.weight: number out of range; skipped",
        "scenes/bad.json: numbers: Barrel.offset: value of the wrong type; skipped",
        "scenes/bad.json: objects[4]: not a JSON object; skipped",
    };
    for (const char* e : expected) EXPECT_EQ(lines_with(e), 1) << e;
    // The total matches the 16 lines above, so the load reports no problem that is not listed.
    EXPECT_EQ(content_.problems(), static_cast<int>(std::size(expected)));

    Object* odd = world_.find_by_name("odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->layer(), 0) << "2^32 + 8 is no layer 8";
    EXPECT_EQ(odd->transform().position(), Vec3(0.0f));
    EXPECT_TRUE(odd->active_self());
    auto* barrel = world_.find_by_name("numbers")->get<Barrel>();
    ASSERT_TRUE(barrel);
    EXPECT_EQ(barrel->count, 3);
    EXPECT_FLOAT_EQ(barrel->weight, 1.5f);
    EXPECT_NE(world_.find_by_name("Object"), nullptr) << "a bad name still makes the object";
}

TEST_F(DataLimits, TemplatesThatUseThemselvesStop) {
    // Three ways round: loop reaches itself through a child, self at its own root, ping by way of
    // pong. The repeat is skipped where it appears, and the object that asked for it stays, as
    // inner shows.
    tpl("loop", R"({"name": "loop", "children": [{"name": "inner", "template": "loop"}]})");
    tpl("self", R"({"name": "self", "template": "self"})");
    tpl("ping", R"({"name": "ping", "template": "pong"})");
    tpl("pong", R"({"name": "pong", "children": [{"template": "ping"}]})");
    scene("loops", R"([{"template": "loop"}, {"template": "self"}, {"name": "p", "template": "ping"}])");
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("loops"));
    EXPECT_EQ(lines_with("templates/loop.json: loop/inner: template: 'loop' uses itself; skipped"), 1);
    EXPECT_EQ(lines_with("templates/self.json: self: template: 'self' uses itself; skipped"), 1);
    EXPECT_EQ(lines_with("templates/pong.json: pong/Object: template: 'ping' uses itself; skipped"), 1);
    EXPECT_NE(world_.find_by_name("inner"), nullptr);
    // The refusal does not stick to the template: it can still be spawned afterwards.
    EXPECT_NE(world_.spawn("loop"), nullptr);
}

TEST_F(DataLimits, DeepNestingAndManyCopiesHaveLimits) {
    // Deeper than the JSON limit: refused whole before anything is made.
    std::string deep;
    // Each round opens an object and an array, so this is about 200000 JSON levels against a limit
    // of 512.
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "d", "children": [)";
    deep += "{}";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    scene("deep", "[" + deep + "]");
    SceneManager scenes(world_, content_);
    EXPECT_FALSE(scenes.load_now("deep"));
    EXPECT_EQ(lines_with("scenes/deep.json: nested deeper than 512 levels"), 1);

    // Deeper than the children limit: the first levels load.
    std::string tall;
    // Each level costs two JSON levels, so with a depth limit of 100 the 120 levels make about 243
    // and stay under the 512 that would refuse the file whole.
    const int levels = Content::kMaxObjectDepth + 20;
    for (int i = 0; i < levels; ++i) tall += R"({"name": "t", "children": [)";
    tall += "{}";
    for (int i = 0; i < levels; ++i) tall += "]}";
    scene("tall", "[" + tall + "]");
    ASSERT_TRUE(scenes.load_now("tall"));
    EXPECT_EQ(lines_with("children: nested deeper than 100 levels; skipped"), 1);
    int depth = 0;
    // Follows the first child down from the top; the top object is level 0, hence the + 1 below.
    for (Object* o = world_.find_by_name("t"); o; o = o->transform().child_count() ? &o->transform().child(0).object() : nullptr)
        ++depth;
    EXPECT_EQ(depth, Content::kMaxObjectDepth + 1);

    // Templates that fan out: twelve copies of the next, six deep.
    for (int i = 0; i < 6; ++i) {
        std::string kids;
        for (int k = 0; k < 12; ++k) kids += std::string(k ? ", " : "") + R"({"template": "fan)" + std::to_string(i + 1) + "\"}";
        // fan0 asks for twelve fan1 and so on down to fan5, and fan6 ends the chain: 12^6 =
        // 2985984 leaves from seven small files. No template uses itself, so the object limit is
        // what has to stop it.
        tpl("fan" + std::to_string(i), R"({"name": "fan", "children": [)" + kids + "]}");
    }
    tpl("fan6", R"({"name": "leaf"})");
    scene("fan", R"([{"template": "fan0"}])");
    ASSERT_TRUE(scenes.load_now("fan"));
    EXPECT_EQ(lines_with("more than 200000 objects; the rest skipped"), 1);
    std::size_t alive = 0;
    // The living objects must match the limit exactly; one too few fails as well as one too many.
    for (Object* o : world_.objects()) alive += o->alive();
    EXPECT_EQ(alive, Content::kMaxObjects);
}

TEST_F(DataLimits, OnlySceneFilesLoadAsScenes) {
    SceneManager scenes(world_, content_);
    EXPECT_FALSE(scenes.load_now("build"));
    // Counted before load and load_async get the same name, so the one line belongs to load_now.
    EXPECT_EQ(lines_with("scenes/build.json: not a scene (it needs a list of objects)"), 1);
    EXPECT_FALSE(scenes.load("build"));
    EXPECT_TRUE(scenes.load_async("build")->failed);

    // A pipe where a template should be is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(dir_.file("templates/pipe.json").c_str(), 0600), 0);
    EXPECT_EQ(world_.spawn("pipe"), nullptr);
    EXPECT_EQ(lines_with("templates/pipe.json: not a regular file"), 1);
}

} // namespace
} // namespace nt

namespace nt {
namespace {

TEST_F(DataLimits, ASceneSetsItsKillHeight) {
    testkit::write_file(dir_.file("scenes/deep_pit.json"), R"({"kill_height": -250.5, "objects": []})");
    testkit::write_file(dir_.file("scenes/odd.json"), R"({"kill_height": "low", "objects": []})");
    scene("plain", "[]");
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("deep_pit"));
    EXPECT_FLOAT_EQ(world_.kill_height(), -250.5f);
    // A scene without the key goes back to the default and does not inherit the -250.5 of the
    // scene before.
    ASSERT_TRUE(scenes.load_now("plain"));
    EXPECT_FLOAT_EQ(world_.kill_height(), World::kDefaultKillHeight);
    ASSERT_TRUE(scenes.load_now("odd"));
    EXPECT_FLOAT_EQ(world_.kill_height(), World::kDefaultKillHeight);
    EXPECT_EQ(lines_with("scenes/odd.json: kill_height: must be a number; the default is used"), 1);
}

} // namespace
} // namespace nt

namespace nt {
namespace {

// Found by the scene fuzz target: a template name with a control byte reached the log raw.
TEST_F(DataLimits, NamesWithControlBytesAreLoggedEscaped) {
    scene("odd", R"([{"name": "a\u001b[2J", "template": "x\u007fy", "components": [{"type": "No\u0007pe"}]}])");
    SceneManager scenes(world_, content_);
    ASSERT_TRUE(scenes.load_now("odd"));
    EXPECT_EQ(lines_with("templates/x\\x7fy.json: does not exist"), 1);
    EXPECT_EQ(lines_with("unknown component 'No\\x07pe'"), 1);
    // Without the cast to unsigned, a signed char would make bytes from 0x80 up negative, and so
    // below 0x20, and ordinary UTF-8 text would fail.
    for (const auto& l : world_.log().recent())
        for (char ch : l) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << l;
}

} // namespace
} // namespace nt
