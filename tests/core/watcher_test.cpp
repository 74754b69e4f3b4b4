// Object watchers hear of pose and layer changes once per change since they last read the pose.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

struct Listener : ObjectWatcher {
    int told = 0;
    void object_changed(Object&) override { ++told; }
};

TEST(CoreWatcher, ToldOnceForEachChangeThatFollowsARead) {
    World w(testkit::quiet_config());
    Object& parent = w.create_object("parent");
    Object& child = w.create_object("child", &parent.transform());
    Listener l;
    child.add_watcher(l);

    child.transform().set_position({1, 0, 0});
    child.transform().set_local_rotation(euler_degrees({0, 90, 0}));
    EXPECT_EQ(l.told, 1) << "a second change before the pose is read is not told again";

    EXPECT_EQ(child.transform().position(), Vec3(1, 0, 0));
    parent.transform().set_position({0, 2, 0});
    EXPECT_EQ(l.told, 2) << "a parent's move moves the child";

    child.transform().world_matrix();
    child.set_layer(4);
    child.set_layer(4);
    EXPECT_EQ(l.told, 3) << "a layer change is told, setting the same layer is not";

    // a pose read by anyone keeps the watcher current
    parent.transform().set_position({0, 3, 0});
    EXPECT_EQ(l.told, 4);
    EXPECT_NEAR(child.transform().position().y, 3.0f, 1e-5f);
    child.transform().set_local_position({2, 0, 0});
    EXPECT_EQ(l.told, 5);

    child.remove_watcher(l);
    child.transform().world_matrix();
    child.transform().set_position({5, 5, 5});
    child.set_layer(2);
    EXPECT_EQ(l.told, 5);
}

TEST(CoreWatcher, SeveralWatchersAndDestroyedObjects) {
    World w(testkit::quiet_config());
    Object& o = w.create_object("o");
    Listener a, b;
    o.add_watcher(a);
    o.add_watcher(b);
    o.transform().set_position({1, 1, 1});
    EXPECT_EQ(a.told, 1);
    EXPECT_EQ(b.told, 1);
    o.remove_watcher(a);
    o.transform().world_matrix();
    o.transform().set_position({2, 1, 1});
    EXPECT_EQ(a.told, 1);
    EXPECT_EQ(b.told, 2);

    // a destroyed object forgets its watchers when its slot is used again
    w.destroy(o);
    w.step(0.01f);
    Object& next = w.create_object("next");
    next.transform().set_position({3, 0, 0});
    EXPECT_EQ(b.told, 2);
}

} // namespace
} // namespace nt
