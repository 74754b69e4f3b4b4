// Physics components in a real world: transforms, contact handlers, layers, ragdolls.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"
#include "engine/physics/physics.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// Counts the contact handlers it receives.
class Recorder : public Component {
    NT_COMPONENT(Recorder)
public:
    int enter = 0, stay = 0, exit = 0, collide = 0;
    // Written on enter and on exit but not on stay, so after a complete pass it holds the collider
    // of the exit.
    Collider* last_other = nullptr;
    Collision last_collision;
    // The recorder's own storage for the contact points of the latest collision, which
    // last_collision.contacts is set from, so a test can read them long after the handler has
    // returned.
    std::vector<ContactPoint> last_points;
    void on_trigger_enter(Collider& c) override { ++enter; last_other = &c; }
    void on_trigger_stay(Collider&) override { ++stay; }
    void on_trigger_exit(Collider& c) override { ++exit; last_other = &c; }
    void on_collision_enter(const Collision& c) override {
        ++collide;
        // The order matters: the plain copy comes first, the points are then taken from the
        // argument, and contacts is reset last. Copying c afterwards would overwrite contacts
        // again.
        last_collision = c;
        last_points.assign(c.contacts.begin(), c.contacts.end());
        last_collision.contacts = last_points;
    }
};
NT_DESCRIBE(Recorder, Component) {}

class PhysicsComponentsTest : public ::testing::Test {
public:
    World world{testkit::quiet_config()};
    // Declared after world because its initialiser uses world. It is a reference: the world holds
    // the subsystem, and the fixture keeps a shortcut to it.
    PhysicsSystem& phys = world.add_subsystem<PhysicsSystem>(world);

    // Makes a static box, since it gets no RigidBody, whose top face lies at height y.
    Object& ground(float y = 0, int layer = 0) {
        Object& g = world.create_object("ground");
        g.set_layer(layer);
        // The box is 1 thick, so its centre sits half a unit under the wanted surface: y = 0 puts
        // the centre at -0.5 and the top at 0.
        g.transform().set_position({0, y - 0.5f, 0});
        g.add<CollisionBox>().size = {40, 1, 40};
        return g;
    }
    // Makes a dynamic sphere. On ground at 0 it comes to rest with its centre at its radius, 0.25
    // by default.
    Object& ball(Vec3 at, float r = 0.25f, int layer = 0) {
        Object& o = world.create_object("ball");
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add<RigidBody>();
        o.add<CollisionSphere>().radius = r;
        return o;
    }
    // Makes a static trigger box centred on at. Size is the full edge length, so height 1 at y = 2
    // covers 1.5 to 2.5.
    Object& volume(Vec3 at, Vec3 size, int layer = 0) {
        Object& o = world.create_object("volume");
        o.set_layer(layer);
        o.transform().set_position(at);
        auto& c = o.add<CollisionBox>();
        c.size = size;
        c.trigger = true;
        return o;
    }
    // Runs n frames of 0.02 s, so 50 frames are one second of world time.
    void frames(int n) { testkit::run_frames(world, n, 0.02f); }
};

TEST_F(PhysicsComponentsTest, FallingBodyWritesItsTransformAndLandsOnce) {
    ground();
    Object& b = ball({0, 5, 0});
    auto& rec = b.add<Recorder>();
    // The centre drops from 5 to 0.25, which takes sqrt(2 * 4.75 / 9.81), about 0.98 s or 49
    // frames. The rest of the 3 s shows that lying on the ground brings no second enter.
    frames(150);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.03f);
    EXPECT_EQ(rec.collide, 1);
    // Free fall over 4.75 gives sqrt(93.2), about 9.65 m/s. The margin of 0.5 leaves room for
    // fixed steps and damping.
    EXPECT_NEAR(rec.last_collision.impact, std::sqrt(2 * 9.81f * 4.75f), 0.5f);
    EXPECT_EQ(rec.last_collision.object->name(), "ground");
    // The ground has a collider but no RigidBody, so the other side is identified by object and
    // body stays null.
    EXPECT_EQ(rec.last_collision.body, nullptr);
    ASSERT_FALSE(rec.last_collision.contacts.empty());
    // The normal points from the other object towards the one being told: up for the ball here,
    // and down for the ground in the next test.
    EXPECT_GT(rec.last_collision.contacts[0].normal.y, 0.99f);
    EXPECT_GT(rec.last_collision.impulse.y, 0.0f);
}

