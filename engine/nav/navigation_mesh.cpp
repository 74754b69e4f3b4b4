/*
 * Exposes the mesh build as a scene component. The described fields are copied into a
 * NavBuildSettings, the world's navigation system builds from it, and the resulting revision and
 * polygon count are kept here. The stored revision is what links this component to a mesh when it
 * is destroyed.
 */
#include "engine/nav/navigation_mesh.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/nav/navigation_agent.h"
#include "engine/nav/navigation_system.h"

namespace nt {

NT_DESCRIBE(NavigationMesh, Component) {
    NT_FIELD(build_on_start);
    NT_FIELD(cell_size);
    NT_FIELD(cell_height);
    NT_FIELD(agent_height);
    NT_FIELD(agent_radius);
    NT_FIELD(agent_max_climb);
    NT_FIELD(agent_max_slope);
    NT_FIELD(region_min_size);
    NT_FIELD(tile_size);
    NT_FIELD(layers);
    NT_FIELD(include_kinematic);
    NT_FIELD(area);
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
    // Both x and z must be positive to limit the build, and area.y is not read. An object at x =
    // 10 with area.x = 40 gives a range from -10 to 30.
    if (area.x > 0 && area.z > 0) {
        const Vec3 at = transform().position();
        s.area_min = Vec2(at.x - area.x * 0.5f, at.z - area.z * 0.5f);
        s.area_max = Vec2(at.x + area.x * 0.5f, at.z + area.z * 0.5f);
    }
    return s;
}

bool NavigationMesh::build() {
    NavigationSystem& nav = navigation(world());
    const bool ok = nav.build_from_scene(settings());
    // Taken whether or not the build succeeded, so on_destroy() compares with the revision this
    // call left behind.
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
