#pragma once
// Every sound of the game, made at start-up from the synthesiser's instruments, so the game
// ships no sound files. Scenes refer to the clips by these names:
//
//   interface  ui_click ui_confirm ui_denied type_click level_up reward
//   fighting   weapon_draw swing swing_heavy swing_punch swing_kick_1 swing_kick_2
//              hit_blade hit_punch_1 hit_punch_2 hit_kick_1 hit_kick_2 hit_kick_3 hit_kick_4
//              bow_draw bow_shot arrow_hit_wood arrow_hit_stone shuriken_throw
//              shuriken_hit_1 shuriken_hit_2 shuriken_hit_flesh hurt_cry
//              scream_1 scream_2 scream_3 explosion_1 explosion_2 explosion_3
//   world      splash pickup_star pickup_gold pickup_food pickup_arrows cliff_jump
//              switch_click lever door_open stone_gate trap_release push_loop
//   the hero   step_grass step_dirt step_stone step_wood step_snow step_water wall_step
//              jump land vault
//   ambience   ambient_forest ambient_wind ambient_water             (seamless loops)
//   music      music_menu music_level_1 music_level_2                (seamless loops)
//   worlds     music_forest music_stronghold music_farm music_rocks music_winter
//              ambient_meadow ambient_ramparts ambient_canyon ambient_blizzard
#include <memory>
#include <span>

#include "engine/audio/synth.h"

namespace game {

// Short effects: the interface, fighting and the world (sound_effects.cpp).
std::span<const nt::SoundRecipe> effect_recipes();
// Ambient loops and the music (music.cpp).
std::span<const nt::SoundRecipe> music_recipes();

// The worlds' own tunes and ambient beds, one of each per world scene (world_music.cpp).
std::span<const nt::SoundRecipe> world_recipes();

// The whole set in one read-only bank, effects first.
std::shared_ptr<const nt::ClipBank> make_sound_bank(int sample_rate = nt::kClipSampleRate);

} // namespace game
