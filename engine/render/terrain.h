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
//
// The renderer draws the ground in chunks of kTerrainChunkCells cells, each at the coarsest of
// its simplified versions whose height error, seen from the camera, stays within
// `pixel_error` pixels; chunks beyond `base_map_distance` are drawn from the pre-blended
// layer colours (the base map) instead of the blended patterns. Grass tufts and stones are
// scattered on the ground near the camera (`detail_distance`, `detail_density`), and the
// scene's trees and foliage (Model::vegetation) follow the active terrain's tree distance,
// billboard start and vegetation switch.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace nt {

class RenderSystem;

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

inline constexpr int kTerrainChunkCells = 32;
inline constexpr int kTerrainLods = 5; // grid steps 1, 2, 4, 8, 16

// One chunk of the ground at every level of simplification, in the grid's own space.
struct TerrainChunk {
    std::array<MeshData, kTerrainLods> lods;
    std::array<float, kTerrainLods> error{}; // largest height error of each level, in units
    Bounds bounds;                           // grid space
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;      // sample range, inclusive
};

// Chunks of the grid with their simplified meshes; empty when the grid is not usable.
std::vector<TerrainChunk> make_terrain_chunks(const TerrainGrid& grid, const MeshData& full);

// The detail objects of the ground: a clump of grass blades and a small stone, unit sized,
// standing on the origin.
MeshData make_grass_detail_mesh();
MeshData make_stone_detail_mesh();

struct DetailObject {
    Vec3 position{0.0f};    // grid space, on the ground
    float yaw = 0;          // radians
    float scale = 1;
    bool stone = false;
    float shade = 1;        // colour variation
};

// The detail objects of one chunk at `density` (0..1 of the most the ground carries: sixteen
// candidates per square unit, kept by density and by what the ground is made of: grass on
// grass, stones mostly on dirt and rock, nothing on snow). The same chunk and density always
// give the same objects, and a higher density keeps every object of a lower one.
std::vector<DetailObject> scatter_details(const TerrainGrid& grid, const MeshData& full, const TerrainChunk& chunk,
                                          float density);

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

    // Detail settings; a quality profile sets them. Distances in world units.
    float base_map_distance = 250;  // farther ground is drawn from the base map
    float pixel_error = 8;          // allowed screen error of the simplified ground, pixels
    float detail_distance = 40;     // grass and stones drawn this close to the camera
    float detail_density = 0.2f;    // 0..1
    float tree_distance = 300;      // trees drawn this close
    float billboard_start = 60;     // trees beyond this are drawn as flat billboards
    bool draw_vegetation = true;    // trees and foliage at all
    Color detail_grass_color{0.42f, 0.6f, 0.25f, 1};
    Color detail_stone_color{0.55f, 0.53f, 0.5f, 1};

    TerrainLayers layers() const;
    // Ground height under a world point (x, z), clamped to the grid; the object's height
    // when the grid is empty.
    float height_at(float x, float z) const;
    // What the ground nearest a world point (x, z) is made of, as drawn: the weights of grass,
    // dirt, rock and snow in x, y, z, w (summing to 1); all grass when the grid is empty.
    Vec4 surface_at(float x, float z) const;
    // Rebuilds the mesh after the fields changed.
    void rebuild();

    // The chunks the renderer draws, and a number that changes whenever they are rebuilt.
    const std::vector<TerrainChunk>& chunks() const { return chunks_; }
    unsigned chunks_version() const { return chunks_version_; }
    TerrainGrid grid() const { return TerrainGrid{columns, rows, size, &heights, &dirt}; }

    void on_create() override;
    void on_destroy() override;

private:
    friend class RenderSystem;
    std::vector<TerrainChunk> chunks_;
    unsigned chunks_version_ = 0;
    RenderSystem* system_ = nullptr;
};

} // namespace nt
