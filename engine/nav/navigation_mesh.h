#pragma once
// Scene component: builds the level's navigation mesh from its static colliders when the
// scene starts (or when "build" is called by name), with the settings in its fields.
// Destroyed with its scene, it takes the mesh it built with it.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace nt {

class NavigationMesh : public Component {
    NT_COMPONENT(NavigationMesh)
public:
    bool build_on_start = true;
    float cell_size = 0.25f;
    float cell_height = 0.2f;
    float agent_height = 2.0f;
    float agent_radius = 0.5f;
    float agent_max_climb = 0.5f;
    float agent_max_slope = 45.0f;
    float region_min_size = 8;
    int tile_size = 64;
    int layers = -1;              // layer mask of the colliders that count (all: -1)
    bool include_kinematic = true;
    Vec3 area{0, 0, 0};           // x/z size of the part of the level built, round this object (all: 0)

    NavBuildSettings settings() const;
    // Builds now; false when nothing walkable was found (logged).
    bool build();
    bool built() const { return built_revision_ != 0; }

    void on_start() override;
    void on_destroy() override;

private:
    std::uint32_t built_revision_ = 0;
    int polygons_ = 0;
};

class ComponentRegistry;
// Adds NavigationMesh and NavigationAgent to a registry for scene loading.
void register_nav_components(ComponentRegistry& registry);

} // namespace nt
