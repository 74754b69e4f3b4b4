#pragma once
// Small poses for the engine's animation tests, under the names their controllers use: loops
// that swing the legs and travel, moves that raise the arms once, a standing idle.
#include <utility>

#include "engine/anim/pose_kit.h"
#include "engine/anim/pose_library.h"

namespace nt::testkit {

struct TestPose {
    const char* name;
    float length;
    bool loop;
    Vec3 velocity;   // root motion, units per second
    float arms = 0;  // both arms held forward by this many degrees (aiming)
};

inline constexpr TestPose kTestPoses[] = {
    {"idle", 3.0f, true, {0, 0, 0}},          {"walk", 1.0f, true, {0, 0, 1.5f}},
    {"walk_back", 1.0f, true, {0, 0, -1.2f}}, {"strafe_l", 0.9f, true, {-1.4f, 0, 0}},
    {"strafe_r", 0.9f, true, {1.4f, 0, 0}},   {"run", 0.7f, true, {0, 0, 4.5f}},
    {"sword_idle", 2.5f, true, {0, 0, 0}},    {"dance1", 2.0f, true, {0, 0, 0}},
    {"bow_aim", 2.0f, true, {0, 0, 0}, 90},   {"hang", 2.0f, true, {0, 0, 0}},
    {"jump", 0.7f, false, {0, 0, 1}},         {"slash1", 0.7f, false, {0, 0, 0}},
    {"slash2", 0.7f, false, {0, 0, 0}},       {"get_hit", 0.5f, false, {0, 0, -1.5f}},
    {"ledge_vault", 0.9f, false, {0, 0, 0}},  {"land", 0.5f, false, {0, 0, 0}},
};

template <int I>
void fill_test_pose(float t, PoseKit& k) {
    using namespace posing;
    const TestPose& p = kTestPoses[I];
    stand(k);
    if (p.loop && p.velocity != Vec3(0.0f)) {
        const float swing = 30 * wave(t);
        leg(k, L, swing, 20);
        leg(k, R, -swing, 20);
        arm(k, L, -swing * 0.5f, 8, 20);
        arm(k, R, swing * 0.5f, 8, 20);
    } else if (p.loop) {
        breathe(k, t);
        arm(k, L, p.arms, 0, 4);
        arm(k, R, p.arms, 0, 60);
    } else {
        arm(k, R, 120 * smooth(t), 10, 30); // a move that plays once
    }
    k.vel = p.velocity;
}

template <int... I>
void add_test_poses(PoseLibrary& poses, std::integer_sequence<int, I...>) {
    (poses.add(kTestPoses[I].name, fill_test_pose<I>, kTestPoses[I].length, kTestPoses[I].loop), ...);
}

inline void add_test_poses(PoseLibrary& poses) {
    add_test_poses(poses, std::make_integer_sequence<int, static_cast<int>(std::size(kTestPoses))>{});
}

// A read-only library of the test poses, for tests that parse controllers and clips alone.
inline const PoseLibrary& test_pose_library() {
    static const PoseLibrary poses = [] {
        PoseLibrary p;
        add_test_poses(p);
        return p;
    }();
    return poses;
}

} // namespace nt::testkit
