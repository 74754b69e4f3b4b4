/*
 * Turns animation events into one-shot sounds, picking the clip from what a physics ray hits under
 * or beside the hero. on_start finds the audio source and the controller, on_frame keeps a
 * smoothed speed, and the event handlers read both. Everything audible goes through play, which
 * also records it in the dumped state. Footsteps depend on speed and the controller's state, while
 * jump, land and vault sound regardless; a wall step needs a wall within reach.
 */
#include "game/hero/hero_sounds.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_ctrl.h"

namespace game {

namespace {

constexpr float kFeetProbeStart = 0.5f;  // the down ray starts this far above his feet ...
constexpr float kFeetProbeReach = 0.8f;  // ... and finds the ground within this reach
constexpr float kWallProbeHeight = 1.0f;
constexpr float kWallProbeReach = 1.2f;
constexpr float kSpeedSmoothing = 10;    // per second

// Looks at direct children only and returns the first match, or null.
nt::Object* find_child(nt::Object& root, std::string_view name) {
    for (nt::Object* c : root.transform().children())
        if (c->name() == name) return c;
    return nullptr;
}

} // namespace

NT_DESCRIBE(HeroSounds, nt::Component) {
    NT_FIELD(steps);
    NT_FIELD(groundLayers);
    NT_FIELD(minStepSpeed);
    NT_FIELD(stepVolume);
    NT_STATE(lastSound);
    NT_STATE(soundsThisFrame);
    NT_STATE(played);
    NT_STATE(speed);
    b.method("Footstep", &HeroSounds::Footstep);
    b.method("JumpSound", &HeroSounds::JumpSound);
    b.method("LandSound", &HeroSounds::LandSound);
    b.method("VaultSound", &HeroSounds::VaultSound);
    b.method("WallStep", &HeroSounds::WallStep);
}

const char* HeroSounds::step_clip(Surface s) {
    switch (s) {
    case Surface::Grass: return "step_grass";
    case Surface::Dirt: return "step_dirt";
    case Surface::Stone: return "step_stone";
    case Surface::Wood: return "step_wood";
    case Surface::Snow: return "step_snow";
    case Surface::Water: return "step_water";
    }
    // Reached only by a value outside the enum, since the switch covers each enumerator.
    return "step_dirt";
}

void HeroSounds::on_start() {
    if (!steps) steps = nt::ObjRef(find_child(object(), "Steps"));
    if (nt::Object* o = steps.get()) source = o->get<nt::AudioSource>();
    if (!source) world().log().write("HeroSounds on ", object().path(), ": no audio source on \"Steps\"; the body is silent");
    hCtrl = object().get<HeroCtrl>();
}

void HeroSounds::on_frame() {
    // Sounds played after this handler stay listed until it runs again next frame.
    soundsThisFrame.clear();
    const float dt = world().clock().delta;
    const nt::Vec3 p = transform().position();
    // The first frame has no earlier position to compare with, and a zero delta would divide by
    // zero.
    if (hasLast && dt > 0) {
        const nt::Vec3 d = p - lastPosition;
        const float now = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        // Closes part of the gap each frame: at dt 0.02 the factor is 0.2, so going from 0 towards
        // 5 gives 1. The cap at 1 stops overshoot on frames longer than 0.1 s.
        speed += (now - speed) * std::min(1.0f, kSpeedSmoothing * dt);
    }
    lastPosition = p;
    hasLast = true;
}

void HeroSounds::play(const char* clip, float volume) {
    nt::AudioSource* s = source.get();
    if (!s) return;
    // Each sound a shade higher or lower than the last, so a run is no machine gun.
    variation = variation * 1664525u + 1013904223u;
    // The top 24 bits scale to a fraction below 1, so pitch runs from 0.92 to just under 1.08.
    // From the seed of 1, the first sound gets about 0.958.
    s->pitch = 0.92f + 0.16f * static_cast<float>(variation >> 8) / static_cast<float>(1u << 24);
    s->play_one_shot(clip, volume);
    lastSound = clip;
    soundsThisFrame.emplace_back(clip);
    ++played;
}

bool HeroSounds::surface_under(Surface& out) const {
    nt::World& w = world();
    nt::CastFilter filter(static_cast<nt::LayerMask>(groundLayers));
    // The ray starts above his feet, so his own body must not count as the ground.
    filter.ignore_body = object().get<nt::RigidBody>();
    nt::RaycastHit hit;
    const nt::Vec3 from = transform().position() + nt::kUp * kFeetProbeStart;
    if (!nt::physics(w).raycast(from, -nt::kUp, kFeetProbeStart + kFeetProbeReach, &hit, filter) || !hit.object)
        return false;
    out = surface_of(*hit.object, hit.point);
    return true;
}

void HeroSounds::Footstep() {
    const HeroCtrl* c = hCtrl.get();
    // Without a controller this check is passed over and speed alone decides.
    if (c && c->baseState != HeroCtrl::BaseState::Base && c->baseState != HeroCtrl::BaseState::Combat) return;
    if (speed < minStepSpeed) return;
    Surface s;
    if (surface_under(s)) play(step_clip(s), stepVolume);
}

void HeroSounds::JumpSound() {
    play("jump", 0.8f);
    Surface s;
    // The ray reaches 0.8 below his position, so the ground still answers just after take-off;
    // beyond that only the jump clip plays.
    if (surface_under(s)) play(step_clip(s), stepVolume * 0.7f);
}

void HeroSounds::LandSound() {
    play("land", 1.0f);
    Surface s;
    if (surface_under(s)) play(step_clip(s), stepVolume);
}

void HeroSounds::VaultSound() { play("vault", 0.9f); }

void HeroSounds::WallStep(int side) {
    const nt::Transform& t = transform();
    const nt::Vec3 dir = side < 0 ? -t.right() : side > 0 ? t.right() : t.forward();
    nt::CastFilter filter(static_cast<nt::LayerMask>(groundLayers));
    filter.ignore_body = object().get<nt::RigidBody>();
    nt::RaycastHit hit;
    if (!nt::physics(world()).raycast(t.position() + nt::kUp * kWallProbeHeight, dir, kWallProbeReach, &hit, filter) ||
        !hit.object)
        return;
    play("wall_step", stepVolume);
    const Surface s = surface_of(*hit.object, hit.point);
    // Only hard walls add their own step, at half volume: 0.4 with the default stepVolume.
    if (s == Surface::Wood || s == Surface::Stone) play(step_clip(s), stepVolume * 0.5f);
}

} // namespace game
