// Foot placement on uneven ground, in the inverse-kinematics pass of layer 1 (the climb's hands
// and feet in the same pass), and the pass dispatch of the other layer.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr int kFeetLayer = 1;
constexpr int kTorsoLayer = 2;
constexpr float kFeetApart = 4.5f;      // the feet stand the hero's right / 4.5 from his middle
constexpr float kFeetRay = 2.0f;
constexpr float kLevelGround = 0.05f;   // height differences below this leave the feet alone
constexpr float kFootAbove = 0.09f;
constexpr float kWeightDown = 0.2f;
constexpr float kWeightUp = 0.1f;

} // namespace

void HeroCtrl::on_ik(nt::Animator& an, int layer) {
    if (layer == kTorsoLayer) {
        AimLookIK();
    } else if (layer == kFeetLayer) {
        // hands and feet on the holds while climbing, the feet on the ground otherwise
        ClimbIK(an);
        if (baseState != BaseState::Climb) FeetPlacementIK();
    }
}

void HeroCtrl::FeetPlacementIK() {
    nt::Animator* an = animator();
    if (!an || an->layer_count() <= kFeetLayer) return;
    // 1.
    if (!useIdleFeetPlacement) {
        if (an->layer_weight(kFeetLayer) != 0) an->set_layer_weight(kFeetLayer, 0);
        return;
    }
    // 2. on the ground in the locomotion trees, fading out while he moves
    if (!grounded || !an->current_state(0).is_tag(tag::MoveTree)) return;
    nt::World& w = world();
    const float dt = w.clock().delta;
    const bool moving = h != 0 || v != 0;
    float weight = an->layer_weight(kFeetLayer);
    if (moving && weight > 0) an->set_layer_weight(kFeetLayer, std::max(0.0f, weight - (dt + kWeightDown)));
    else if (!moving && weight < 1) an->set_layer_weight(kFeetLayer, std::min(1.0f, weight + (dt + kWeightUp)));
    // 3.
    if (weight <= 0.1f) return;
    const nt::Transform& t = transform();
    const nt::Vec3 base = t.position() + t.up();
    const nt::Vec3 side = t.right() / kFeetApart;
    nt::CastFilter filter(static_cast<nt::LayerMask>(groundLayers), nt::TriggerHits::Report);
    filter.ignore_body = body();
    nt::PhysicsSystem& phys = nt::physics(w);
    nt::RaycastHit left, right;
    if (!phys.raycast(base - side, -nt::kUp, kFeetRay, &left, filter) ||
        !phys.raycast(base + side, -nt::kUp, kFeetRay, &right, filter))
        return;
    if ((left.collider && left.collider->is_trigger()) || (right.collider && right.collider->is_trigger())) return;
    const float d = std::abs(left.distance - right.distance);
    if (d < kLevelGround) return;
    // 4.
    an->set_ik_position_weight(nt::IkGoal::LeftFoot, weight);
    an->set_ik_position_weight(nt::IkGoal::RightFoot, weight);
    an->set_body_position(an->body_position() - nt::Vec3(0, d * weight, 0));
    an->set_ik_position(nt::IkGoal::LeftFoot, left.point + nt::Vec3(0, kFootAbove, 0));
    an->set_ik_position(nt::IkGoal::RightFoot, right.point + nt::Vec3(0, kFootAbove, 0));
}

} // namespace game
