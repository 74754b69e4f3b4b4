// Bodies that fall below the scene's kill height leave the level: their owner is told and is
// removed unless one of its components deals with it.
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// Puts its object back at the origin the first `saves` times it falls out.
class Catcher : public Component {
    NT_COMPONENT(Catcher)
public:
    int saves = 1;
    int told = 0;
    bool on_fell_out_of_world() override {
        ++told;
        if (saves <= 0) return false;
        --saves;
        transform().set_position(Vec3(0, 1, 0));
        if (auto* b = object().get<RigidBody>()) b->set_velocity(Vec3(0.0f));
        return true;
    }
};
NT_DESCRIBE(Catcher, Component) {}

class PhysicsKillHeight : public ::testing::Test {
public:
    World world{testkit::quiet_config()};
    PhysicsSystem& phys = world.add_subsystem<PhysicsSystem>(world);

    Object& body(const char* name, Vec3 at, bool kinematic = false, Transform* parent = nullptr) {
        Object& o = world.create_object(name, parent);
        o.transform().set_position(at);
        o.add<RigidBody>().kinematic_mode = kinematic;
        o.add<CollisionSphere>().radius = 0.25f;
        return o;
    }
};

TEST_F(PhysicsKillHeight, FallingBodiesAreRemovedBelowIt) {
    world.set_kill_height(-10);
    Object& loose = body("loose", {0, 5, 0});
    Object& lift = body("lift", {3, -20, 0}, true); // kinematic: code moves it, it does not fall
    Object& still = world.create_object("scenery");   // no body: never checked
    still.transform().set_position({0, -50, 0});
    Object& carrier = world.create_object("carrier"); // a bodiless parent is no owner
    Object& crate = body("crate", {6, 0, 0}, false, &carrier.transform());

    const ObjRef loose_ref(&loose), crate_ref(&crate);
    testkit::run_frames(world, 60); // one second: 5 m down, still above
    EXPECT_TRUE(loose_ref);
    testkit::run_frames(world, 60);  // 19.6 m down by two seconds
    EXPECT_FALSE(loose_ref);
    EXPECT_FALSE(crate_ref);
    EXPECT_TRUE(carrier.alive()) << "the crate goes, not the object that carries it";
    EXPECT_TRUE(lift.alive());
    EXPECT_TRUE(still.alive());
    EXPECT_TRUE(world.log().contains("loose fell below the kill height and was removed"));
}

TEST_F(PhysicsKillHeight, AnOwnerThatDealsWithItStays) {
    world.set_kill_height(-2);
    Object& hero = body("hero", {0, 1, 0});
    auto& catcher = hero.add<Catcher>();
    // A limb with a body of its own: its fall tells the hero, not the limb.
    Object& limb = body("limb", {0, 0.5f, 0}, false, &hero.transform());
    const ObjRef hero_ref(&hero), limb_ref(&limb);
    testkit::run_frames(world, 60);
    EXPECT_TRUE(hero_ref);
    EXPECT_TRUE(limb_ref);
    EXPECT_GE(catcher.told, 1);
    EXPECT_GT(hero.transform().position().y, -2.0f);

    catcher.saves = 0; // now it lets go
    testkit::run_frames(world, 120);
    EXPECT_FALSE(hero_ref);
    EXPECT_FALSE(limb_ref);
}

} // namespace
} // namespace nt
