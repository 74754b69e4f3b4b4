#include <functional>
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"

namespace nt {

// Records every handler it sees into a shared journal.
class Recorder : public Component {
    NT_COMPONENT(Recorder)
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    int hits = 0;
    float last_hit = 0;

    void note(const std::string& what) { if (journal) journal->push_back(label + ":" + what); }
    void on_create() override { note("create"); }
    void on_start() override { note("start"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void on_frame() override { note("frame"); }
    void on_physics_step() override { note("physics"); }
    void on_after_animation() override { note("after"); }
    void Tick() { ++hits; note("tick"); }
    void utok(float damage) { last_hit = damage; note("utok"); }
    void StopTicking() { cancel_invoke("Tick"); }
};

NT_DESCRIBE(Recorder, Component) {
    b.method("Tick", &Recorder::Tick);
    b.method("utok", &Recorder::utok);
    b.method("StopTicking", &Recorder::StopTicking);
}

namespace {

using testkit::quiet_config;
using testkit::run_frames;

TEST(CoreLifecycle, CreationBeforeStartAndFrameOrder) {
    std::vector<std::string> j; // outlives the world, which reports to it on shutdown
    World world(quiet_config());
    auto& r = world.create_object("a").add<Recorder>();
    r.journal = &j;
    r.label = "a";
    // Created outside a batch: the creation handler ran at once, before the journal was set.
    j.clear();
    world.step(0.02f);
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[0], "a:start");
    EXPECT_EQ(j[1], "a:physics");
    EXPECT_EQ(j[2], "a:frame");
    EXPECT_EQ(j[3], "a:after");
}

TEST(CoreLifecycle, BatchDefersCreationUntilFieldsAreSet) {
    std::vector<std::string> j; // outlives the world, which reports to it on shutdown
    World world(quiet_config());
    world.begin_batch();
    auto& r = world.create_object("a").add<Recorder>();
    r.journal = &j;
    r.label = "a";
    EXPECT_TRUE(j.empty());
    world.end_batch();
    EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:enable"}));
}

TEST(CoreLifecycle, InactiveParentHoldsBackCreationAndFrames) {
    std::vector<std::string> j; // outlives the world, which reports to it on shutdown
    World world(quiet_config());
    Object& parent = world.create_object("parent");
    parent.set_active(false);
    Object& child = world.create_object("child", &parent.transform());
    EXPECT_FALSE(child.active_in_hierarchy());
    auto& r = child.add<Recorder>();
    r.journal = &j;
    r.label = "c";
    run_frames(world, 3);
    EXPECT_TRUE(j.empty());
    parent.set_active(true);
    EXPECT_TRUE(child.active_in_hierarchy());
    EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:enable"}));
    world.step(0.01f); // shorter than a physics step
    EXPECT_EQ(j.back(), "c:after");
    EXPECT_EQ(j[2], "c:start");
    parent.set_active(false);
    EXPECT_EQ(j.back(), "c:disable");
}

TEST(CoreLifecycle, DelayedDestructionTakesEffectAtEndOfFrame) {
    std::vector<std::string> j; // outlives the world, which reports to it on shutdown
    World world(quiet_config());
    Object& o = world.create_object("doomed");
    auto& r = o.add<Recorder>();
    r.journal = &j;
    r.label = "d";
    ObjRef ref(&o);
    world.destroy(o, 0.5f);
    run_frames(world, 20, 0.02f); // 0.4 s
    EXPECT_TRUE(ref);
    run_frames(world, 6, 0.02f);  // 0.52 s
    EXPECT_FALSE(ref);
    EXPECT_EQ(j.back(), "d:destroy");
    EXPECT_EQ(world.find_by_name("doomed"), nullptr);
    // The slot is reused without reviving the old reference.
    Object& fresh = world.create_object("fresh");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ObjRef(&fresh));
}

TEST(CoreLifecycle, DestroyedParentTakesChildren) {
    World world(quiet_config());
    Object& p = world.create_object("p");
    Object& c = world.create_object("c", &p.transform());
    ObjRef cref(&c);
    world.destroy(p);
    EXPECT_TRUE(cref); // still there until the frame ends
    world.step(0.02f);
    EXPECT_FALSE(cref);
}

TEST(CoreMessages, MessageGoesToObjectAndUpwardsToParents) {
    World world(quiet_config());
    Object& root = world.create_object("root");
    Object& mid = world.create_object("mid", &root.transform());
    Object& leaf = world.create_object("leaf", &mid.transform());
    auto& rr = root.add<Recorder>();
    auto& lr = leaf.add<Recorder>();
    EXPECT_FALSE(mid.send_message("utok", 3.0f)); // no receiver: ignored
    EXPECT_TRUE(leaf.send_message_upwards("utok", 7.5f));
    EXPECT_FLOAT_EQ(lr.last_hit, 7.5f);
    EXPECT_FLOAT_EQ(rr.last_hit, 7.5f);
    EXPECT_TRUE(leaf.send_message("utok", 2)); // int converts to the float parameter
    EXPECT_FLOAT_EQ(lr.last_hit, 2.0f);
    EXPECT_FLOAT_EQ(rr.last_hit, 7.5f);
}

TEST(CoreFinding, ByTagNameAndComponentSkipInactive) {
    World world(quiet_config());
    Object& a = world.create_object("hero");
    a.set_tag("Player");
    Object& b = world.create_object("ghost");
    b.set_tag("Player");
    b.set_active(false);
    b.add<Recorder>();
    EXPECT_EQ(world.find_with_tag("Player"), &a);
    EXPECT_EQ(world.find_all_with_tag("Player").size(), 1u);
    EXPECT_EQ(world.find_by_name("ghost"), nullptr);
    EXPECT_EQ(world.find_component<Recorder>(), nullptr);
    EXPECT_NE(world.find_component<Recorder>(true), nullptr);
}

TEST(CoreTransform, HierarchyWorldPoseAndEuler) {
    World world(quiet_config());
    Object& p = world.create_object("p");
    Object& c = world.create_object("c", &p.transform());
    p.transform().set_position({10, 0, 0});
    p.transform().set_euler_angles({0, 90, 0});
    c.transform().set_local_position({0, 0, 1});
    const Vec3 wp = c.transform().position();
    EXPECT_NEAR(wp.x, 11, 1e-4);
    EXPECT_NEAR(wp.z, 0, 1e-4);
    const Vec3 e = c.transform().euler_angles();
    EXPECT_NEAR(e.y, 90, 1e-3);
    c.transform().set_parent(nullptr);
    EXPECT_NEAR(c.transform().position().x, 11, 1e-4);
    c.transform().look_at({11, 0, 5});
    EXPECT_NEAR(c.transform().euler_angles().y, 0, 1e-3);
    const struct { Vec3 in; } cases[] = {{{30, 45, 10}}, {{350, 200, 5}}, {{10, 0, 270}}};
    for (const auto& k : cases) {
        const Vec3 back = to_euler_degrees(euler_degrees(k.in));
        const Quat a = euler_degrees(k.in), bq = euler_degrees(back);
        EXPECT_NEAR(std::fabs(glm::dot(a, bq)), 1.0f, 1e-4);
    }
}

// Makes another object when it goes, as a dying enemy drops its loot.
// World matrices are the products of translation, rotation and scale down the hierarchy, to
// the last bit: replays depend on it.
TEST(CoreTransform, WorldMatricesEqualTheFullProducts) {
    World world(quiet_config());
    Random rng(5);
    auto v = [&](float a) { return Vec3(rng.range(-a, a), rng.range(-a, a), rng.range(-a, a)); };
    Object* chain[4];
    for (int i = 0; i < 4; ++i) {
        chain[i] = &world.create_object("t", i ? &chain[i - 1]->transform() : nullptr);
        Transform& t = chain[i]->transform();
        t.set_local_position(v(50));
        t.set_local_rotation(euler_degrees(v(180)));
        t.set_local_scale(i == 2 ? Vec3(1, 2.5f, 0.5f) : Vec3(1.0f));
    }
    Mat4 expect(1.0f);
    for (Object* o : chain) {
        const Transform& t = o->transform();
        expect = expect * (glm::translate(Mat4(1.0f), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
                           glm::scale(Mat4(1.0f), t.local_scale()));
        const Mat4& got = t.world_matrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], expect[c][r]) << c << "," << r;
    }
}

// Writes its label at each frame and runs what a test gives it there.
class Sleeper : public Component {
    NT_COMPONENT(Sleeper)
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> then;
    void on_frame() override {
        journal->push_back(label);
        if (then) then();
    }
};

NT_DESCRIBE(Sleeper, Component) {}

TEST(CoreLifecycle, PausedFrameHandlersComeBackInTheirPlace) {
    std::vector<std::string> j;
    World world(quiet_config());
    Sleeper* s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = &world.create_object("o").add<Sleeper>();
        s[i]->journal = &j;
        s[i]->label = std::string(1, static_cast<char>('a' + i));
    }
    auto frame = [&] {
        j.clear();
        world.step(0.02f);
        std::string order;
        for (const std::string& l : j) order += l;
        return order;
    };
    EXPECT_EQ(frame(), "abc");
    s[1]->pause_handlers(kFrameHandler);
    EXPECT_TRUE(s[1]->handlers_paused(kFrameHandler));
    EXPECT_EQ(frame(), "ac");
    EXPECT_EQ(frame(), "ac");
    s[1]->resume_handlers(kFrameHandler);
    EXPECT_EQ(frame(), "abc") << "back between its neighbours";
    // Paused by itself, woken by an earlier handler of the same frame: it runs that frame.
    s[1]->then = [&] { s[1]->pause_handlers(kFrameHandler); };
    EXPECT_EQ(frame(), "abc");
    EXPECT_EQ(frame(), "ac");
    s[0]->then = [&] { s[1]->resume_handlers(kFrameHandler); };
    EXPECT_EQ(frame(), "abc");
    s[0]->then = nullptr;
    // Woken by a later handler: its place in this frame has passed.
    EXPECT_EQ(frame(), "ac");
    s[2]->then = [&] {
        s[1]->resume_handlers(kFrameHandler);
        s[2]->then = nullptr;
    };
    EXPECT_EQ(frame(), "ac");
    s[1]->then = nullptr;
    EXPECT_EQ(frame(), "abc");
    // Paused and resumed again before the world came to it: it never left.
    s[1]->pause_handlers(kFrameHandler);
    s[1]->resume_handlers(kFrameHandler);
    EXPECT_EQ(frame(), "abc");
    // Paused before it started: it starts unlisted and joins in its place when resumed.
    Sleeper& late = world.create_object("late").add<Sleeper>();
    late.journal = &j;
    late.label = "d";
    late.pause_handlers(kFrameHandler);
    EXPECT_EQ(frame(), "abc");
    late.resume_handlers(kFrameHandler);
    EXPECT_EQ(frame(), "abcd");
}

class Dropper : public Component {
    NT_COMPONENT(Dropper)
public:
    int* gone = nullptr;
    bool drops = true;
    void on_destroy() override {
        if (gone) ++*gone;
        if (!drops) return;
        auto& loot = world().create_object("loot").add<Dropper>();
        loot.gone = gone;
        loot.drops = false;
    }
};
NT_DESCRIBE(Dropper, Component) {}

TEST(CoreWorld, ObjectsMadeWhileTheWorldClosesGoTheSameWay) {
    int gone = 0;
    {
        World world(testkit::quiet_config());
        for (int i = 0; i < 40; ++i) world.create_object("enemy").add<Dropper>().gone = &gone;
        testkit::run_frames(world, 1);
    }
    EXPECT_EQ(gone, 80); // every enemy and every drop
}

class Unused : public Subsystem {};

TEST(CoreWorld, AMissingRequiredSubsystemStopsTheProgramAndSaysWhich) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world(testkit::quiet_config());
    EXPECT_DEATH(world.required_subsystem<Unused>("navigation"), "No navigation subsystem in this world");
    world.add_subsystem<Unused>();
    EXPECT_EQ(&world.required_subsystem<Unused>("navigation"), world.subsystem<Unused>());
}

} // namespace
} // namespace nt