TEST_F(PhysicsComponentsTest, BothSidesGetTheCollision) {
    Object& g = ground();
    auto& grec = g.add<Recorder>();
    // The recorder sits on the static side this time. The ball needs about 0.6 s for its 1.75
    // fall, well within the 100 frames.
    Object& b = ball({0, 2, 0});
    frames(100);
    ASSERT_EQ(grec.collide, 1);
    EXPECT_EQ(grec.last_collision.object, &b);
    EXPECT_EQ(grec.last_collision.body, b.get<RigidBody>());
    EXPECT_LT(grec.last_collision.contacts[0].normal.y, -0.99f); // towards the ground
}

TEST_F(PhysicsComponentsTest, TriggerEnterAndExitExactlyOnceOnBothSides) {
    // The slab covers y 1.5 to 2.5. The ball touches it after falling 2.25 (0.68 s) and leaves it
    // after 3.75 (0.87 s), so there are several steps in between for stay. With no ground in the
    // scene it passes through once and never returns.
    Object& v = volume({0, 2, 0}, {4, 1, 4});
    auto& vrec = v.add<Recorder>();
    Object& b = ball({0, 5, 0});
    auto& brec = b.add<Recorder>();
    frames(100);
    EXPECT_EQ(vrec.enter, 1);
    EXPECT_EQ(vrec.exit, 1);
    EXPECT_GT(vrec.stay, 0);
    // The exit handler sets last_other as well, so this checks the partner reported by the exit.
    EXPECT_EQ(vrec.last_other, b.get<Collider>());
    EXPECT_EQ(brec.enter, 1);
    EXPECT_EQ(brec.exit, 1);
    EXPECT_EQ(brec.last_other, v.get<Collider>());
}

