/*
 * Poses limbs and the upper body by turning scene transforms in place. The limb solver bends the
 * middle joint to fit the distance, then swings the whole chain onto the target. The look-at works
 * out one world rotation and hands shares of it down the spine. Both return early on near-zero
 * lengths and leave the transforms as they were.
 */
#include "engine/anim/ik.h"

#include <algorithm>
#include <cmath>

namespace nt {

namespace {

float safe_angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

Quat rotation_between(const Vec3& from, const Vec3& to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return Quat(1, 0, 0, 0);
    return glm::rotation(from / lf, to / lt);
}

} // namespace

void solve_two_bone(Transform& upper, Transform& mid, Transform& end, const Vec3& target, const Vec3& pole,
                    float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    Vec3 a = upper.position(), b = mid.position(), c = end.position();
    // Weight moves the goal, not the finished rotations: at 0.5 the end aims halfway between its
    // present place and the target.
    Vec3 t = c + (target - c) * weight;
    float lab = glm::length(b - a), lbc = glm::length(c - b);
    if (lab < 1e-5f || lbc < 1e-5f) return;
    // Stops just short of full reach, so a target too far away leaves the limb pointing at it,
    // slightly bent.
    float lat = std::clamp(glm::length(t - a), 1e-4f, lab + lbc - 1e-4f);
    Quat end_world = end.rotation();

    // 1. bend the middle joint to the interior angle the distance asks for
    float want = std::acos(std::clamp((lab * lab + lbc * lbc - lat * lat) / (2 * lab * lbc), -1.0f, 1.0f));
    float have = safe_angle(a - b, c - b);
    Vec3 n = glm::cross(b - a, c - b);
    // A straight limb defines no bending plane, so the pole supplies one; if that is parallel too,
    // the bend is skipped.
    if (glm::length(n) < 1e-6f) n = glm::cross(c - a, pole);
    if (glm::length(n) > 1e-6f) {
        n = glm::normalize(n);
        float delta = have - want;
        Quat q = glm::angleAxis(delta, n);
        if (std::fabs(safe_angle(a - b, q * (c - b)) - want) > std::fabs(safe_angle(a - b, glm::angleAxis(-delta, n) * (c - b)) - want))
            q = glm::angleAxis(-delta, n);
        mid.set_rotation(glm::normalize(q * mid.rotation()));
    }
    // 2. swing the whole limb so the end points at the target
    Vec3 c2 = end.position();
    upper.set_rotation(glm::normalize(rotation_between(c2 - a, t - a) * upper.rotation()));
    // the end keeps its world orientation (a foot stays as the pose had it)
    end.set_rotation(end_world);
}

void solve_look_at(Transform* spine, Transform* chest, Transform* head, const Vec3& target, const Vec3& forward,
                   const LookAtWeights& w) {
    if (w.weight <= 0) return;
    Transform* eye = head ? head : chest ? chest : spine;
    if (!eye) return;
    Vec3 want = target - eye->position();
    if (glm::length(want) < 1e-4f || glm::length(forward) < 1e-4f) return;
    float max_angle = glm::radians(180.0f) * (1 - std::clamp(w.clamp, 0.0f, 1.0f));
    float angle = safe_angle(forward, want);
    Quat total = rotation_between(forward, want);
    // With clamp 0.5 the limit is 90 degrees, so a target 120 degrees off keeps 90 / 120 = 0.75 of
    // the turn.
    if (angle > max_angle && angle > 1e-6f) total = glm::slerp(Quat(1, 0, 0, 0), total, max_angle / angle);
    auto turn = [&](Transform* t, float share) {
        if (!t || share <= 0) return;
        Quat q = glm::slerp(Quat(1, 0, 0, 0), total, std::clamp(share, 0.0f, 1.0f));
        t->set_rotation(glm::normalize(q * t->rotation()));
    };
    // the body share goes to the spine and chest; the head turns the rest of the way
    float body = std::clamp(w.weight * w.body, 0.0f, 1.0f);
    float head_share = std::clamp(w.weight * w.head, 0.0f, 1.0f);
    turn(spine, body * 0.4f);
    turn(chest, body * 0.6f);
    // Turning a parent carries its children along, so the head adds only the rest: body 0.3 and
    // head 1 at full weight give 0.12, 0.18 and 0.7, together 1.
    turn(head, std::max(0.0f, head_share - body));
}

} // namespace nt
