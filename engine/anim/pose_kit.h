#pragma once
// The kit for writing procedural poses of the humanoid (engine/anim/pose.h) as code: a pose
// fills a PoseKit at a normalized time, with Euler angles per bone, a hips offset and the
// root motion it travels, using the side-relative helpers below (legs, arms, spine, head,
// crouching, a walking and running gait, side steps, eased key poses, breathing).
//
//   void wave_hello(float t, nt::PoseKit& k) {
//       using namespace nt::posing;
//       stand(k);
//       arm(k, R, 0, 150 + 20 * wave(t, 2), 20);
//   }
//   poses.add("wave_hello", wave_hello, 2.0f, true);   // engine/anim/pose_library.h
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "engine/anim/pose.h"

namespace nt {

// Authoring form of a pose: Euler angles in degrees per bone (x pitch: positive leans
// the spine forward and swings hanging limbs back; y yaw: positive turns to the right;
// z roll: positive swings hanging limbs to the right), applied Z, then X, then Y.
struct PoseKit {
    std::array<Vec3, kBoneCount> e{};
    Vec3 hips{0.0f};
    Vec3 vel{0.0f};
    float turn = 0.0f;
    Vec3& operator[](Bone b) { return e[bone_index(b)]; }
};

namespace posing {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;
constexpr float kLeg = 0.9f;   // thigh + shin of the standard rig
constexpr float kHipsHeight = 0.97f;
enum Side { L = 0, R = 1 };

inline float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float smooth(float x) { x = clamp01(x); return x * x * (3 - 2 * x); }
inline float seg(float t, float a, float b) { return clamp01((t - a) / (b - a)); }
inline float wave(float t, float cycles = 1, float phase = 0) { return std::sin(kTau * (t * cycles + phase)); }
inline float rad(float deg) { return deg * kPi / 180.0f; }
inline float sgn(int side) { return side == L ? -1.0f : 1.0f; }

inline void add(Vec3& v, float x, float y, float z) { v += Vec3(x, y, z); }

// side-relative helpers; angles add to what is there
inline void leg(PoseKit& k, int s, float swing, float knee, float toe = 0, float out = 0) {
    Bone th = s == L ? Bone::ThighL : Bone::ThighR;
    Bone sh = s == L ? Bone::ShinL : Bone::ShinR;
    Bone ft = s == L ? Bone::FootL : Bone::FootR;
    add(k[th], -swing, 0, out * sgn(s));
    add(k[sh], knee, 0, 0);
    add(k[ft], toe, 0, 0);
}
// fwd raises the arm forward, out raises it sideways, yaw swings it towards the right (+)
// once raised, elbow bends the forearm forward, wrist flexes the hand.
inline void arm(PoseKit& k, int s, float fwd, float out, float elbow, float yaw = 0, float wrist = 0) {
    Bone up = s == L ? Bone::UpperArmL : Bone::UpperArmR;
    Bone fo = s == L ? Bone::ForearmL : Bone::ForearmR;
    Bone ha = s == L ? Bone::HandL : Bone::HandR;
    add(k[up], -fwd, yaw, out * sgn(s));
    add(k[fo], -elbow, 0, 0);
    add(k[ha], wrist, 0, 0);
}
inline void spine(PoseKit& k, float lean, float twist = 0, float side = 0) {
    add(k[Bone::Spine], lean * 0.5f, twist * 0.4f, -side * 0.5f);
    add(k[Bone::Chest], lean * 0.5f, twist * 0.6f, -side * 0.5f);
}
inline void head(PoseKit& k, float nod, float turn = 0, float tilt = 0) {
    add(k[Bone::Neck], nod * 0.4f, turn * 0.4f, -tilt * 0.4f);
    add(k[Bone::Head], nod * 0.6f, turn * 0.6f, -tilt * 0.6f);
}
inline void hips(PoseKit& k, float pitch, float yaw = 0, float roll = 0) { add(k[Bone::Hips], pitch, yaw, roll); }
// Hips drop that keeps the feet under a leg bent by a (thigh a forward, knee 2a).
inline float crouch_drop(float a) { return kLeg * (1 - std::cos(rad(a))); }
inline void crouch(PoseKit& k, float a) {
    leg(k, L, a, 2 * a, -a);
    leg(k, R, a, 2 * a, -a);
    k.hips.y -= crouch_drop(a);
}
// Relaxed standing: arms a little away from the body, soft knees.
inline void stand(PoseKit& k) {
    arm(k, L, 4, 8, 12);
    arm(k, R, 4, 8, 12);
    leg(k, L, 2, 4, -2, 2);
    leg(k, R, 2, 4, -2, 2);
    k.hips.y -= 0.005f;
}

struct Gait {
    float swing;      // thigh amplitude, degrees
    float knee;       // extra knee bend in the swing phase
    float arm;        // arm swing amplitude
    float elbow;      // elbow bend
    float lean;       // forward lean of the torso
    float bob;        // vertical travel of the hips
    bool flight;      // running: highest with the legs apart
    float crouch = 0; // sneaking: bent legs throughout
    float twist = 6;  // hips yaw amplitude
};

inline void gait(PoseKit& k, float t, const Gait& g) {
    float p = kTau * t;
    for (int s = 0; s < 2; ++s) {
        float phi = p + (s == R ? kPi : 0.0f);
        float sw = g.swing * std::sin(phi);
        float c = std::max(0.0f, std::cos(phi - 0.3f));
        float kn = 6 + g.knee * c * c + (g.flight ? g.knee * 0.25f : 0.0f);
        float toe = 12 * std::max(0.0f, -std::sin(phi)) * std::max(0.0f, std::cos(phi)) - 6 * std::max(0.0f, std::sin(phi));
        leg(k, s, sw + g.crouch, kn + 2 * g.crouch, toe - g.crouch);
        arm(k, s, -g.arm * std::sin(phi) + g.elbow * 0.15f, 8, g.elbow + g.arm * 0.3f * std::max(0.0f, -std::sin(phi)));
    }
    float twist = g.twist * std::sin(p) * (g.swing / 25.0f);
    hips(k, 0, twist, 0);
    spine(k, g.lean, -twist * 1.6f);
    head(k, -g.lean * 0.6f, twist * 0.4f);
    float spread = (1 - std::cos(2 * p)) * 0.5f; // 1 with the legs apart
    k.hips.y -= g.flight ? g.bob * (1 - spread) : g.bob * spread;
    k.hips.y -= crouch_drop(g.crouch);
}

// Sideways stepping for strafes: legs swing out and cross.
inline void side_step(PoseKit& k, float t, float dir) {
    float p = kTau * t;
    for (int s = 0; s < 2; ++s) {
        float phi = p + (s == R ? kPi : 0.0f);
        float lift = std::max(0.0f, std::cos(phi));
        leg(k, s, 4, 8 + 30 * lift, -4, 14 * std::sin(phi) * dir * sgn(s));
        arm(k, s, 6, 10, 20);
    }
    hips(k, 0, 0, 3 * std::sin(2 * p));
    spine(k, 6, 0, 0);
    k.hips.y -= 0.02f * (1 - std::cos(2 * p)) * 0.5f;
}

struct Key {
    float t;
    void (*fill)(PoseKit&);
};

inline void lerp_kit(PoseKit& out, const PoseKit& a, const PoseKit& b, float s) {
    for (int i = 0; i < kBoneCount; ++i) out.e[i] = a.e[i] + (b.e[i] - a.e[i]) * s;
    out.hips = a.hips + (b.hips - a.hips) * s;
    out.vel = a.vel + (b.vel - a.vel) * s;
    out.turn = a.turn + (b.turn - a.turn) * s;
}

// Eased interpolation between key poses; adds the result to k.
inline void keys(PoseKit& k, float t, std::initializer_list<Key> list) {
    const Key* first = list.begin();
    const Key* last = list.end() - 1;
    const Key* a = first;
    for (const Key* it = first; it != last; ++it)
        if (t >= it->t) a = it;
    const Key* b = a == last ? a : a + 1;
    PoseKit ka, kb, mid;
    a->fill(ka);
    float s = 0;
    if (b != a) {
        b->fill(kb);
        s = smooth((t - a->t) / std::max(1e-4f, b->t - a->t));
    } else {
        kb = ka;
    }
    lerp_kit(mid, ka, kb, s);
    for (int i = 0; i < kBoneCount; ++i) k.e[i] += mid.e[i];
    k.hips += mid.hips;
    k.vel += mid.vel;
    k.turn += mid.turn;
}

inline void breathe(PoseKit& k, float t, float cycles = 1) {
    float b = wave(t, cycles);
    add(k[Bone::Chest], -1.2f * b, 0, 0);
    arm(k, L, 0, 1.0f * b, 0);
    arm(k, R, 0, 1.0f * b, 0);
    k.hips.y += 0.004f * b;
}


} // namespace posing
} // namespace nt