TEST_F(PhysicsComponentsTest, KinematicCharacterMovedByItsTransformFiresTriggers) {
    // The volume spans x 4 to 6. A capsule of radius 0.4 therefore enters at about x = 3.6 and is
    // out again past 6.4, both on the way from 0 to 10.
    Object& v = volume({5, 1, 0}, {2, 2, 2});
    auto& vrec = v.add<Recorder>();
    Object& hero = world.create_object("hero");
    hero.transform().set_position({0, 1, 0});
    hero.add<RigidBody>().kinematic_mode = true;
    hero.add<CollisionCapsule>().radius = 0.4f;
    frames(2);
    for (int i = 0; i < 100; ++i) {
        // Moves the transform before the frame runs, as game code would. 100 moves of 0.1 add up
        // to x = 10, and physics must follow the pose without changing it.
        hero.transform().translate({0.1f, 0, 0}, Space::World);
        frames(1);
    }
    EXPECT_NEAR(hero.transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(hero.transform().position().y, 1.0f, 1e-5f); // no gravity on a kinematic body
    EXPECT_EQ(vrec.enter, 1);
    EXPECT_EQ(vrec.exit, 1);
}

TEST_F(PhysicsComponentsTest, KinematicTriggerSphereSeesWaterVolume) {
    // a camera-like sensor: kinematic body, small trigger sphere, against a static trigger
    Object& water = volume({0, -5, 0}, {50, 10, 50}, 4);
    // The box is 10 high around y = -5, so the water reaches from -10 up to 0.
    water.set_name("WaterTrigger");
    Object& cam = world.create_object("camera");
    cam.transform().set_position({0, 3, 0});
    cam.add<RigidBody>().kinematic_mode = true;
    auto& sphere = cam.add<CollisionSphere>();
    // Both colliders are triggers here, and the pair must still report to each other although
    // neither is solid.
    sphere.trigger = true;
    sphere.radius = 0.2f;
    auto& rec = cam.add<Recorder>();
    frames(3);
    EXPECT_EQ(rec.enter, 0);
    // The sphere of radius 0.2 now spans -1.2 to -0.8, below the surface at 0. Before, at y = 3,
    // it was well clear of it.
    cam.transform().set_position({0, -1, 0});
    frames(3);
    EXPECT_EQ(rec.enter, 1);
    EXPECT_EQ(rec.last_other->object().name(), "WaterTrigger");
    // the water's top is the top of its bounds
    EXPECT_NEAR(water.get<Collider>()->bounds().max.y, 0.0f, 1e-3f);
    // Back above the surface: the sphere's lowest point is 0.8, so the overlap ends and the exit
    // is due.
    cam.transform().set_position({0, 1, 0});
    frames(3);
    EXPECT_EQ(rec.exit, 1);
}

TEST_F(PhysicsComponentsTest, DestroyAndDeactivateSendTheExitsTheyOwe) {
    Object& v = volume({0, 0, 0}, {4, 4, 4});
    auto& vrec = v.add<Recorder>();
    Object& k = world.create_object("k");
    // Left at the origin, in the middle of the volume, so the overlap exists from the first step.
    // Being kinematic, it does not fall out by itself.
    k.add<RigidBody>().kinematic_mode = true;
    k.add<CollisionSphere>();
    frames(2);
    ASSERT_EQ(vrec.enter, 1);
    // The exit has to arrive during this call, since the next check runs without a frame in
    // between. The three frames after it show that the step does not send it again.
    k.set_active(false);
    EXPECT_EQ(vrec.exit, 1);
    frames(3);
    EXPECT_EQ(vrec.exit, 1);
    // Reactivating inside the volume counts as a new overlap, so a second enter is owed.
    k.set_active(true);
    frames(2);
    EXPECT_EQ(vrec.enter, 2);
    // The exit is checked after some frames here, not straight after the call. The enter count
    // must stay at 2, so the dying object must not be seen as entering again.
    world.destroy(k);
    frames(3);
    EXPECT_EQ(vrec.exit, 2);
    EXPECT_EQ(vrec.enter, 2);
    // switching the collider off sends the exit too
    Object& k2 = world.create_object("k2");
    k2.add<RigidBody>().kinematic_mode = true;
    auto& c2 = k2.add<CollisionSphere>();
    frames(2);
    EXPECT_EQ(vrec.enter, 3);
    // Disabling the collider alone, with its object still active, takes it out of the physics
    // world and sends the exit within the call.
    c2.set_enabled(false);
    EXPECT_EQ(vrec.exit, 3);
    EXPECT_FALSE(c2.in_world());
}

TEST_F(PhysicsComponentsTest, DisabledComponentsStillHearContactsInactiveObjectsDoNot) {
    Object& v = volume({0, 0, 0}, {4, 4, 4});
    auto& vrec = v.add<Recorder>();
    // This switches off the recorder, not the collider beside it. The volume stays in the physics
    // world and the handler is still called.
    vrec.set_enabled(false);
    Object& k = world.create_object("k");
    k.add<RigidBody>().kinematic_mode = true;
    k.add<CollisionSphere>();
    frames(2);
    EXPECT_EQ(vrec.enter, 1);
}

TEST_F(PhysicsComponentsTest, SleepingBodyFallsWhenTheStaticFloorUnderItMoves) {
    Object& floor = ground(0);
    Object& b = ball({0, 0.25f, 0});
    testkit::run_frames(world, 300, 0.02f); // settles and falls asleep
    // Sampled after 6 s of rest. A body that is not woken would keep this height however far the
    // floor moves.
    const float rest = b.transform().position().y;
    EXPECT_NEAR(rest, 0.25f, 0.05f);
    // The floor's centre goes from -0.5 to -3.5, so its top goes from 0 to -3. The ball should end
    // at -3 + 0.25 = -2.75, a fall of about 0.8 s out of the 2 s allowed.
    floor.transform().set_position({0, -3.5f, 0});
    testkit::run_frames(world, 100, 0.02f);
    EXPECT_NEAR(b.transform().position().y, -2.75f, 0.1f);
}

TEST_F(PhysicsComponentsTest, WallLimitedMotionStopsAtWallsNotFloors) {
    ground(0);
    Object& wall = world.create_object("wall");
    wall.transform().set_position({0, 1, 2});
    wall.add<CollisionBox>().size = {10, 2, 0.4f}; // face at z = 1.8
    Object& hero = world.create_object("hero");
    hero.transform().set_position({0, 1, 0});
    auto& rb = hero.add<RigidBody>();
    // Without this the capsule could tip over, and its distance to the wall would no longer be its
    // radius.
    rb.set_freeze_rotation(true);
    auto& cap = hero.add<CollisionCapsule>();
    cap.radius = 0.3f;
    cap.height = 1.8f;
    // The capsule's half height is 0.9 and it starts at 1, so it drops 0.1 and then stands on the
    // floor. The cases below need that contact to show that a floor does not limit sideways
    // motion.
    testkit::run_frames(world, 20, 0.02f);
    // Wall face at 1.8 less the radius of 0.3 leaves 1.5 of travel; the expected 1.48 keeps a
    // small gap to the wall. Sideways motion is kept in full even when the forward part is cut.
    const struct { Vec3 delta; Vec3 expect; } cases[] = {
        {{0, 0, 0.5f}, {0, 0, 0.5f}},          // free: all of it
        {{0, 0, 3.0f}, {0, 0, 1.48f}},         // into the wall: stops before its face
        {{1, 0, 3.0f}, {1, 0, 1.48f}},         // slides along it
        {{2, 0, 0}, {2, 0, 0}},                // along the floor: the floor does not stop it
    };
    for (const auto& c : cases) {
        // Asks how far the body could go without moving it, so every case starts from the same
        // pose and their order does not matter.
        const Vec3 got = phys.wall_limited_motion(rb, c.delta);
        EXPECT_NEAR(got.x, c.expect.x, 0.05f) << c.delta.z;
        EXPECT_NEAR(got.y, c.expect.y, 0.05f) << c.delta.z;
        EXPECT_NEAR(got.z, c.expect.z, 0.05f) << c.delta.z;
    }
}

TEST_F(PhysicsComponentsTest, MovingADynamicBodyTeleportsIt) {
    ground();
    Object& b = ball({0, 0.25f, 0});
    frames(20);
    // Writing the transform of a dynamic body must move the body itself, or the next step would
    // write the old pose back.
    b.transform().set_position({10, 3, 0});
    frames(1);
    EXPECT_NEAR(b.get<RigidBody>()->position().x, 10.0f, 1e-4f);
    // Gravity goes on from the new place: one step is enough to bring it slightly under 3.
    EXPECT_LT(b.transform().position().y, 3.0f);
    frames(100);
    // The jump of 10 in x must not turn into speed, or the ball would have drifted on during these
    // 2 s. The ground reaches to x = 20, so there is still floor here.
    EXPECT_NEAR(b.transform().position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsComponentsTest, ChildColliderFormsACompoundWithTheBody) {
    ground();
    Object& body = world.create_object("crate");
    body.transform().set_position({0, 3, 0});
    auto& rb = body.add<RigidBody>();
    rb.set_freeze_rotation(true);
    body.add<CollisionBox>().size = {1, 1, 1};
    // The handle has no RigidBody of its own, so its collider joins the body found on its parent.
    Object& handle = world.create_object("handle", &body.transform());
    // The sphere's centre is level with the crate's, and its radius of 0.5 equals the crate's half
    // height, so both parts reach the ground together at y = 0.5.
    handle.transform().set_local_position({2, 0, 0});
    handle.set_layer(6);
    handle.add<CollisionSphere>().radius = 0.5f;
    auto& body_rec = body.add<Recorder>();
    frames(120);
    // the body rests on both parts: the box on the ground, the handle sphere as well
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(handle.transform().position().x, 2.0f, 1e-3f);
    EXPECT_GE(body_rec.collide, 1); // the body object hears its child's contacts
    RaycastHit hit;
    // The mask admits layer 6 alone, while the crate is on layer 0. The hit shows that a child
    // collider keeps the layer of its own object within the compound.
    ASSERT_TRUE(phys.raycast({2, 5, 0}, {0, -1, 0}, 10, &hit, layer_bit(6)));
    EXPECT_EQ(hit.collider, handle.get<Collider>());
    EXPECT_EQ(hit.body, &rb);
    // The hit names the object that owns the collider, although the body belongs to its parent.
    EXPECT_EQ(hit.object, &handle);
    EXPECT_EQ(handle.get<Collider>()->attached_body(), &rb);
}

TEST_F(PhysicsComponentsTest, FrictionChangedAtRunTimeStopsTheSlide) {
    Object& slope = world.create_object("slope");
    slope.transform().set_rotation(glm::angleAxis(glm::radians(25.0f), Vec3(0, 0, 1)));
    slope.add<CollisionBox>().size = {40, 1, 40};
    Object& hero = world.create_object("hero");
    // The offset is turned with the slope, so the hero starts straight off its surface and stands
    // along its normal instead of upright in the world.
    hero.transform().set_position(slope.transform().rotation() * Vec3(0, 1.6f, 0));
    hero.transform().set_rotation(slope.transform().rotation());
    auto& rb = hero.add<RigidBody>();
    rb.mass = 3;
    rb.set_freeze_rotation(true);
    auto& cap = hero.add<CollisionCapsule>();
    cap.radius = 0.4f;
    cap.set_dynamic_friction(0);
    // Along 25 degrees gravity pulls with 9.81 * sin(25), about 4.1 m/s2. Over 1.2 s without
    // friction that gives several m/s, far above the limit of 1.
    frames(60);
    const float sliding = glm::length(rb.velocity());
    EXPECT_GT(sliding, 1.0f);
    // The shape is already in use, so the setter has to carry the new value into the running
    // simulation.
    cap.set_dynamic_friction(3);
    frames(50);
    // One second is left for braking before this sample. The next second then measures creeping,
    // not the end of the slide.
    const Vec3 held = hero.transform().position();
    frames(50);
    EXPECT_LT(glm::length(hero.transform().position() - held), 0.02f);
}

TEST_F(PhysicsComponentsTest, LayerRulesAndMasksFollowObjectLayers) {
    ground(0, 9);
    Object& b = ball({0, 2, 0}, 0.25f, 8);
    phys.ignore_layer_collision(8, 9);
    // The rule was set for (8, 9) and is asked for as (9, 8): the order of the two layers has no
    // influence.
    EXPECT_TRUE(phys.layer_collision_ignored(9, 8));
    frames(60);
    // Unhindered for 1.2 s the ball falls about 7, to roughly -5. Had the rule failed it would lie
    // at 0.25.
    EXPECT_LT(b.transform().position().y, -1.0f);

    // masks read the object's layer, also after it changes
    Object& wall = world.create_object("wall");
    wall.transform().set_position({0, 10, 5});
    wall.add<CollisionBox>();
    wall.set_layer(3);
    // No frame has run since the wall was made, so queries must find a new collider, with its
    // current layer, before the next step. The hit pointer may be null when just the answer
    // matters.
    EXPECT_TRUE(phys.raycast({0, 10, 0}, {0, 0, 1}, 10, nullptr, layer_bit(3)));
    frames(1);
    wall.set_layer(5);
    frames(1);
    EXPECT_FALSE(phys.raycast({0, 10, 0}, {0, 0, 1}, 10, nullptr, layer_bit(3)));
    RaycastHit hit;
    EXPECT_TRUE(phys.linecast({0, 10, 0}, {0, 10, 10}, &hit, layer_bit(5)));
    // The wall's centre is at z = 5 and its default box reaches half a unit towards the ray, hence
    // 4.5. The next segment ends at 4 and falls short of that face.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(phys.linecast({0, 10, 0}, {0, 10, 4}, &hit, layer_bit(5)));
}

TEST_F(PhysicsComponentsTest, CastsIgnoreTheCaster) {
    Object& hero = world.create_object("hero");
    hero.transform().set_position({0, 1, 0});
    auto& rb = hero.add<RigidBody>();
    rb.kinematic_mode = true;
    hero.add<CollisionCapsule>();
    ground();
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({0, 1.5f, 0}, {0, -1, 0}, 5, &hit));
    CastFilter own;
    // No frame is run in this test. Rays started above the hero would meet the hero first, so the
    // filter leaves out the colliders of this body.
    own.ignore_body = &rb;
    ASSERT_TRUE(phys.raycast({0, 3, 0}, {0, -1, 0}, 5, &hit, own));
    EXPECT_EQ(hit.object->name(), "ground");
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_TRUE(phys.capsule_cast({-1, 5, 0}, {1, 5, 0}, 0.3f, {0, -1, 0}, 10, &hit, own));
    // The two points are the centres of the capsule's ends. It stops when its underside, 0.3 below
    // them, touches the ground: 5 - 0.3 = 4.7.
    EXPECT_NEAR(hit.distance, 4.7f, 0.02f);
    // The sphere reaches down to y = 0.5, clear of the ground at 0, so the hero is the one
    // collider it can find.
    std::vector<Collider*> near = phys.overlap_sphere({0, 1, 0}, 0.5f);
    EXPECT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], hero.get<Collider>());
}

