#pragma once
// Sources: hero_sounds.cpp (the events and what lies under and beside the hero),
// hero_sounds_surface.cpp (what a surface is made of).
//
// The sounds of the hero's body, called by animation events of his controllers at the moments
// the poses show them: a footstep by the surface under the foot, the push-off of a jump, the
// landing, the hands on a wall he vaults, the soles on a wall he runs along. They play on a
// source of their own (the template's child "Steps"), so the hero's own source stays free for
// the sounds whose rules ask whether it is playing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class AudioSource;
class Object;
} // namespace nt

namespace game {

class HeroCtrl;

class HeroSounds : public nt::Component {
    NT_COMPONENT(HeroSounds)
public:
    enum class Surface : std::int32_t { Grass, Dirt, Stone, Wood, Snow, Water };

    // --- scene data ---
    nt::ObjRef steps;             // the object whose audio source plays them; else the child "Steps"
    int groundLayers = -1;        // layer mask of what he stands and runs on
    float minStepSpeed = 0.5f;    // slower than this (standing, turning on the spot) a step is silent
    float stepVolume = 0.8f;

    // --- animation events ---
    void Footstep();
    void JumpSound();
    void LandSound();
    void VaultSound();
    void WallStep(int side);      // the wall is on the left (-1), the right (1) or ahead (0)

    void on_start() override;
    void on_frame() override;

    // What the ground under him is made of, or false in the air.
    bool surface_under(Surface& out) const;
    // What the surface of `object` at a world point is made of (hero_sounds_surface.cpp).
    static Surface surface_of(const nt::Object& object, const nt::Vec3& point);
    static const char* step_clip(Surface s);

    // --- working state, in the dump ---
    std::string lastSound;
    std::vector<std::string> soundsThisFrame; // since this frame's handlers ran
    int played = 0;
    float speed = 0;              // horizontal speed, smoothed

private:
    void play(const char* clip, float volume);
    nt::CompRef<nt::AudioSource> source;
    nt::CompRef<HeroCtrl> hCtrl;
    nt::Vec3 lastPosition{0.0f};
    bool hasLast = false;
    std::uint32_t variation = 1;
};

} // namespace game
