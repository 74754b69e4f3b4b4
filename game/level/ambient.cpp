/*
 * Turns props, flickers lights, keeps objects facing with the camera and starts randomly picked
 * clips. LightTilt records its light's and object's starting values in on_start, and on_frame
 * computes each result as an offset from those, so its effects do not drift. Rotator instead
 * multiplies each turn onto the current rotation. The two sound components both end in
 * PlayRandomClip.
 */
#include "game/level/ambient.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace game {

NT_DESCRIBE(Rotator, nt::Component) {
    NT_FIELD(RotationXYZ);
    NT_FIELD(Speed);
}

void Rotator::on_physics_step() {
    // Dividing by the length gives angleAxis the unit axis it needs, and a zero axis leaves before
    // that division. Only the direction counts: (0, 2, 0) with Speed 3 turns 3 degrees around Y
    // per step, the same as (0, 1, 0).
    const float len = glm::length(RotationXYZ);
    if (len <= 0 || Speed == 0) return;
    auto& t = transform();
    // The turn is multiplied on the right so that it happens in the object's own axes. Normalizing
    // keeps rounding errors from building up in the quaternion over many steps.
    t.set_local_rotation(glm::normalize(t.local_rotation() *
                                        glm::angleAxis(glm::radians(Speed), RotationXYZ / len)));
}

NT_DESCRIBE(LightTilt, nt::Component) {
    NT_FIELD(Tempo);
    NT_FIELD(EnableIntensity);
    NT_FIELD(RandomIntensity);
    NT_FIELD(Fluctuation);
    NT_FIELD(EnableMovement);
    NT_FIELD(MovFluct);
    NT_FIELD(PositionRandom);
    NT_FIELD(RangeFluct);
    NT_FIELD(EnableColorChange);
    NT_FIELD(TiltColor);
    NT_STATE(Tmp);
    NT_STATE(TiltInt);
    NT_STATE(TiltMovx);
    NT_STATE(TiltMovy);
    NT_STATE(TiltMovz);
    NT_STATE(OriginalInt);
    NT_STATE(OriginalRan);
    NT_STATE(OriginalPos);
    NT_STATE(OriginalColor);
}

void LightTilt::on_start() {
    light_ = object().get<nt::Light>();
    if (!light_) {
        world().log().write("LightTilt on ", object().name(), ": no light, nothing flickers");
        set_enabled(false);
        return;
    }
    // These are the centre values for the flicker, so they must be read before on_frame first
    // writes to the light or the transform.
    OriginalInt = light_->intensity;
    OriginalRan = light_->range;
    OriginalPos = transform().position();
    OriginalColor = light_->color;
    started_at_ = world().clock().time;
}

void LightTilt::on_frame() {
    if (!light_ || !object().get<nt::Light>()) return;
    auto& rnd = world().random();
    // Tempo acts here as radians per second: at 1, a full swing takes about 6.28 seconds.
    Tmp += world().clock().delta * Tempo;
    const float s = std::sin(Tmp);
    if (EnableIntensity) {
        // The random part only adds. With OriginalInt 1, Fluctuation 0.2 and RandomIntensity 0.1
        // the result lies between 0.8 and 1.3.
        TiltInt = OriginalInt + s * Fluctuation + rnd.range(0.0f, std::max(0.0f, RandomIntensity));
        light_->intensity = std::max(0.0f, TiltInt); // a light never goes below dark
    }
    if (EnableMovement) {
        const float pr = std::abs(PositionRandom);
        // s stays within -1 and 1, so cos(s) runs from about 0.54 to 1 and the x offset stays on
        // one side of the start, apart from the random part. The y and z offsets swing to both
        // sides.
        TiltMovx = std::cos(s) * MovFluct + rnd.range(-pr, pr);
        TiltMovy = std::sin(std::cos(Tmp)) * MovFluct + rnd.range(-pr, pr);
        TiltMovz = std::sin(s) * MovFluct + rnd.range(-pr, pr);
        transform().set_position(OriginalPos + nt::Vec3(TiltMovx, TiltMovy, TiltMovz));
        light_->range = std::max(0.0f, OriginalRan + s * RangeFluct);
    }
    // For the colour, Tempo is a duration in seconds and a divisor, hence the test for a positive
    // value.
    if (EnableColorChange && Tempo > 0) {
        // Time since start ping-ponged over Tempo, as a share of Tempo.
        const float t = static_cast<float>(world().clock().time - started_at_);
        const float period = 2 * Tempo;
        // With Tempo 2 and t 3 the period is 4, m is 3 and k is (4 - 3) / 2 = 0.5: halfway back to
        // the original colour.
        float m = std::fmod(t, period);
        // fmod keeps the sign of t, so a negative time is moved up into the period.
        if (m < 0) m += period;
        const float k = (m <= Tempo ? m : period - m) / Tempo;
        const auto mix = [k](float a, float b) { return a + (b - a) * k; };
        light_->color = {mix(OriginalColor.r, TiltColor.r), mix(OriginalColor.g, TiltColor.g),
                         mix(OriginalColor.b, TiltColor.b), mix(OriginalColor.a, TiltColor.a)};
    }
}

NT_DESCRIBE(SimpleFaceCamera, nt::Component) {
    NT_FIELD(fixedRotation);
    NT_FIELD(actualCamera);
    NT_FIELD(distance);
    NT_FIELD(frames);
    NT_FIELD(omezeni);
}

void SimpleFaceCamera::on_start() { actualCamera = nt::Camera::main(world()); }

void SimpleFaceCamera::on_frame() {
    nt::Camera* cam = actualCamera.get();
    if (!cam) return;
    // The angles are added axis by axis rather than composed as rotations.
    transform().set_euler_angles(cam->transform().euler_angles() + fixedRotation);
}

void PlayRandomClip(nt::Component& owner, const std::vector<std::string>& clips) {
    auto* source = owner.object().get<nt::AudioSource>();
    if (!source || clips.empty()) {
        owner.world().log().write(owner.class_info().name, " on ", owner.object().name(),
                                  source ? ": empty clip list" : ": no audio source");
        return;
    }
    // With three clips the index is 0 to 2; the clamp keeps it inside the list whatever range
    // returns.
    const int i = owner.world().random().range(0, static_cast<int>(clips.size()) - 1);
    source->play_clip(clips[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(clips.size()) - 1))]);
}

NT_DESCRIBE(music, nt::Component) { NT_FIELD(klipy); }
void music::on_start() { PlayRandomClip(*this, klipy); }

NT_DESCRIBE(nahodnejZvuk, nt::Component) { NT_FIELD(Klipy); }
void nahodnejZvuk::on_start() { PlayRandomClip(*this, Klipy); }

NT_DESCRIBE(TerrainRand, nt::Component) {
    NT_FIELD(prefab);
    NT_FIELD(count);
    NT_FIELD(randomRotationX);
    NT_FIELD(randomRotationY);
    NT_FIELD(randomRotationZ);
}

} // namespace game
