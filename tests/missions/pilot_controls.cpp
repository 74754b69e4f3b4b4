/*
 * Turns a target point into stick and look-pad values, written to the world's input state as
 * replay input. The steering functions keep nothing between calls: each call measures the
 * remaining angle afresh and sets all four axes, so the caller repeats it until the hero or camera
 * has come round. The axis values stay the caller's to reset through release_all.
 */
#include "tests/missions/pilot_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/input_state.h"
#include "engine/core/world.h"

namespace game::testing {

namespace {
constexpr float kDegPerUnit = 30.0f; // look-pad deflection per degree of error: 1 at 30 degrees
// Shared by release_all and declare_controls: an axis driven here but missing from this list would
// be neither centred nor declared.
constexpr const char* kAxes[] = {"Vertical", "Horizontal", "HorizontalFreeLook", "VerticalFreeLook"};
} // namespace

float flat_distance(const nt::Vec3& a, const nt::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Zero yaw is +z and positive turns toward +x; height is ignored. Wrapping picks the short way
// round: from 170 to -170 the raw -340 becomes 20.
float yaw_error(const nt::Vec3& from, const nt::Vec3& to) {
    const float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
    float d = glm::degrees(b - a);
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// Looks at direct children only; the first match wins.
nt::Object* child_named(nt::Object& o, std::string_view name) {
    for (nt::Object* c : o.transform().children())
        if (c->name() == name) return c;
    return nullptr;
}

// Tests `o` itself, then descends parent first; `out` is appended to, not cleared.
void collect_named(nt::Object& o, std::string_view name, std::vector<nt::Object*>& out) {
    if (o.name() == name) out.push_back(&o);
    for (nt::Object* c : o.transform().children()) collect_named(*c, name, out);
}

void steer(nt::World& w, nt::Object& hero, const nt::Vec3& to, float forward) {
    nt::InputState& in = w.input();
    const nt::Vec3 here = hero.transform().position();
    const float err = yaw_error(hero.transform().forward(), to - here);
    in.set_axis("HorizontalFreeLook", std::clamp(err / kDegPerUnit, -1.0f, 1.0f), nt::InputSource::Replay);
    in.set_axis("VerticalFreeLook", 0, nt::InputSource::Replay);
    // With `forward` 1, an error of 90 degrees gives full look deflection but only 0.2 on the
    // stick.
    in.set_axis("Vertical", std::abs(err) > 70 ? 0.2f * forward : forward, nt::InputSource::Replay);
    in.set_axis("Horizontal", 0, nt::InputSource::Replay);
}

bool aim(nt::World& w, const nt::Vec3& at, bool trace) {
    nt::InputState& in = w.input();
    nt::Object* cam = w.find_with_tag("MainCamera");
    if (!cam) return false;
    const nt::Vec3 eye = cam->transform().position();
    const nt::Vec3 look = cam->transform().forward();
    const nt::Vec3 want = glm::normalize(at - eye);
    const float yaw = yaw_error(look, want);
    // Rounding can leave a unit vector's y just past 1, where asin yields NaN, hence the clamp.
    const float pitch_look = glm::degrees(std::asin(std::clamp(look.y, -1.0f, 1.0f)));
    const float pitch_want = glm::degrees(std::asin(std::clamp(want.y, -1.0f, 1.0f)));
    const float pitch = pitch_want - pitch_look;
    in.set_axis("Vertical", 0, nt::InputSource::Replay);
    in.set_axis("Horizontal", 0, nt::InputSource::Replay);
    in.set_axis("HorizontalFreeLook", std::clamp(yaw / 12.0f, -1.0f, 1.0f), nt::InputSource::Replay);
    // Negated: looking up takes a negative deflection.
    in.set_axis("VerticalFreeLook", std::clamp(-pitch / 12.0f, -1.0f, 1.0f), nt::InputSource::Replay);
    if (trace) std::fprintf(stderr, "  aim yaw %.1f pitch %.1f (look %.2f %.2f %.2f)\n", yaw, pitch, look.x, look.y, look.z);
    // Judges the view as it stood before this call's input.
    return std::abs(yaw) < 1.5f && std::abs(pitch) < 1.5f;
}

void release_all(nt::World& w) {
    for (const char* a : kAxes) w.input().set_axis(a, 0, nt::InputSource::Replay);
}

void declare_controls(nt::World& w) {
    nt::InputState& in = w.input();
    for (const char* b : {"Attack", "Weapon", "weaponShuriken", "Jump"}) in.declare(b);
    for (const char* a : kAxes) in.declare(a);
}

} // namespace game::testing
