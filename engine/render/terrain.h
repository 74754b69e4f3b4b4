#pragma once
// The ground of an outdoor scene: a heightfield drawn with grass, dirt, rock and snow blended
// per vertex by height and slope (plus a painted dirt mask for paths and camps). The grid has
// CollisionHeightfield's layout: `columns` x `rows` heights (row-major, rows along z), each
// 0..1 of size.y, spread over size.x by size.z from the object's origin (its corner), so one
// set of numbers serves the picture and the physics. The mesh goes onto the Model of the same
// object (one is added when there is none) with the Terrain texture.
//
//   {"type": "Terrain", "columns": 129, "rows": 129, "size": [256, 40, 256], "heights": [...],
//    "snow_height": 30, "rock_slope": 36}
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace nt {

// How the ground layers are chosen; angles in degrees, heights in world units.
struct TerrainLayers {
    float rock_slope = 38;      // ground steeper than this shows rock
    float rock_blend = 10;      // over this many degrees
    float snow_height = 1e6f;   // snow lies above this height
    float snow_blend = 6;
    float snow_slope = 48;      // and does not stick to steeper ground
    float bank_height = -1e6f;  // bare earth below this height (river beds and banks)
    float bank_blend = 1.5f;
    float dirt_patches = 0.25f; // share of bare patches in the grass, 0..1
    Color grass{1, 1, 1, 1}, dirt{1, 1, 1, 1}, rock{1, 1, 1, 1}, snow{1, 1, 1, 1};
};

struct TerrainGrid {
    int columns = 0;
    int rows = 0;
    Vec3 size{1.0f};
    const std::vector<float>* heights = nullptr;
    const std::vector<float>* dirt = nullptr; // optional, per sample
};

// The ground mesh in the grid's own space (corner at the origin). Vertex::surface holds the
// weights of grass, dirt, rock and snow (summing to 1), Vertex::tint their blended colours.
// `origin_y` lifts the heights to world height for the snow and bank rules. A grid of fewer
// than 2 x 2 samples or with too few heights gives an empty mesh.
MeshData make_terrain_mesh(const TerrainGrid& grid, const TerrainLayers& layers, float origin_y = 0);

class Terrain : public Component {
    NT_COMPONENT(Terrain)
public:
    int columns = 2;
    int rows = 2;
    Vec3 size{10.0f, 1.0f, 10.0f};
    std::vector<float> heights;
    std::vector<float> dirt;       // painted bare earth per sample, 0..1 (may be empty)
    float rock_slope = 38;
    float rock_blend = 10;
    float snow_height = 1e6f;
    float snow_blend = 6;
    float snow_slope = 48;
    float bank_height = -1e6f;
    float bank_blend = 1.5f;
    float dirt_patches = 0.25f;
    Color grass_color{1, 1, 1, 1};
    Color dirt_color{1, 1, 1, 1};
    Color rock_color{1, 1, 1, 1};
    Color snow_color{1, 1, 1, 1};
    float texture_scale = 0.25f;
    float smoothness = 0.1f;

    TerrainLayers layers() const;
    // Ground height under a world point (x, z), clamped to the grid; the object's height
    // when the grid is empty.
    float height_at(float x, float z) const;
    // What the ground nearest a world point (x, z) is made of, as drawn: the weights of grass,
    // dirt, rock and snow in x, y, z, w (summing to 1); all grass when the grid is empty.
    Vec4 surface_at(float x, float z) const;
    // Rebuilds the mesh after the fields changed.
    void rebuild();

    void on_create() override;
};

} // namespace nt
