// The humanoid ragdoll: bodies, capsules and joints on the rig's bones, dormant until switched on,
// falling, holding together, bending its knees and elbows the natural way, and coming to rest.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/physics/physics.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

class AnimHumanoidRagdoll : public ::testing::Test {
public:
    ComponentRegistry registry;
    World world{testkit::quiet_config()};
    PhysicsSystem& phys = world.add_subsystem<PhysicsSystem>(world);
    Object* figure = nullptr;

    AnimHumanoidRagdoll() { register_physics_components(registry); }

    void SetUp() override {
        Object& g = world.create_object("ground");
        g.transform().set_position({0, -0.5f, 0});
        g.add<CollisionBox>().size = {40, 1, 40};
        figure = &world.create_object("figure");
        figure->transform().set_position({0, 1.5f, 0});
        ASSERT_TRUE(build_humanoid(*figure, plain_look(), nullptr, false, false));
        ASSERT_TRUE(build_humanoid_ragdoll(*figure, registry, 20, 10));
        phys.flush();
    }
    Object& bone(Bone b) { return *world.find_by_name(std::string(bone_name(b))); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) phys.physics_step(world, 0.02f);
    }
    float fastest_bone() {
        float fastest = 0;
        for (const RagdollBodySpec& s : humanoid_ragdoll_bodies())
            fastest = std::max(fastest, glm::length(bone(s.bone).get<RigidBody>()->velocity()));
        return fastest;
    }
};

TEST_F(AnimHumanoidRagdoll, StartsDormantOnItsLayerWithOneJointPerBodyBelowThePelvis) {
    int bodies = 0;
    for (const RagdollBodySpec& s : humanoid_ragdoll_bodies()) {
        Object& o = bone(s.bone);
        ASSERT_NE(o.get<RigidBody>(), nullptr) << o.name();
        EXPECT_TRUE(o.get<RigidBody>()->kinematic()) << o.name();
        EXPECT_TRUE(o.get<Collider>()->is_trigger()) << o.name();
        EXPECT_EQ(o.layer(), 10) << o.name();
        EXPECT_EQ(o.get<RagdollJoint>() != nullptr, s.bone != Bone::Hips) << o.name();
        if (o.get<RagdollJoint>()) EXPECT_TRUE(o.get<RagdollJoint>()->joined()) << o.name();
        ++bodies;
    }
    EXPECT_EQ(bodies, 11);
    // the hands and feet ride on the forearms and shins
    EXPECT_EQ(bone(Bone::HandL).get<RigidBody>(), nullptr);
    // a second build on the same bones is refused
    EXPECT_FALSE(build_humanoid_ragdoll(*figure, registry, 20, 10));
    // and so is one without the physics classes
    ComponentRegistry empty;
    Object& other = world.create_object("other");
    ASSERT_TRUE(build_humanoid(other, plain_look(), nullptr, false, false));
    EXPECT_FALSE(build_humanoid_ragdoll(other, empty, 20, 10));
}

TEST_F(AnimHumanoidRagdoll, FallsHoldsTogetherBendsNaturallyAndComesToRest) {
    phys.physics_world().set_layer_collision(10, 10, false);
    // dormant, it follows its object
    figure->transform().set_position({1, 1.5f, 0});
    steps(3);
    EXPECT_NEAR(bone(Bone::Head).get<RigidBody>()->position().x, 1.0f, 1e-3f);

    set_ragdoll_dynamic(*figure, true, nullptr, {1.5f, 0, 2});
    const float neck = glm::length(bone(Bone::Head).transform().position() - bone(Bone::Spine).transform().position());
    const float knee = glm::length(bone(Bone::ShinL).transform().position() - bone(Bone::ThighL).transform().position());
    float rest_time = -1;
    for (int i = 0; i < 400 && rest_time < 0; ++i) {
        steps(1);
        if (i > 25 && fastest_bone() < 0.1f) rest_time = (i + 1) * 0.02f;
    }
    ASSERT_GT(rest_time, 0) << "still moving at " << fastest_bone();
    EXPECT_LT(rest_time, 4.0f);
    // lying on the ground, carried on by the launch, in one piece
    EXPECT_LT(bone(Bone::Hips).transform().position().y, 0.35f);
    EXPECT_GT(bone(Bone::Hips).transform().position().z, 0.5f);
    for (const RagdollBodySpec& s : humanoid_ragdoll_bodies())
        EXPECT_GT(bone(s.bone).get<RigidBody>()->position().y, 0.0f) << bone_name(s.bone);
    EXPECT_NEAR(glm::length(bone(Bone::Head).transform().position() - bone(Bone::Spine).transform().position()), neck, 0.05f);
    EXPECT_NEAR(glm::length(bone(Bone::ShinL).transform().position() - bone(Bone::ThighL).transform().position()), knee, 0.05f);
    // knees bend backwards, elbows forwards (within the give of the limits under the impact)
    for (auto [upper, lower, sign] : {std::tuple{Bone::ThighL, Bone::ShinL, -1.0f}, {Bone::ThighR, Bone::ShinR, -1.0f},
                                       {Bone::UpperArmL, Bone::ForearmL, 1.0f}, {Bone::UpperArmR, Bone::ForearmR, 1.0f}}) {
        const Transform& u = bone(upper).transform();
        const Vec3 down = -bone(lower).transform().up();
        const Vec3 local = glm::inverse(u.rotation()) * down;
        EXPECT_GT(local.z * sign, -0.25f) << bone_name(lower) << " bends the wrong way: " << local.z;
    }
}

TEST_F(AnimHumanoidRagdoll, KneesBendOnlyBackwardsAndElbowsOnlyForwards) {
    phys.physics_world().set_gravity({0, 0, 0});
    set_ragdoll_dynamic(*figure, true);
    // spun forwards on the left and backwards on the right (about the bones' x axes)
    for (Bone b : {Bone::ShinL, Bone::ForearmL}) bone(b).get<RigidBody>()->set_angular_velocity({5, 0, 0});
    for (Bone b : {Bone::ShinR, Bone::ForearmR}) bone(b).get<RigidBody>()->set_angular_velocity({-5, 0, 0});
    steps(10);
    auto bend = [&](Bone upper, Bone lower) {
        return (glm::inverse(bone(upper).transform().rotation()) * -bone(lower).transform().up()).z;
    };
    EXPECT_LT(bend(Bone::ThighL, Bone::ShinL), -0.3f);       // the foot swung back
    EXPECT_GT(bend(Bone::ThighR, Bone::ShinR), -0.12f);      // held straight
    EXPECT_LT(bend(Bone::UpperArmL, Bone::ForearmL), 0.12f); // held straight
    EXPECT_GT(bend(Bone::UpperArmR, Bone::ForearmR), 0.3f);  // the hand swung forward
}

} // namespace
} // namespace nt
