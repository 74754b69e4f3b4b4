/*
 * Each update after animation turns the hero's position and facing into a rig pose: pitch from the
 * look axis, yaw eased towards his heading, then a sphere cast backwards to find the free
 * distance. The first update snaps the rig into place and later ones ease it.
 */
#include "game/legacy/classic_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(ClassicCamera, nt::Component) {
    NT_FIELD(distance);
    NT_FIELD(height);
    NT_FIELD(pitch);
    NT_FIELD(minPitch);
    NT_FIELD(maxPitch);
    NT_FIELD(follow);
    NT_FIELD(rig);
}

void ClassicCamera::on_start() {
    if (!rig)
        if (nt::Object* cam = world().find_with_tag(tags::MainCamera)) {
            nt::Transform* parent = cam->transform().parent();
            rig = nt::ObjRef(parent ? &parent->object() : cam);
        }
}

void ClassicCamera::on_after_animation() {
    nt::Object* r = rig.get();
    if (!r) return;
    nt::World& w = world();
    const float dt = w.clock().delta;
    pitch = std::clamp(pitch - w.input().axis(controls::VerticalFreeLook) * w.store().get_float(keys::VerticalFreeLook, 1.3f) * 90 * dt,
                       minPitch, maxPitch);
    const nt::Vec3 f = transform().forward();
    const float heroYaw = glm::degrees(std::atan2(f.x, f.z));
    if (!placed_) yaw_ = heroYaw;
    // With follow 8 and dt 0.02 this closes 8 percent of the remaining angle; the cap at 1
    // prevents overshooting on a long frame.
    yaw_ += nt::delta_angle(yaw_, heroYaw) * std::min(1.0f, dt * follow * 0.5f);
    const nt::Quat q = nt::euler_degrees(nt::Vec3(pitch, yaw_, 0));
    const nt::Vec3 focus = transform().position() + nt::Vec3(0, height, 0);
    const nt::Vec3 back = q * nt::Vec3(0, 0, -1);
    float d = distance;
    nt::RaycastHit hit;
    nt::CastFilter filter(nt::kAllLayers & ~nt::layer_bit(layers::Carried) & ~nt::layer_bit(layers::Climbable));
    // A wall hit at 2 gives d = 2; one hit at 0.5 gives 0.8, the smallest distance a hit can
    // produce.
    if (nt::physics(w).sphere_cast(focus, 0.25f, back, distance, &hit, filter)) d = std::max(0.8f, hit.distance);
    const nt::Vec3 want = focus + back * d;
    nt::Transform& rt = r->transform();
    rt.set_position(placed_ ? nt::lerp_clamped(rt.position(), want, dt * follow) : want);
    // The tiny upward offset keeps the vector from being zero when rig and focus coincide, since a
    // zero vector has no direction.
    rt.set_rotation(nt::look_rotation(glm::normalize(focus - rt.position() + nt::Vec3(0, 1e-4f, 0))));
    placed_ = true;
}

} // namespace game
