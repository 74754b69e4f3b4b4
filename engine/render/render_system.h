#pragma once
// The renderer as an engine subsystem: the game window, the drawn scene (models, cameras,
// lights, sky and fog, water), static batches, image effects, screenshots and the hook list
// of overlay drawers (screen widgets) called after the 3D scene.
//
//   auto& render = world.add_subsystem<nt::RenderSystem>(world, nt::RenderConfig{});
//   render.add_overlay([](nt::World& w) { /* draw widgets */ });
//
// In a headless world no window opens and nothing is drawn, but cameras, culling and the
// visible / invisible handlers work the same (against the configured window size).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/render/compound_mesh.h"
#include "engine/render/mesh_data.h"
#include "engine/render/static_batch.h"

namespace nt {

class World;
class Object;
class Model;
class CullGroup;
class Camera;
class Light;
class Environment;
class WaterSurface;
class ParticleEmitter;
class Terrain;

struct RenderConfig {
    std::string title;  // the window's title; the executable names itself
    int width = 1280;            // window size in screen pixels
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int msaa_samples = 4;        // 0 or 1 switches multisampling off
    float anisotropy = 8;        // texture filtering at grazing angles; 1 switches it off
    int shadow_map_size = 2048;
    float shadow_distance = 60;  // sun shadows reach this far from the camera
    // Read window events here instead of leaving them to the input module (tools, tests).
    bool own_event_loop = false;
};

// A detail object placed in the world (position, yaw, scale, stone or grass, shade).
struct InstanceDetail {
    Vec3 position{0.0f};
    float yaw = 0;
    float scale = 1;
    float shade = 1;
    bool stone = false;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct RenderStats {
    int draw_calls = 0;
    int instances = 0;            // meshes drawn one by one (instanced)
    int batches = 0;              // static batches drawn
    std::int64_t triangles = 0;
    int visible_models = 0;       // models in view of some enabled camera
    float frame_ms = 0;           // real time between the last two presented frames
    float render_cpu_ms = 0;      // time spent in present()
    // What the cameras of the last built frame drew of the terrain and the vegetation.
    int terrain_chunks = 0;
    int base_map_chunks = 0;      // of those, drawn from the base map
    std::int64_t terrain_triangles = 0;
    int detail_objects = 0;       // grass tufts and stones
    int trees = 0;                // drawn whole
    int billboards = 0;           // trees drawn as billboards
    int foliage_batches = 0;
};

// The vegetation rules in force: those of the active terrain, or these defaults without one.
struct VegetationSettings {
    bool draw = true;
    float tree_distance = 1e9f;
    float billboard_start = 1e9f;
};

class RenderSystem : public Subsystem {
public:
    explicit RenderSystem(World& world, RenderConfig config = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    const RenderConfig& config() const { return config_; }
    // True when a window with a working GL context is up.
    bool window_open() const;
    // Window size in screen pixels (the configured size when headless).
    ScreenSize window_size() const;
    // Size of the drawn picture in pixels (larger than the window on high-density screens).
    ScreenSize drawable_size() const;
    void set_fullscreen(bool on);
    bool fullscreen() const;
    void set_vsync(bool on);

    // Overlay drawers run in `order` (then in the order added) inside the widget frame, after
    // the 3D scene. Returns an id for remove_overlay.
    using OverlayDrawer = std::function<void(World&)>;
    int add_overlay(OverlayDrawer drawer, int order = 0);
    void remove_overlay(int id);

    // Writes the last presented frame (with its overlays) as a PNG. False, with `error` saying
    // why, when nothing was drawn yet or the file cannot be written (a regular file is
    // replaced whole, a link followed, a pipe or device written through, a folder refused).
    bool save_screenshot(const std::string& path, std::string* error = nullptr) const;
    // Copies the last presented frame, RGBA rows from the top.
    bool read_last_frame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Saves a screenshot right after the next presented frame.
    void request_screenshot(std::string path);

    // The enabled camera whose object is tagged "MainCamera" (the deepest of them); null when
    // none is enabled, even if other cameras are.
    Camera* main_camera() const;
    // The enabled camera of highest depth (it draws last, on top); null when none.
    Camera* top_camera() const;
    // Enabled cameras in drawing order (lowest depth first; the last one draws on top).
    const std::vector<Camera*>& cameras_in_order() const;

    // Static batching. Merges every model under `root` (or, when `only` is not empty, under
    // each listed object that lies in root's subtree) that is not merged yet. Merged models
    // stop moving with their objects; hiding or removing one still takes it out of the
    // picture. Returns the number of models merged.
    int combine_static(Object& root, const std::vector<ObjRef>& only = {});
    const std::vector<StaticBatch>& static_batches() const { return batches_; }

    const RenderStats& stats() const { return stats_; }

    // Builds what the next frame draws and fills the terrain and vegetation figures of
    // stats(); present() does this, and headless worlds may call it to see what would be drawn.
    void prepare_frame(World& world);
    // The first enabled, active terrain; null when there is none.
    Terrain* active_terrain() const;
    VegetationSettings vegetation() const;

    // Textures are made at full resolution divided by 2^limit (0..3); kept until changed.
    void set_texture_limit(int limit);
    int texture_limit() const { return texture_limit_; }
    int texture_size() const;
    void set_developer_overlay(bool on) { developer_overlay_ = on; }
    bool developer_overlay() const { return developer_overlay_; }

    // The CPU mesh a model draws (shared primitive, its heightfield or its own mesh); null for
    // an empty heightfield or mesh.
    const MeshData* mesh_of(const Model& model);

    // Called by the components.
    void attach(Model& m);
    void detach(Model& m);
    void attach(Camera& c);
    void detach(Camera& c);
    void attach(Light& l);
    void detach(Light& l);
    void attach(Environment& e);
    void detach(Environment& e);
    void attach(WaterSurface& w);
    void detach(WaterSurface& w);
    void attach(ParticleEmitter& e);
    void detach(ParticleEmitter& e);
    void attach(CullGroup& g);
    void detach(CullGroup& g);
    void model_moved(Model& m);
    void model_changed(Model& m);
    void attach(Terrain& t);
    void detach(Terrain& t);

    // Subsystem.
    void poll_input(World& world) override;
    void end_frame(World& world) override;
    void present(World& world) override;

    // Recomputes model bounds and runs the visible / invisible handlers; end_frame does this.
    void update_visibility();

    struct Backend; // window, GL and widget context (render_backend.h)
    Backend* backend_for_modules() const { return backend_.get(); }

private:
    struct MeshEntry {
        MeshData data;
        Bounds bounds;
        std::uint32_t version = 1;
        bool used = true;
    };
    std::uint32_t mesh_id_for(Model& m);
    std::uint32_t new_mesh(MeshData data);
    void release_mesh(std::uint32_t id);
    template <class T> static void attach_to(std::vector<T*>& list, T& item);
    template <class T> static void detach_from(std::vector<T*>& list, T& item);
    void refresh_model(Model& m);
    // Puts a model in `group` (null: on its own), out of where it was.
    void set_group(Model& m, CullGroup* group);
    CullGroup* group_above(const Model& m) const;
    // Runs the group's part of the visibility pass; returns its members in view.
    int cull_group(CullGroup& g);
    void sort_cameras();
    void build_frame(World& world);
    struct FrameBuilder;
    void draw_developer_overlay(World& world);
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;

    World& world_;
    RenderConfig config_;
    std::unique_ptr<Backend> backend_;

    std::vector<Model*> models_;
    std::vector<Model*> loose_models_; // not in a cull group
    std::vector<CullGroup*> groups_;
    std::vector<Camera*> cameras_;
    std::vector<Camera*> cameras_sorted_;
    std::vector<Light*> lights_;
    std::vector<Environment*> environments_;
    std::vector<WaterSurface*> waters_;
    std::vector<ParticleEmitter*> emitters_;

    // The chunks of each terrain as meshes of the renderer, and its detail objects per chunk,
    // made when first near a camera at the density they were made for.
    struct TerrainEntry {
        Terrain* terrain = nullptr;
        unsigned version = 0;
        std::vector<std::array<std::uint32_t, 5>> lod_meshes;
        std::vector<Bounds> chunk_bounds;   // world space
        std::vector<std::vector<InstanceDetail>> details;
        std::vector<float> detail_density;  // per chunk; < 0: not made
    };
    std::vector<TerrainEntry> terrains_;
    void refresh_terrain(TerrainEntry& e);
    std::uint32_t grass_mesh_ = 0xffffffffu, stone_mesh_ = 0xffffffffu;
    int texture_limit_ = 0;

    std::vector<MeshEntry> meshes_;
    std::vector<std::uint32_t> free_meshes_;
    std::vector<std::pair<int, std::uint32_t>> capsule_meshes_; // height ratio in half steps
    struct SharedCompound {
        std::uint64_t hash;
        std::vector<ModelPart> parts;
        std::uint32_t mesh;
        int users;
        std::uint32_t billboard = 0xffffffffu; // made when a tree first needs it
    };
    std::uint32_t billboard_mesh_for(const Model& m);
    std::vector<SharedCompound> compounds_;
    std::uint32_t compound_mesh_for(Model& m);
    void release_compound(Model& m);

    std::vector<StaticBatch> batches_;
public:
    // Which index ranges of a static batch are drawn (members hidden or gone are left out).
    struct BatchState {
        std::vector<Model*> models;          // by member index; null once gone
        std::vector<std::uint8_t> drawn;     // member state the range lists were built for
        std::vector<std::int32_t> counts;    // index counts of the drawn ranges
        std::vector<std::uintptr_t> offsets; // byte offsets of the drawn ranges
        std::vector<std::int32_t> shadow_counts;
        std::vector<std::uintptr_t> shadow_offsets;
        std::int64_t triangles = 0;
        bool dirty = true;
        bool uploaded = false;
    };
    const std::vector<BatchState>& batch_states() const { return batch_states_; }

private:
    void refresh_batch(std::size_t index);
    std::vector<BatchState> batch_states_;

    struct Overlay {
        int id;
        int order;
        OverlayDrawer drawer;
    };
    std::vector<Overlay> overlays_;
    int next_overlay_id_ = 1;

    std::uint32_t update_serial_ = 1;
    bool visibility_fresh_ = false;
    bool developer_overlay_ = false;
    RenderStats stats_;
    std::string pending_screenshot_;
};

} // namespace nt