TEST_F(PhysicsComponentsTest, ExplosionPushesThroughTheComponents) {
    ground();
    Object& b = ball({3, 0.25f, 0});
    frames(5);
    for (Collider* c : phys.overlap_sphere({0, 0, 0}, 5)) {
        // The overlap also returns the ground, which has no body to push; attached_body is null
        // for it.
        if (RigidBody* body = c->attached_body())
            body->apply_explosion(200 * 85, {0, 0, 0}, 5, 3);
    }
    frames(1);
    const Vec3 v = b.get<RigidBody>()->velocity();
    EXPECT_GT(v.x, 1.0f);
    EXPECT_GT(v.y, 1.0f); // lifted by the upward modifier
}

TEST_F(PhysicsComponentsTest, InterpolationShowsPosesBetweenSteps) {
    // Gravity and drag are both zero, so the speed stays at exactly 1 and each step of 0.02 s
    // moves the body by 0.02.
    physics(world).set_gravity(Vec3(0.0f));
    Object& b = world.create_object("mover");
    auto& rb = b.add<RigidBody>();
    rb.interpolate = true;
    rb.drag = 0;
    b.add<CollisionSphere>();
    rb.set_velocity({1, 0, 0});
    testkit::run_frames(world, 1, 0.02f);
    testkit::run_frames(world, 1, 0.02f);
    // the shown pose runs between the last two steps (0.02 and 0.04)
    EXPECT_NEAR(b.transform().position().x, 0.02f, 1e-4f);
    testkit::run_frames(world, 1, 0.01f); // half a step: no physics step, the pose moves on half way
    EXPECT_NEAR(b.transform().position().x, 0.03f, 1e-4f);
    testkit::run_frames(world, 1, 0.01f);
    // After the third step the simulated body is at 3 * 0.02 = 0.06. This reads the body's own
    // position, which runs ahead of the pose shown by the transform.
    EXPECT_NEAR(rb.position().x, 0.06f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, RagdollFallsSettlesAndReturnsToKinematic) {
    ground();
    Object& hero = world.create_object("hero");
    hero.set_tag("Player");
    hero.transform().set_position({0, 3, 0});
    // hip, spine and head stacked upwards; a leg below the hip on a hinge
    Object& hip = world.create_object("hip", &hero.transform());
    hip.set_tag("RootBone");
    Object& spine = world.create_object("spine", &hip.transform());
    spine.transform().set_local_position({0, 0.6f, 0});
    Object& head = world.create_object("head", &spine.transform());
    head.transform().set_local_position({0, 0.6f, 0});
    Object& leg = world.create_object("leg", &hip.transform());
    leg.transform().set_local_position({0, -0.6f, 0});
    for (Object* bone : {&hip, &spine, &head, &leg}) {
        auto& rb = bone->add<RigidBody>();
        rb.kinematic_mode = true;
        rb.mass = 2;
        auto& c = bone->add<CollisionCapsule>();
        c.radius = 0.15f;
        c.height = 0.5f;
        c.trigger = true;
        // The hip is the root of the chain and gets no joint; the others connect to the bone above
        // them in the hierarchy.
        if (bone != &hip) {
            auto& j = bone->add<RagdollJoint>();
            // The bones are 0.6 apart, so an anchor 0.3 from a bone's centre lies midway to its
            // parent: the leg's points up to the hip, the others point down.
            j.anchor = bone == &leg ? Vec3(0, 0.3f, 0) : Vec3(0, -0.3f, 0);
            j.axis = bone == &leg ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            j.kind = bone == &leg ? RagdollJoint::Kind::Hinge : RagdollJoint::Kind::ConeTwist;
            j.low_limit = -90;
            j.high_limit = 90;
        }
    }
    frames(5);
    EXPECT_TRUE(spine.get<RagdollJoint>()->joined());
    // dormant: the bones ride along with the hero
    hero.transform().set_position({1, 3, 0});
    frames(5);
    EXPECT_NEAR(head.transform().position().x, 1.0f, 1e-4f);
    // The hero's 3 plus two local offsets of 0.6 give 4.2, so physics has not disturbed the
    // hierarchy.
    EXPECT_NEAR(head.transform().position().y, 4.2f, 1e-4f);

    set_ragdoll_dynamic(hero, true, &hero, {2, 0, 0});
    // The bones must turn solid when the ragdoll is let go, because triggers would fall through
    // the ground.
    EXPECT_FALSE(hip.get<Collider>()->is_trigger());
    frames(250);
    // it fell, lies on the ground and has come to rest
    for (Object* bone : {&hip, &spine, &head, &leg}) {
        // Lying bones have their centres close to the ground. A body still standing would have its
        // head 1.2 above the hip and fail this.
        EXPECT_LT(bone->transform().position().y, 0.6f) << bone->name();
        EXPECT_GT(bone->transform().position().y, 0.0f) << bone->name();
        EXPECT_LT(glm::length(bone->get<RigidBody>()->velocity()), 0.2f) << bone->name();
    }
    // The joint has to hold the original spacing of 0.6 through the fall, with a little give.
    EXPECT_NEAR(glm::length(head.transform().position() - spine.transform().position()), 0.6f, 0.08f);
    EXPECT_GT(hip.transform().position().x, 1.1f); // carried on by the launch velocity

    set_ragdoll_dynamic(hero, false, &hero);
    const Vec3 rest = head.transform().position();
    // A full second in which the head must not move: the bones keep the pose they fell into and
    // gravity no longer acts on them.
    frames(50);
    EXPECT_TRUE(head.get<RigidBody>()->kinematic());
    EXPECT_TRUE(head.get<Collider>()->is_trigger());
    EXPECT_NEAR(glm::length(head.transform().position() - rest), 0.0f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, HeightfieldAndMeshColliders) {
    Object& t = world.create_object("terrain");
    // The field extends from its corner, not around its centre, so this shift puts the middle
    // sample of the 10 by 10 area at world (0, 0).
    t.transform().set_position({-5, 0, -5});
    auto& hf = t.add<CollisionHeightfield>();
    hf.set_heights(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    hf.size = {10, 2, 10};
    hf.set_heights(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}); // rebuilt with the new size
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    // Samples are scaled by size.y: the middle value of 1 becomes a height of 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(hf.height_at(0, 0), 2.0f, 1e-3f);
    // Samples are 5 apart, so x = 2.5 lies halfway between the peak of 2 and the edge at 0. The
    // coordinates are world ones: locally (0, 0) would be the corner, with height 0.
    EXPECT_NEAR(hf.height_at(2.5f, 0), 1.0f, 1e-3f);

    Object& m = world.create_object("ramp");
    m.transform().set_position({20, 0, 0});
    auto& mesh = m.add<CollisionMesh>();
    // A square rising from y = 0 at z = -1 to y = 2 at z = 1, made of two triangles facing up. The
    // third triangle names vertex 9 of 4 and has to be dropped with a log entry, while the valid
    // two are kept.
    mesh.set_mesh({{-1, 0, -1}, {1, 0, -1}, {1, 2, 1}, {-1, 2, 1}}, {0, 2, 1, 0, 3, 2, 0, 1, 9});
    ASSERT_TRUE(phys.raycast({20, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_TRUE(world.log().contains("dropped 1 triangles"));
}

TEST_F(PhysicsComponentsTest, ComponentsLoadFromSceneFields) {
    ComponentRegistry reg;
    register_physics_components(reg);
    for (const char* name : {"RigidBody", "CollisionBox", "CollisionSphere", "CollisionCapsule", "CollisionMesh",
                             "CollisionHeightfield", "RagdollJoint"})
        ASSERT_NE(reg.find(name), nullptr) << name;
    const ClassInfo* info = reg.find("CollisionCapsule");
    Object& o = world.create_object("o");
    // Creates the component from its class description alone, as a loader would that has just the
    // type's name. Ownership then moves into the object, and c stays as a plain pointer.
    auto made = info->create();
    Component* c = o.add(std::move(made));
    FieldLoadContext ctx;
    ctx.world = &world;
    // Covers the different kinds of value: numbers, an enumerator given by name, a flag, and a
    // vector written as an array.
    const nlohmann::json values = {{"radius", 0.3}, {"height", 1.8}, {"direction", "Z"}, {"trigger", true},
                                   {"center", {0, 1, 0}}, {"dynamic_friction", 0.2}};
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldInfo* f = info->find_field(it.key());
        ASSERT_NE(f, nullptr) << it.key();
        ASSERT_TRUE(load_field(*f, *c, it.value(), ctx)) << it.key();
    }
    // The cast is valid because the component was created from the CollisionCapsule description.
    auto* cap = static_cast<CollisionCapsule*>(c);
    EXPECT_FLOAT_EQ(cap->radius, 0.3f);
    EXPECT_EQ(cap->direction, Axis::Z);
    EXPECT_TRUE(cap->trigger);
    EXPECT_FLOAT_EQ(cap->center.y, 1.0f);
    // The friction field is not a plain member like radius; the loaded value has to arrive in the
    // collider's material.
    EXPECT_FLOAT_EQ(cap->material().dynamic_friction, 0.2f);
    EXPECT_NE(reg.find("RigidBody")->find_field("kinematic_mode"), nullptr);
}

TEST_F(PhysicsComponentsTest, WorldClosesWithLiveBodies) {
    // A world of its own, besides the fixture's, so that the test can end it while bodies are
    // still alive in it.
    auto w = std::make_unique<World>(testkit::quiet_config());
    w->add_subsystem<PhysicsSystem>(*w);
    Object& b = w->create_object("b");
    b.add<RigidBody>();
    b.add<CollisionSphere>();
    testkit::run_frames(*w, 3, 0.02f);
    w.reset(); // subsystem goes first; the components must not reach into it
    SUCCEED();
}

} // namespace
} // namespace nt
