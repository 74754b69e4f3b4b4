#pragma once
// What the autopilot does with the player's controls, and how it measures the world: shared by
// the walking loop and the route actions.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace nt {
class Object;
class World;
} // namespace nt

namespace game::testing {

float flat_distance(const nt::Vec3& a, const nt::Vec3& b);
// Signed yaw, degrees, from direction `from` to direction `to` (both on the ground plane).
float yaw_error(const nt::Vec3& from, const nt::Vec3& to);

nt::Object* child_named(nt::Object& o, std::string_view name);
void collect_named(nt::Object& o, std::string_view name, std::vector<nt::Object*>& out);

// Turns the camera toward `to` with the look pad and walks with `forward` on the stick (slower
// while turning hard, so the hero does not circle a point).
void steer(nt::World& w, nt::Object& hero, const nt::Vec3& to, float forward);
// Turns the camera's line of sight onto `at`, standing still; true when it is on it.
bool aim(nt::World& w, const nt::Vec3& at, bool trace = false);
// Sticks and look pad back to the middle.
void release_all(nt::World& w);
// The controls the autopilot uses, declared so a tap or an axis is never lost.
void declare_controls(nt::World& w);

} // namespace game::testing
