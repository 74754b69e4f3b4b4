#pragma once
// Every sound of the game, made at start-up from oscillators, noise and filters, so the
// game ships no sound files. Scenes refer to the clips by these names:
//
//   interface  ui_click ui_confirm type_click level_up reward
//   fighting   weapon_draw swing swing_heavy swing_punch swing_kick_1 swing_kick_2
//              hit_blade hit_punch_1 hit_punch_2 hit_kick_1 hit_kick_2 hit_kick_3 hit_kick_4
//              bow_draw bow_shot arrow_hit_wood arrow_hit_stone shuriken_throw
//              shuriken_hit_1 shuriken_hit_2 shuriken_hit_flesh hurt_cry
//              scream_1 scream_2 scream_3 explosion_1 explosion_2 explosion_3
//   world      splash pickup_star pickup_gold pickup_food pickup_arrows cliff_jump
//              switch_click lever door_open stone_gate trap_release push_loop
//   ambience   ambient_forest ambient_wind ambient_water             (seamless loops)
//   music      music_menu music_level_1 music_level_2                (seamless loops)
#include <memory>

#include "engine/audio/clip.h"

namespace nt {

inline constexpr int kClipSampleRate = 22050;

// Makes the whole set. Deterministic: the same samples on every run.
ClipBank synthesize_clips(int sample_rate = kClipSampleRate);

// The same, in a shareable read-only bank (several worlds may use one).
std::shared_ptr<const ClipBank> make_clip_bank(int sample_rate = kClipSampleRate);

} // namespace nt
