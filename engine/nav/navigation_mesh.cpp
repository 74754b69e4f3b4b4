#include "engine/nav/navigation_mesh.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/nav/navigation_agent.h"
#include "engine/nav/navigation_system.h"

namespace nt {

NT_DESCRIBE(NavigationMesh, Component) {
    b.field("build_on_start", &NavigationMesh::build_on_start);
    b.field("cell_size", &NavigationMesh::cell_size);
    b.field("cell_height", &NavigationMesh::cell_height);
    b.field("agent_height", &NavigationMesh::agent_height);
    b.field("agent_radius", &NavigationMesh::agent_radius);
    b.field("agent_max_climb", &NavigationMesh::agent_max_climb);
    b.field("agent_max_slope", &NavigationMesh::agent_max_slope);
    b.field("region_min_size", &NavigationMesh::region_min_size);
    b.field("tile_size", &NavigationMesh::tile_size);
    b.field("layers", &NavigationMesh::layers);
    b.field("include_kinematic", &NavigationMesh::include_kinematic);
    b.state("polygons", &NavigationMesh::polygons_);
    b.method("build", &NavigationMesh::build);
}

NavBuildSettings NavigationMesh::settings() const {
    NavBuildSettings s;
    s.cell_size = cell_size;
    s.cell_height = cell_height;
    s.agent_height = agent_height;
    s.agent_radius = agent_radius;
    s.agent_max_climb = agent_max_climb;
    s.agent_max_slope = agent_max_slope;
    s.region_min_size = region_min_size;
    s.tile_size = tile_size;
    s.layers = static_cast<std::uint32_t>(layers);
    s.include_kinematic = include_kinematic;
    return s;
}

bool NavigationMesh::build() {
    NavigationSystem& nav = navigation(world());
    const bool ok = nav.build_from_scene(settings());
    built_revision_ = nav.mesh().revision();
    polygons_ = nav.mesh().polygon_count();
    return ok;
}

void NavigationMesh::on_start() {
    if (build_on_start) build();
}

void NavigationMesh::on_destroy() {
    // The mesh goes with the scene that built it, unless someone has rebuilt it since.
    if (auto* nav = world().subsystem<NavigationSystem>(); nav && built() && nav->mesh().revision() == built_revision_)
        nav->clear_mesh();
}

void register_nav_components(ComponentRegistry& registry) {
    registry.add<NavigationMesh>();
    registry.add<NavigationAgent>();
}

} // namespace nt
