#pragma once
// Small box levels for the navigation tests: a floor whose top is at y = 0 and walls on it.
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics.h"
#include "tests/testkit/testkit.h"

namespace nt::navtest {

inline Object& box(World& w, const char* name, const Vec3& center, const Vec3& size) {
    Object& o = w.create_object(name);
    o.transform().set_position(center);
    o.add<CollisionBox>().size = size;
    return o;
}

// A floor of `side` x `side` units centred on the origin.
inline Object& floor(World& w, float side = 20) { return box(w, "floor", Vec3(0, -0.5f, 0), Vec3(side, 1, side)); }

// A wall along x at z = 0 from x = -10 to x = 4: the way from z < 0 to z > 0 is round its end.
inline Object& wall_with_gap(World& w) { return box(w, "wall", Vec3(-3, 1.5f, 0), Vec3(14, 3, 1)); }

// A closed room of inner size 4 x 4 around `c` (walls 0.5 thick, 3 high).
inline void closed_room(World& w, const Vec3& c) {
    box(w, "room_n", c + Vec3(0, 1.5f, 2.25f), Vec3(5, 3, 0.5f));
    box(w, "room_s", c + Vec3(0, 1.5f, -2.25f), Vec3(5, 3, 0.5f));
    box(w, "room_e", c + Vec3(2.25f, 1.5f, 0), Vec3(0.5f, 3, 5));
    box(w, "room_w", c + Vec3(-2.25f, 1.5f, 0), Vec3(0.5f, 3, 5));
}

inline NavigationAgent& agent(World& w, const char* name, const Vec3& at) {
    Object& o = w.create_object(name);
    o.transform().set_position(at);
    return o.add<NavigationAgent>();
}

// Frames until `done` holds or `max_frames` pass; returns the frames taken (-1 on time out).
template <class F>
int run_until(World& w, int max_frames, F done, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < max_frames; ++i) {
        w.step(dt);
        if (done()) return i + 1;
    }
    return -1;
}

} // namespace nt::navtest
