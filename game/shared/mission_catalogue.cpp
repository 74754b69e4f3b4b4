/*
 * Answers questions about missions and world scenes from one constant table of inclusive mission
 * ranges. Lookups scan the table in order and return pointers into it, which stay valid for the
 * whole run; the scene name, the objective index and the catalogue are derived from those lookups.
 */
#include "game/shared/mission_catalogue.h"

#include <array>

#include "game/shared/pref_keys.h"

namespace game {

namespace {
// Ranges must follow on without gap or overlap up to kMissionCount: a gap would put an empty scene
// name into scene_catalogue.
constexpr std::array<MissionWorld, 5> kWorlds{{
    {1, 7, "1_les"},
    {8, 14, "2_stroghold"},
    {15, 20, "3_farma"},
    {21, 25, "4_skaly"},
    {26, 30, "5_zimni hrad"},
}};
} // namespace

std::span<const MissionWorld> mission_worlds() { return kWorlds; }

const MissionWorld* world_of_mission(int mission) {
    for (const MissionWorld& w : kWorlds)
        if (mission >= w.first && mission <= w.last) return &w;
    return nullptr;
}

std::string_view world_scene_of(int mission) {
    const MissionWorld* w = world_of_mission(mission);
    return w ? w->scene : std::string_view();
}

int objective_index(int mission) {
    const MissionWorld* w = world_of_mission(mission);
    // Mission 17 lies in the world starting at 15, so its index is 2.
    return w ? mission - w->first : -1;
}

const MissionWorld* world_of_scene(std::string_view scene) {
    for (const MissionWorld& w : kWorlds)
        if (w.scene == scene) return &w;
    return nullptr;
}

std::vector<std::string> scene_catalogue() {
    std::vector<std::string> out;
    out.reserve(kCatalogueSize);
    // The menu in front shifts the list by one, so a mission's number is its own position.
    out.emplace_back(scenes::mainMenu);
    for (int n = 1; n <= kMissionCount; ++n) out.emplace_back(world_scene_of(n));
    out.emplace_back(scenes::mainMenu);
    return out;
}

} // namespace game
