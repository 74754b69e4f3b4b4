#pragma once
// Missions 1 to 30 and the world scenes they are played in. Several missions share a world
// scene; each switches on its own objective root, found by its index in the scene's `ukoly`.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct MissionWorld {
    int first;               // first mission played in this scene
    int last;                // last mission, inclusive
    std::string_view scene;  // the world scene
};

// The five worlds in mission order.
std::span<const MissionWorld> mission_worlds();

// The world of a mission, or null outside 1..30.
const MissionWorld* world_of_mission(int mission);
// The world scene of a mission; empty outside 1..30.
std::string_view world_scene_of(int mission);
// Index of the mission's objective root in its world scene (mission - first of its world);
// -1 outside 1..30.
int objective_index(int mission);
// The world whose scene has this name, or null.
const MissionWorld* world_of_scene(std::string_view scene);

// Scene catalogue of the mission controller, indexed by mission number: entry 0 and entry 31
// (going on from the last mission) are the main menu, 1..30 the world scenes.
std::vector<std::string> scene_catalogue();
inline constexpr int kCatalogueSize = 32;

// Scenes the game's code loads by name.
namespace scenes {
inline constexpr std::string_view mainMenu = "mainMenu";
inline constexpr std::string_view predvyber = "predvyber";     // armoury category chooser
inline constexpr std::string_view shop = "shop";               // armoury
inline constexpr std::string_view tutorial = "0_Combat tutorial";
inline constexpr std::string_view campaign = "1_Hradek";
inline constexpr std::string_view start = "Start";             // what the loading screen loads
inline constexpr std::string_view gym = "gym";                 // the hero's playground
} // namespace scenes

} // namespace game
