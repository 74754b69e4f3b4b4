// Sphere casts meet boxes, spheres and capsules where the swept sphere first touches them:
// a small sphere against a large thin wall, a rotated plate, a box's rounded edge.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

namespace nt {
namespace {

struct Cast {
    const char* what;
    Vec3 box_half;     // the box sits at (0, 1.5, 6), turned by yaw degrees
    float yaw;
    Vec3 origin;
    Vec3 direction;
    float radius;
    float max_distance;
    float expected;    // distance to the first touch; < 0: no hit
    Vec3 normal;
};

class PhysicsSphereCastThinBox : public ::testing::TestWithParam<Cast> {};

TEST_P(PhysicsSphereCastThinBox, FirstTouch) {
    const Cast& c = GetParam();
    PhysicsWorld w;
    ShapeDef d;
    d.type = ShapeType::Box;
    d.position = {0, 1.5f, 6};
    d.rotation = glm::angleAxis(glm::radians(c.yaw), Vec3(0, 1, 0));
    d.half_extents = c.box_half;
    w.create_shape(d);
    const auto hit = w.sphere_cast(c.origin, c.radius, c.direction, c.max_distance, {});
    if (c.expected < 0) {
        EXPECT_FALSE(hit) << c.what;
        return;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_NEAR(hit->distance, c.expected, 2e-3f) << c.what;
    EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-3f) << c.what;
    // the point lies on the box, one radius from the sphere's centre at the touch
    const Vec3 centre = c.origin + glm::normalize(c.direction) * hit->distance;
    EXPECT_NEAR(glm::length(hit->point - centre), c.radius, 2e-3f) << c.what;
}

const float kDiag = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSphereCastThinBox, ::testing::Values(
    // a wall 400 wide, 3 high and 0.3 thick; its face is at z 5.85
    Cast{"wall, low on its face", {200, 1.5f, 0.15f}, 0, {1.3f, 0.85f, 0}, {0, 0, 1}, 0.03f, 10, 5.82f, {0, 0, -1}},
    Cast{"wall, long cast", {200, 1.5f, 0.15f}, 0, {1.3f, 0.85f, 3}, {0, 0, 1}, 0.03f, 500, 2.82f, {0, 0, -1}},
    Cast{"wall, close by", {200, 1.5f, 0.15f}, 0, {1.3f, 0.85f, 5.5f}, {0, 0, 1}, 0.03f, 0.75f, 0.32f, {0, 0, -1}},
    Cast{"wall, short of it", {200, 1.5f, 0.15f}, 0, {1.3f, 0.85f, 5.5f}, {0, 0, 1}, 0.03f, 0.3f, -1, {}},
    Cast{"a plate 2 mm thin", {2, 2, 0.001f}, 0, {0.4f, 1.5f, 0}, {0, 0, 1}, 0.2f, 10, 5.799f, {0, 0, -1}},
    Cast{"plate turned 45 degrees", {3, 1, 0.01f}, 45, {0, 1.5f, 0}, {0, 0, 1}, 0.05f, 10,
         6 - 0.01f / kDiag - 0.05f / kDiag, {-kDiag, 0, -kDiag}},
    // the centre line passes 1 cm over the top edge (y 3): only the sphere touches it
    Cast{"grazing the top edge", {200, 1.5f, 0.15f}, 0, {0, 3.01f, 0}, {0, 0, 1}, 0.03f, 10,
         5.85f - std::sqrt(0.03f * 0.03f - 0.01f * 0.01f), {0, 1.0f / 3.0f, -std::sqrt(8.0f) / 3.0f}},
    Cast{"passing over the edge", {200, 1.5f, 0.15f}, 0, {0, 3.04f, 0}, {0, 0, 1}, 0.03f, 10, -1, {}},
    Cast{"starting on the face", {200, 1.5f, 0.15f}, 0, {0, 1.5f, 5.83f}, {0, 0, 1}, 0.03f, 10, -1, {}},
    Cast{"moving away", {200, 1.5f, 0.15f}, 0, {0, 1.5f, 5}, {0, 0, -1}, 0.03f, 10, -1, {}}));

TEST(PhysicsSphereCast, RoundShapes) {
    PhysicsWorld w;
    ShapeDef ball;
    ball.type = ShapeType::Sphere;
    ball.position = {0, 1, 6};
    ball.radius = 0.5f;
    w.create_shape(ball);
    ShapeDef post;
    post.type = ShapeType::Capsule;
    post.position = {4, 1, 6};
    post.radius = 0.25f;
    post.height = 2;
    w.create_shape(post);
    const auto a = w.sphere_cast({0, 1, 0}, 0.1f, {0, 0, 1}, 20, {});
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->distance, 5.4f, 1e-3f);
    EXPECT_NEAR(a->point.z, 5.5f, 1e-3f);
    // the capsule's side
    const auto b = w.sphere_cast({4, 1.2f, 0}, 0.1f, {0, 0, 1}, 20, {});
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->distance, 5.65f, 1e-3f);
    EXPECT_NEAR(b->normal.z, -1.0f, 1e-3f);
}

} // namespace
} // namespace nt
