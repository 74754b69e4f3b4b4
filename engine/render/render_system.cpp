/*
 * Keeps lists of the attached render components, works out what the cameras see and turns that
 * into a flat frame record for the GL backend to draw. Components join through attach() and leave
 * through detach(). update_visibility() refreshes matrices and bounds, tests them against the
 * camera frusta and tells components whose visibility flipped. build_frame() depends on that pass
 * for its sorted cameras, and present() runs the sequence of visibility, uploads, build, draw,
 * overlays and screenshot. Meshes are referred to by id, because the table may move its entries
 * when it grows.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image_write.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/files/files.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/cull_group.h"
#include "engine/render/desaturation_effect.h"
#include "engine/render/environment.h"
#include "engine/render/frame_data.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/particle_frame.h"
#include "engine/render/terrain.h"
#include "engine/render/water_surface.h"

namespace nt {

namespace {

// Larger than any id in use, so the bounds checks on mesh and compound indices reject it without a
// separate test.
constexpr std::uint32_t kNoMesh = 0xffffffffu;
// These ids are positions in meshes_ and must match the order in which the constructor pushes the
// built-in shapes.
constexpr std::uint32_t kBoxMesh = 0, kSphereMesh = 1, kCylinderMesh = 2, kConeMesh = 3, kPlaneMesh = 4;

Vec4 to_vec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// Negative channels are raised to zero first, since pow() of a negative base with a fractional
// exponent is undefined. Alpha is dropped.
Vec3 to_linear(const Color& c) { return glm::pow(glm::max(Vec3(c.r, c.g, c.b), Vec3(0.0f)), Vec3(2.2f)); }

// Where the shader takes the surface from (InstanceData::params.w).
enum class SurfaceSource { Instance = 0, Vertices = 1, TerrainBlend = 2, BaseMap = 3 };

// Packs a matrix and a material into the record the shader reads per instance. The spare w
// components carry data too: emission.w holds the texture layer and params.w the surface source,
// so both travel as floats.
InstanceData material_instance(const Mat4& m, const Material& mat, bool world_space,
                               SurfaceSource source = SurfaceSource::Instance) {
    InstanceData d;
    d.model = m;
    d.color = to_vec4(mat.color);
    // A terrain texture forces the blended source whatever the caller asked for, except for
    // distant chunks that explicitly want the base map.
    if (mat.texture == TextureKind::Terrain && source != SurfaceSource::BaseMap) source = SurfaceSource::TerrainBlend;
    const int layer = surface_layer(mat.texture);
    d.emission = Vec4(mat.emission.r, mat.emission.g, mat.emission.b, static_cast<float>(layer));
    d.params = Vec4(mat.texture_scale, std::clamp(mat.smoothness, 0.0f, 1.0f), world_space ? 1.0f : 0.0f,
                    static_cast<float>(source));
    return d;
}

InstanceData model_instance(const Model& m, const Mat4& matrix) {
    return material_instance(matrix, m.material(), false,
                             m.surfaces_on_vertices() ? SurfaceSource::Vertices : SurfaceSource::Instance);
}

// Beyond its draw distance (0: none) from `eye`, measured to the nearest point of `b`.
bool too_far(const Bounds& b, float draw_distance, const Vec3& eye) {
    // Written as a negation so that zero, negative and NaN distances all mean no limit.
    if (!(draw_distance > 0)) return false;
    // Clamping the eye into the box gives the nearest point, which is the eye itself when it is
    // inside. For a box from x = 10 to 12, an eye at 0 and a limit of 9, the nearest point is 10
    // away and 100 > 81 makes it too far. Squares are compared to spare the root.
    const Vec3 nearest = glm::clamp(eye, b.min, b.max);
    const Vec3 d = nearest - eye;
    return glm::dot(d, d) > draw_distance * draw_distance;
}

// Zero when the eye is inside the box.
float distance_to(const Bounds& b, const Vec3& eye) { return glm::length(glm::clamp(eye, b.min, b.max) - eye); }

// A tree's billboard standing where the tree stands, turned about the vertical to face `eye`.
Mat4 billboard_matrix(const Mat4& tree, const Vec3& eye) {
    // The position is the matrix's last column, and the lengths of the first two columns are its
    // scales. The tree's own rotation is dropped, and the x scale serves for z as well.
    const Vec3 at(tree[3]);
    const float sx = glm::length(Vec3(tree[0])), sy = glm::length(Vec3(tree[1]));
    const Vec3 d = eye - at;
    // Turns the local +Z axis towards the eye. An eye straight along +X gives atan2(5, 0), a
    // quarter turn, which carries +Z onto +X.
    const float yaw = std::atan2(d.x, d.z);
    Mat4 m = glm::translate(Mat4(1.0f), at);
    m = glm::rotate(m, yaw, Vec3(0, 1, 0));
    return glm::scale(m, Vec3(sx, sy, sx));
}

} // namespace

// Everything the frame builder keeps between frames so that steady frames allocate nothing.
struct RenderSystem::Scratch {
    FrameData frame;
    std::vector<std::uint64_t> keys;
    std::vector<std::pair<float, std::uint32_t>> transparent;
    std::vector<std::pair<float, const Light*>> points;
    // References rather than plain pointers, because a visibility callback may destroy a model
    // that is still waiting in this list.
    std::vector<CompRef<Model>> changed;
    // One per active camera, filled by update_visibility() and read again by cull_group(), which
    // must therefore run after it is filled.
    std::vector<Frustum> frusta;
    ParticleOrder particle_order;
    std::vector<std::uint8_t> batch_view; // per batch: 0 out of every view, 1 in one wholly, 2 test members
    // Gathered over the chunks of one terrain, then flushed as two instanced runs and emptied for
    // the next terrain or pass.
    std::vector<InstanceData> grass, stones;
    std::vector<DetailObject> scattered;
};

template <class T>
void RenderSystem::detach_from(std::vector<T*>& list, T& item) {
    // Removes in constant time: the last item moves into the gap and learns its new slot. The
    // order of the list is not kept. The pointer check makes a second detach, or one with a stale
    // slot, do nothing.
    const std::size_t i = item.slot_;
    if (i >= list.size() || list[i] != &item) return;
    list[i] = list.back();
    list[i]->slot_ = i;
    list.pop_back();
}

template <class T>
void RenderSystem::attach_to(std::vector<T*>& list, T& item) {
    item.slot_ = list.size();
    list.push_back(&item);
}

// --- shadow fitting ---

Mat4 fit_shadow_matrix(const Vec3& to_sun, const Vec3& centre, float radius, int map_size, float depth_margin) {
    // The light view has its eye at the origin, so its axes depend on the sun alone and not on
    // where the camera stands. That is what makes snapping the centre to a texel grid hold still
    // as the camera moves.
    const Vec3 dir = glm::normalize(to_sun);
    // lookAt() breaks down when the up vector is parallel to the view direction, so a sun within
    // about eight degrees of the vertical uses Z instead.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Light view looking from the sun towards the centre.
    Mat4 light_view = glm::lookAt(Vec3(0.0f), -dir, up);
    // Snap the centre to whole texels in light space.
    Vec3 c = Vec3(light_view * Vec4(centre, 1.0f));
    // World size of one shadow texel. A radius of 50 on a 2048 map gives 100 / 2048, about 0.0488;
    // a centre at x = 10.03 is then 205.4 texels along and snaps to 205, or 10.01. Without the
    // snap, shadow edges would crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(std::max(map_size, 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The view looks down -Z, so the centre lies at depth -c.z. The near side gets the full
    // margin, to catch casters between the sun and the view, and the far side gets half. Radius 50
    // with margin 200 covers 250 units before the centre and 150 behind it.
    const Mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                 -c.z - radius - depth_margin, -c.z + radius + depth_margin * 0.5f);
    return proj * light_view;
}

// --- life cycle ---

RenderSystem::RenderSystem(World& world, RenderConfig config)
    : world_(world), config_(std::move(config)) {
    // Made before anything else, since the visibility and frame passes dereference it without a
    // check.
    scratch_ = std::make_unique<Scratch>();
    // Pushed in the order of the kBoxMesh to kPlaneMesh ids. They start at version 1 and marked as
    // used, like entries from new_mesh().
    meshes_.push_back({make_box(), {}, 1, true});
    meshes_.push_back({make_sphere(), {}, 1, true});
    meshes_.push_back({make_cylinder(), {}, 1, true});
    meshes_.push_back({make_cone(), {}, 1, true});
    meshes_.push_back({make_plane(1), {}, 1, true});
    for (auto& m : meshes_) m.bounds = m.data.bounds();
    // backend_ stays null in a headless world. The rest of the class treats null as having no
    // window and still does visibility and frame building.
    if (!world_.headless()) backend_ = Backend::open(config_, world_.log());
}

RenderSystem::~RenderSystem() {
    // Components may outlive the subsystem while the world shuts down.
    for (CullGroup* g : groups_) {
        g->system_ = nullptr;
    }
    for (Model* m : models_) {
        // attach() gave the object a pointer to this watcher, so it has to be withdrawn before the
        // link to the system is cut.
        m->object().remove_watcher(m->watch_);
        m->system_ = nullptr;
    }
    for (Camera* c : cameras_) c->system_ = nullptr;
    for (Light* l : lights_) l->system_ = nullptr;
    for (Environment* e : environments_) e->system_ = nullptr;
    for (WaterSurface* w : waters_) w->system_ = nullptr;
    for (ParticleEmitter* e : emitters_) e->system_ = nullptr;
    for (TerrainEntry& t : terrains_) t.terrain->system_ = nullptr;
    // Slots of members that have since been detached hold null.
    for (auto& s : batch_states_)
        for (Model* m : s.models)
            if (m) m->system_ = nullptr;
    // Closed explicitly here, while the other members of this object still exist.
    backend_.reset();
}

bool RenderSystem::window_open() const { return backend_ != nullptr; }

// Without a window the configured size is reported, so layout code gets usable numbers in a
// headless run too.
ScreenSize RenderSystem::window_size() const {
    if (backend_) return backend_->window_size();
    return {config_.width, config_.height};
}

ScreenSize RenderSystem::drawable_size() const {
    if (backend_) return backend_->drawable_size();
    return {config_.width, config_.height};
}

// The wish is stored in the configuration as well, which is what fullscreen() answers from when
// there is no window.
void RenderSystem::set_fullscreen(bool on) {
    config_.fullscreen = on;
    if (backend_) backend_->set_fullscreen(on);
}

bool RenderSystem::fullscreen() const { return backend_ ? backend_->fullscreen() : config_.fullscreen; }

void RenderSystem::set_vsync(bool on) {
    config_.vsync = on;
    if (backend_) backend_->set_vsync(on);
}

// Returns the id that remove_overlay() takes. Ids come from a counter and not from list positions,
// so they stay valid when other overlays are added or removed.
int RenderSystem::add_overlay(OverlayDrawer drawer, int order) {
    const int id = next_overlay_id_++;
    Overlay o{id, order, std::move(drawer)};
    // upper_bound() places the new drawer after those of equal order, so ties run in the order
    // they were added. With orders 0, 5, 5, 9 a new 5 goes in just before the 9.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int ord, const Overlay& x) { return ord < x.order; });
    overlays_.insert(at, std::move(o));
    return id;
}

void RenderSystem::remove_overlay(int id) {
    // An id that is not in the list leaves it unchanged.
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

// False without a window, in which case the output arguments are left as they were.
bool RenderSystem::read_last_frame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    return backend_ && backend_->read_frame(rgba, width, height);
}

// Reads the frame back, encodes it as PNG in memory and writes the bytes in one go. An empty
// reason stands for success throughout, so each failing step has to leave a text in it.
bool RenderSystem::save_screenshot(const std::string& path, std::string* error) const {
    std::string why;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::string png;
    if (!read_last_frame(rgba, w, h)) {
        why = "no frame has been drawn";
    } else {
        // stb may call this several times with successive pieces of the image, hence the append.
        auto append = [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        };
        if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4)) why = "the image could not be encoded";
        else write_file(path, png, why);
    }
    // Set on success too, which clears any older message the caller's string held.
    if (error) *error = why;
    return why.empty();
}

// Only notes the path; present() does the work once the frame and its widgets are drawn. A second
// request before then replaces the first.
void RenderSystem::request_screenshot(std::string path) { pending_screenshot_ = std::move(path); }

// --- registration ---

void RenderSystem::attach(Model& m) {
    // Puts the model in two lists at once: models_, indexed by slot_, and either the loose list or
    // a group's members, both indexed by group_slot_. It must be in the loose list before
    // set_group() runs, because that function takes it out of there.
    attach_to(models_, m);
    m.group_ = nullptr;
    m.group_slot_ = loose_models_.size();
    loose_models_.push_back(&m);
    m.watch_.model = &m;
    m.object().add_watcher(m.watch_);
    // Forces the first refresh to compute the mesh, matrix and bounds.
    m.moved_ = true;
    if (CullGroup* g = group_above(m)) set_group(m, g);
}

void RenderSystem::detach(Model& m) {
    // Brings a grouped model back to the loose list first, so that the removal below has one place
    // to look.
    set_group(m, nullptr);
    m.object().remove_watcher(m.watch_);
    if (m.group_slot_ < loose_models_.size() && loose_models_[m.group_slot_] == &m) {
        loose_models_[m.group_slot_] = loose_models_.back();
        loose_models_[m.group_slot_]->group_slot_ = m.group_slot_;
        loose_models_.pop_back();
    }
    detach_from(models_, m);
    // The merged geometry stays in the batch. Emptying the member slot and marking the batch dirty
    // makes refresh_batch() leave this model's index range out of the draw lists.
    if (m.batch_ >= 0 && static_cast<std::size_t>(m.batch_) < batch_states_.size()) {
        BatchState& s = batch_states_[static_cast<std::size_t>(m.batch_)];
        if (m.batch_member_ < s.models.size()) s.models[m.batch_member_] = nullptr;
        s.dirty = true;
    }
    // Just the model's own mesh is released here. Built-in shapes and capsules are shared by id
    // and must stay, and a compound is handed back through its user count.
    if (m.own_mesh_id_ != kNoMesh) release_mesh(m.own_mesh_id_);
    m.own_mesh_id_ = kNoMesh;
    release_compound(m);
    m.mesh_id_ = kNoMesh;
}

void RenderSystem::attach(Camera& c) { attach_to(cameras_, c); }
void RenderSystem::detach(Camera& c) {
    detach_from(cameras_, c);
    // The sorted list holds plain pointers from the last sort, and build_frame() reads it without
    // sorting again, so a camera that leaves has to be dropped from it at once.
    cameras_sorted_.erase(std::remove(cameras_sorted_.begin(), cameras_sorted_.end(), &c), cameras_sorted_.end());
}
void RenderSystem::attach(Light& l) { attach_to(lights_, l); }
void RenderSystem::detach(Light& l) { detach_from(lights_, l); }
void RenderSystem::attach(Environment& e) { attach_to(environments_, e); }
void RenderSystem::detach(Environment& e) { detach_from(environments_, e); }
void RenderSystem::attach(WaterSurface& w) { attach_to(waters_, w); }
void RenderSystem::detach(WaterSurface& w) { detach_from(waters_, w); }
void RenderSystem::attach(ParticleEmitter& e) { attach_to(emitters_, e); }
void RenderSystem::detach(ParticleEmitter& e) { detach_from(emitters_, e); }

// --- cull groups ---

void RenderSystem::attach(CullGroup& g) {
    attach_to(groups_, g);
    // Models made before the group join it when it is the nearest above them.
    for (Model* m : g.object().get_all_in_children<Model>(true))
        if (m->system_ == this && m->group_ != &g && group_above(*m) == &g) set_group(*m, &g);
}

void RenderSystem::detach(CullGroup& g) {
    // Members go back to the loose list one at a time from the end. The moved flag makes the next
    // refresh recompute them.
    while (!g.members_.empty()) {
        Model& m = *g.members_.back();
        g.members_.pop_back();
        m.group_ = nullptr; // out already: set_group must not look for it there
        m.moved_ = true;
        m.group_slot_ = loose_models_.size();
        loose_models_.push_back(&m);
    }
    detach_from(groups_, g);
}

// Walks from the model's own object up through its parents and returns the nearest live group that
// belongs to this system, or null. A group on the same object as the model counts.
CullGroup* RenderSystem::group_above(const Model& m) const {
    for (const Object* o = &m.object(); o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        if (CullGroup* g = o->get<CullGroup>(); g && g->system_ == this && !g->destroyed()) return g;
    return nullptr;
}

void RenderSystem::set_group(Model& m, CullGroup* group) {
    // Nothing to do when the group is unchanged; this also leaves a loose model alone when null is
    // passed.
    if (m.group_ == group) return;
    if (CullGroup* old = m.group_) {
        // The same swap-with-last removal as in detach_from(), but on group_slot_. The model that
        // fills the gap must learn its new slot, or its own removal later would miss.
        if (m.group_slot_ < old->members_.size() && old->members_[m.group_slot_] == &m) {
            old->members_[m.group_slot_] = old->members_.back();
            old->members_[m.group_slot_]->group_slot_ = m.group_slot_;
            old->members_.pop_back();
        }
        // The old group's bounds may still include the model that left.
        old->dirty_ = true;
    } else if (m.group_slot_ < loose_models_.size() && loose_models_[m.group_slot_] == &m) {
        loose_models_[m.group_slot_] = loose_models_.back();
        loose_models_[m.group_slot_]->group_slot_ = m.group_slot_;
        loose_models_.pop_back();
    }
    m.group_ = group;
    if (group) {
        m.group_slot_ = group->members_.size();
        group->members_.push_back(&m);
        group->dirty_ = true;
    } else {
        m.group_slot_ = loose_models_.size();
        loose_models_.push_back(&m);
    }
    m.moved_ = true;
}

// Called for a change of position. The group is marked too, because cull_group() refreshes its
// members just when the group is dirty or switched off.
void RenderSystem::model_moved(Model& m) {
    m.moved_ = true;
    if (m.group_) m.group_->dirty_ = true;
}

// For changes other than movement. moved_ stays as it is and refresh_model() compares shape, size
// and version itself. Loose models need no mark, since update_visibility() visits them on each
// pass.
void RenderSystem::model_changed(Model& m) {
    if (m.group_) m.group_->dirty_ = true;
}

// Tests a whole group with one box and looks at single members just where that is not enough.
// Returns how many members are in view. Needs this pass's frusta in the scratch data and records
// flips in the changed list.
int RenderSystem::cull_group(CullGroup& g) {
    const std::vector<Frustum>& frusta = scratch_->frusta;
    const bool whole = g.active_and_enabled();
    // A clean, enabled group skips this walk, which is the gain of grouping: still members cost
    // nothing here.
    if (g.dirty_ || !whole) {
        Bounds b;
        for (std::size_t i = 0; i < g.members_.size();) {
            Model& m = *g.members_[i];
            if (m.moved_) {
                // Moved out from under the group (a dropped weapon): it goes its own way.
                if (&m.object() != &g.object() && !m.transform().is_child_of(g.transform())) {
                    // set_group() fills slot i with the last member, so the loop goes round again
                    // without advancing i. It also marks this group dirty, which is cleared after
                    // the loop.
                    set_group(m, group_above(m));
                    continue;
                }
            }
            refresh_model(m);
            // Hidden members do not widen the group's box; when one is shown again the bounds have
            // to be rebuilt.
            if (m.drawable() && !m.world_bounds_.empty()) b.grow(m.world_bounds_);
            ++i;
        }
        g.bounds_ = b;
        g.dirty_ = false;
        // Makes the members be tested once more even if the group lands on the same side as
        // before, since one of them may have been switched on or off.
        g.changed_ = true;
    }
    // 0: out of every view, 1: wholly inside one, 2: crossing one's edge. A group switched
    // off has its members tested one by one.
    std::uint8_t side = whole ? 0 : 2;
    if (whole)
        for (const Frustum& f : frusta) {
            // Being inside one view settles the matter, so the loop stops. A crossing is kept but
            // the search goes on, as a later camera may hold the group completely.
            const Frustum::Side s = f.classify(g.bounds_);
            if (s == Frustum::Side::Inside) { side = 1; break; }
            if (s == Frustum::Side::Crossing) side = 2;
        }
    // Same side as last time, and wholly in or out: no member can have flipped, so the stored
    // count stands. A crossing group is tested anew each time, because the camera may have moved
    // within it.
    if (side == g.side_ && side != 2 && !g.changed_) return g.visible_;
    int visible = 0;
    for (Model* m : g.members_) {
        bool in = false;
        // Members that are switched off or have empty bounds count as out of view even when the
        // group is inside.
        if (side != 0 && m->drawable() && !m->world_bounds_.empty()) {
            in = side == 1;
            if (!in)
                for (const Frustum& f : frusta)
                    if (f.intersects(m->world_bounds_)) { in = true; break; }
        }
        visible += in ? 1 : 0;
        // Flips alone are queued, so on_visible() and on_invisible() run once per change and not
        // once per frame.
        if (in != m->in_view_) {
            m->in_view_ = in;
            scratch_->changed.emplace_back(m);
        }
    }
    g.side_ = side;
    g.changed_ = false;
    g.visible_ = visible;
    return visible;
}

// Just registers the terrain. Its chunk meshes are made later, by refresh_terrain() during the
// next frame build.
void RenderSystem::attach(Terrain& t) {
    TerrainEntry e;
    e.terrain = &t;
    terrains_.push_back(std::move(e));
}

void RenderSystem::detach(Terrain& t) {
    for (std::size_t i = 0; i < terrains_.size(); ++i) {
        if (terrains_[i].terrain != &t) continue;
        // The entry owns the meshes of the chunks at their levels of detail, so they are freed
        // with it.
        for (const auto& lods : terrains_[i].lod_meshes)
            for (std::uint32_t id : lods) release_mesh(id);
        // Lets the model on the same object be drawn as an ordinary mesh again.
        if (Model* m = t.object().get<Model>()) m->drawn_by_terrain_ = false;
        terrains_.erase(terrains_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// The first enabled terrain in the order of attachment, or null. It supplies the vegetation
// settings and base map distance for the whole frame.
Terrain* RenderSystem::active_terrain() const {
    for (const TerrainEntry& e : terrains_)
        if (e.terrain->active_and_enabled() && !e.terrain->destroyed()) return e.terrain;
    return nullptr;
}

// Settings come from the active terrain, with negative distances raised to zero. Without a terrain
// the defaults of the structure apply, so trees can be drawn in scenes that have none.
VegetationSettings RenderSystem::vegetation() const {
    VegetationSettings v;
    if (const Terrain* t = active_terrain()) {
        v.draw = t->draw_vegetation;
        v.tree_distance = std::max(t->tree_distance, 0.0f);
        v.billboard_start = std::max(t->billboard_start, 0.0f);
    }
    return v;
}

void RenderSystem::refresh_terrain(TerrainEntry& e) {
    Terrain& t = *e.terrain;
    Model* model = t.object().get<Model>();
    // Set on each build, because it follows the terrain being switched on or off. While it is set,
    // instances() skips the model, which would otherwise be drawn on top of its own chunks.
    if (model) model->drawn_by_terrain_ = t.active_and_enabled() && !t.chunks().empty();
    // Meshes are rebuilt just when the terrain's chunks have a new version or the chunk count
    // differs.
    if (e.version == t.chunks_version() && e.lod_meshes.size() == t.chunks().size()) return;
    for (const auto& lods : e.lod_meshes)
        for (std::uint32_t id : lods) release_mesh(id);
    e.lod_meshes.clear();
    e.chunk_bounds.clear();
    e.details.assign(t.chunks().size(), {});
    // Minus one stands for not yet scattered. terrain() clamps its density to 0..1, so the first
    // comparison cannot match and the details are made.
    e.detail_density.assign(t.chunks().size(), -1.0f);
    const Mat4 to_world = model ? model->mesh_matrix() : t.transform().world_matrix();
    for (const TerrainChunk& c : t.chunks()) {
        // Must have exactly kTerrainLods entries. A larger count would write past the end, and a
        // smaller one would leave zeros, the id of the box, to be released along with the real
        // meshes.
        std::array<std::uint32_t, 5> ids{};
        for (int k = 0; k < kTerrainLods; ++k) ids[static_cast<std::size_t>(k)] = new_mesh(c.lods[static_cast<std::size_t>(k)]);
        e.lod_meshes.push_back(ids);
        e.chunk_bounds.push_back(transform_bounds(c.bounds, to_world));
    }
    e.version = t.chunks_version();
}

// Billboards belong to the shared compound, so trees with equal parts use the same one. It is made
// on first need. kNoMesh, for models that are not compounds or give an empty billboard, tells the
// caller to draw the full mesh.
std::uint32_t RenderSystem::billboard_mesh_for(const Model& m) {
    if (m.compound_ >= compounds_.size()) return kNoMesh;
    SharedCompound& c = compounds_[m.compound_];
    if (c.billboard == kNoMesh) {
        MeshData bb = make_billboard_mesh(c.parts);
        if (bb.indices.empty()) return kNoMesh;
        c.billboard = new_mesh(std::move(bb));
    }
    return c.billboard;
}

// Out-of-range limits are clamped and logged: 7 becomes 3. An unchanged limit returns early, so
// the backend is not asked to set the same size again.
void RenderSystem::set_texture_limit(int limit) {
    const int clamped = std::clamp(limit, 0, 3);
    if (clamped != limit) world_.log().write("Texture limit ", limit, " is outside 0..3; using ", clamped);
    if (clamped == texture_limit_) return;
    texture_limit_ = clamped;
    if (backend_) backend_->set_texture_size(texture_size());
}

// Each step halves the side: limits 0, 1, 2 and 3 give 256, 128, 64 and 32 pixels.
int RenderSystem::texture_size() const { return 256 >> texture_limit_; }

// --- meshes ---

std::uint32_t RenderSystem::new_mesh(MeshData data) {
    MeshEntry e{std::move(data), {}, 1, true};
    e.bounds = e.data.bounds();
    if (!free_meshes_.empty()) {
        const std::uint32_t id = free_meshes_.back();
        free_meshes_.pop_back();
        // A reused id continues the old version count, so the backend can tell the new mesh from
        // the one it last saw under that id.
        e.version = meshes_[id].version + 1;
        meshes_[id] = std::move(e);
        return id;
    }
    meshes_.push_back(std::move(e));
    return static_cast<std::uint32_t>(meshes_.size() - 1);
}

void RenderSystem::release_mesh(std::uint32_t id) {
    // Ids out of range, kNoMesh among them, and ids already freed are ignored. A double release
    // would otherwise list the id as free twice and hand it to two meshes.
    if (id >= meshes_.size() || !meshes_[id].used) return;
    meshes_[id].used = false;
    meshes_[id].data = MeshData{};
    meshes_[id].bounds = Bounds{};
    ++meshes_[id].version;
    free_meshes_.push_back(id);
    if (backend_) backend_->release_mesh(id);
}

// Gives the id of the mesh a model's shape needs, building it when missing or stale. Since it may
// call new_mesh(), it can move the mesh table.
std::uint32_t RenderSystem::mesh_id_for(Model& m) {
    switch (m.shape) {
    case Model::Shape::Box: return kBoxMesh;
    case Model::Shape::Sphere: return kSphereMesh;
    case Model::Shape::Cylinder: return kCylinderMesh;
    case Model::Shape::Cone: return kConeMesh;
    case Model::Shape::Plane: return kPlaneMesh;
    case Model::Shape::Capsule: {
        // A width near zero falls back to a ratio of 1 rather than dividing by it.
        const float ratio = capsule_mesh_ratio(m.size.x > 1e-6f ? m.size.y / m.size.x : 1.0f);
        // The cache key counts half steps of the ratio, so 2.5 is stored as 5. An integer key
        // avoids comparing floats, and capsules of different sizes but equal key share one mesh.
        const int steps = static_cast<int>(std::lround(ratio * 2.0f));
        for (const auto& [k, id] : capsule_meshes_)
            if (k == steps) return id;
        const std::uint32_t id = new_mesh(make_capsule(ratio));
        capsule_meshes_.push_back({steps, id});
        return id;
    }
    case Model::Shape::Compound: return compound_mesh_for(m);
    case Model::Shape::Heightfield:
    case Model::Shape::Mesh: {
        // The model's own mesh is rebuilt when its source has a new version or no mesh exists yet.
        if (m.built_version_ != m.mesh_version_ || m.own_mesh_id_ == kNoMesh) {
            MeshData data = m.shape == Model::Shape::Heightfield
                                ? make_heightfield(m.heights, m.columns, m.rows, Vec3(1.0f))
                                : m.own_mesh_;
            // Reported once per version and not per frame: the empty mesh still gets an id and
            // built_version_ catches up, so the next call skips this branch.
            if (m.shape == Model::Shape::Heightfield && data.indices.empty() && !m.heights.empty())
                world_.log().write("Heightfield of ", m.object().path(), " has ", m.heights.size(),
                                   " samples for ", m.columns, " x ", m.rows, "; nothing drawn");
            // Released before the new one is made, so new_mesh() takes the same slot back from the
            // top of the free list. Id 9 at version 1 is freed as version 2 and returns as id 9 at
            // version 3.
            if (m.own_mesh_id_ != kNoMesh) release_mesh(m.own_mesh_id_);
            m.own_mesh_id_ = new_mesh(std::move(data));
            m.built_version_ = m.mesh_version_;
        }
        return m.own_mesh_id_;
    }
    }
    // Reached when shape holds a value outside the cases above.
    return kBoxMesh;
}

std::uint32_t RenderSystem::compound_mesh_for(Model& m) {
    // Unchanged parts keep their compound, so neither hashing nor searching is needed.
    if (m.built_version_ == m.mesh_version_ && m.compound_ < compounds_.size()) return compounds_[m.compound_].mesh;
    // Gives up the old compound before looking for the new one. If this model was its last user,
    // the slot becomes free and can be reused below.
    release_compound(m);
    m.built_version_ = m.mesh_version_;
    const std::uint64_t h = hash_parts(m.parts);
    // Remembers the lowest unused slot, and stays at the size when there is none. Slots are reused
    // and not erased, because models hold indices into this table.
    std::size_t free_slot = compounds_.size();
    for (std::size_t i = 0; i < compounds_.size(); ++i) {
        SharedCompound& c = compounds_[i];
        if (c.users <= 0) {
            free_slot = std::min(free_slot, i);
            continue;
        }
        // The hash is a quick filter. Comparing the parts as well keeps two different models with
        // equal hashes from sharing a mesh.
        if (c.hash == h && c.parts == m.parts) {
            ++c.users;
            m.compound_ = static_cast<std::uint32_t>(i);
            return c.mesh;
        }
    }
    SharedCompound c{h, m.parts, new_mesh(make_compound_mesh(m.parts)), 1};
    if (free_slot == compounds_.size()) compounds_.push_back(std::move(c));
    else compounds_[free_slot] = std::move(c);
    m.compound_ = static_cast<std::uint32_t>(free_slot);
    return compounds_[free_slot].mesh;
}

// Counts one user off. The last one frees the mesh and billboard and leaves an empty slot with no
// users, which compound_mesh_for() may fill again.
void RenderSystem::release_compound(Model& m) {
    if (m.compound_ >= compounds_.size()) return;
    SharedCompound& c = compounds_[m.compound_];
    // Cleared first, so a second call for the same model returns at the check above and does not
    // count twice.
    m.compound_ = kNoMesh;
    if (--c.users > 0) return;
    release_mesh(c.mesh);
    if (c.billboard != kNoMesh) release_mesh(c.billboard);
    c.billboard = kNoMesh;
    c.parts.clear();
    c.users = 0;
}

// Builds the mesh if needed, which is why constness is cast away. Returns null for an empty mesh.
// The pointer lasts until the mesh table next changes.
const MeshData* RenderSystem::mesh_of(const Model& model) {
    const std::uint32_t id = mesh_id_for(const_cast<Model&>(model));
    if (id >= meshes_.size() || meshes_[id].data.indices.empty()) return nullptr;
    return &meshes_[id].data;
}

// Brings the mesh id, matrix and world bounds up to date, and costs a few comparisons when nothing
// has changed.
void RenderSystem::refresh_model(Model& m) {
    // instances() compares this with the current pass to find models not yet refreshed, such as
    // members of a group that was clean.
    m.serial_ = update_serial_;
    if (m.batched()) return; // bounds fixed at merge time
    // Unmoved and unchanged: the matrix and bounds stand.
    if (!m.moved_ && m.refreshed_version_ == m.mesh_version_ && m.refreshed_shape_ == m.shape &&
        m.refreshed_size_ == m.size && m.refreshed_center_ == m.center && m.mesh_id_ < meshes_.size())
        return;
    m.moved_ = false;
    m.refreshed_version_ = m.mesh_version_;
    m.refreshed_shape_ = m.shape;
    m.refreshed_size_ = m.size;
    m.refreshed_center_ = m.center;
    // Must come before the bounds, which are read from the entry with this id. The reference to
    // that entry is taken after the call because the call may move the table.
    m.mesh_id_ = mesh_id_for(m);
    m.matrix_ = m.mesh_matrix();
    const MeshEntry& e = meshes_[m.mesh_id_];
    m.world_bounds_ = transform_bounds(e.bounds, m.matrix_);
}

// --- cameras ---

void RenderSystem::sort_cameras() {
    cameras_sorted_.clear();
    for (Camera* c : cameras_)
        if (c->active_and_enabled()) cameras_sorted_.push_back(c);
    // Insertion sort: stable, allocation-free, and there are only a few cameras.
    for (std::size_t i = 1; i < cameras_sorted_.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras_sorted_[j]->depth < cameras_sorted_[j - 1]->depth; --j)
            std::swap(cameras_sorted_[j], cameras_sorted_[j - 1]);
}

// Sorts on each call, so depth changes and switched cameras are seen at once. The returned list is
// the shared one and changes with the next sort or camera detach.
const std::vector<Camera*>& RenderSystem::cameras_in_order() const {
    const_cast<RenderSystem*>(this)->sort_cameras();
    return cameras_sorted_;
}

// Searches from the back, so among several tagged cameras the one with the highest depth wins.
// Null when no enabled camera has the tag.
Camera* RenderSystem::main_camera() const {
    const auto& order = cameras_in_order();
    static constexpr NameId kMainTag = hash_name("MainCamera");
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->object().has_tag(kMainTag)) return *it;
    return nullptr;
}

// The enabled camera with the highest depth, which draws last, or null.
Camera* RenderSystem::top_camera() const {
    const auto& order = cameras_in_order();
    return order.empty() ? nullptr : order.back();
}

// --- static batching ---

int RenderSystem::combine_static(Object& root, const std::vector<ObjRef>& only) {
    std::vector<Model*> found;
    // Translucent models need sorting by distance, terrain has its own drawing path and trees may
    // turn into billboards, so none of these can be merged. The search in found keeps a model from
    // entering twice when listed objects lie inside one another.
    auto collect = [&](Object& o) {
        for (Model* m : o.get_all_in_children<Model>())
            if (m->system_ == this && !m->batched() && m->color.a >= 0.999f && m->texture != TextureKind::Terrain &&
                m->vegetation != Model::Vegetation::Tree && std::find(found.begin(), found.end(), m) == found.end())
                found.push_back(m);
    };
    if (only.empty()) {
        collect(root);
    } else {
        for (const ObjRef& ref : only) {
            Object* o = ref.get();
            if (!o) continue;
            if (o != &root && !o->transform().is_child_of(root.transform())) {
                world_.log().write("Static batch of ", root.path(), " skips ", o->path(), ": not below it");
                continue;
            }
            collect(*o);
        }
    }
    // Every mesh first: making one may grow the mesh table and move the others.
    for (Model* m : found) mesh_id_for(*m);
    std::vector<BatchInput> inputs;
    inputs.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        Model& m = *found[i];
        const MeshData* data = mesh_of(m);
        if (!data) continue;
        // The input carries its index in found, which is how the finished batch's members are
        // traced back to their models below.
        inputs.push_back(BatchInput{data, m.mesh_matrix(), m.material(), static_cast<std::uint32_t>(i), m.draw_distance,
                                    m.surfaces_on_vertices(), m.vegetation == Model::Vegetation::Foliage});
    }
    std::vector<StaticBatch> made = build_static_batches(inputs);
    int merged = 0;
    for (StaticBatch& b : made) {
        // batches_ and batch_states_ run in parallel, and models store this index. Earlier calls
        // may have left batches, so it starts from the current size.
        const std::size_t index = batches_.size();
        BatchState state;
        state.models.resize(b.members.size(), nullptr);
        state.drawn.resize(b.members.size(), 0);
        for (std::size_t k = 0; k < b.members.size(); ++k) {
            Model& m = *found[b.members[k].member];
            m.batch_ = static_cast<int>(index);
            m.batch_member_ = static_cast<std::uint32_t>(k);
            // refresh_model() leaves batched models alone, so the bounds and matrix set here are
            // the ones used from now on.
            m.world_bounds_ = b.members[k].bounds;
            m.matrix_ = m.mesh_matrix();
            state.models[k] = &m;
            ++merged;
        }
        // A member adds at most one range to each list, so this room is enough and refresh_batch()
        // need not allocate later.
        state.counts.reserve(b.members.size());
        state.offsets.reserve(b.members.size());
        state.shadow_counts.reserve(b.members.size());
        state.shadow_offsets.reserve(b.members.size());
        batches_.push_back(std::move(b));
        batch_states_.push_back(std::move(state));
    }
    return merged;
}

// Rebuilds the index ranges to draw when a member was shown, hidden, detached or changed its
// shadow setting. The merged vertices and indices themselves are not touched.
void RenderSystem::refresh_batch(std::size_t index) {
    BatchState& s = batch_states_[index];
    const StaticBatch& b = batches_[index];
    bool changed = s.dirty;
    for (std::size_t k = 0; k < s.models.size() && !changed; ++k) {
        const Model* m = s.models[k];
        // Bit 1 means drawable and bit 2 means shadows on, so a visible caster is 3. An emptied
        // slot gives 0.
        const std::uint8_t state = static_cast<std::uint8_t>((m && m->drawable() ? 1 : 0) | (m && m->cast_shadows ? 2 : 0));
        if (state != s.drawn[k]) changed = true;
    }
    if (!changed) return;
    s.dirty = false;
    s.counts.clear();
    s.offsets.clear();
    s.shadow_counts.clear();
    s.shadow_offsets.clear();
    s.triangles = 0;
    // Offsets are in bytes and counts in indices. With 4-byte indices, a range of 36 from index 0
    // ends at byte 144; a next member starting at index 36 also has offset 144, so the two become
    // one range of 72 and save a draw.
    auto add_range = [](std::vector<std::int32_t>& counts, std::vector<std::uintptr_t>& offsets, const BatchMember& bm) {
        const std::uintptr_t off = static_cast<std::uintptr_t>(bm.first_index) * sizeof(std::uint32_t);
        // Members are laid out one after another: join touching ranges.
        if (!counts.empty() && offsets.back() + static_cast<std::uintptr_t>(counts.back()) * sizeof(std::uint32_t) == off)
            counts.back() += static_cast<std::int32_t>(bm.index_count);
        else {
            counts.push_back(static_cast<std::int32_t>(bm.index_count));
            offsets.push_back(off);
        }
    };
    for (std::size_t k = 0; k < s.models.size(); ++k) {
        const Model* m = s.models[k];
        const bool drawn = m && m->drawable();
        // A hidden member casts no shadow, even though its shadow bit is still recorded for the
        // comparison.
        const bool shadow = drawn && m->cast_shadows;
        s.drawn[k] = static_cast<std::uint8_t>((drawn ? 1 : 0) | (m && m->cast_shadows ? 2 : 0));
        if (drawn) {
            add_range(s.counts, s.offsets, b.members[k]);
            s.triangles += b.members[k].index_count / 3;
        }
        if (shadow) add_range(s.shadow_counts, s.shadow_offsets, b.members[k]);
    }
}

// --- visibility ---

void RenderSystem::update_visibility() {
    // Starts a new pass; models with an older serial count as not yet refreshed.
    ++update_serial_;
    Scratch& sc = *scratch_;
    sort_cameras();
    sc.frusta.clear();
    // Not deduplicated across cameras: a model is visible when any one of these accepts it.
    for (Camera* c : cameras_sorted_) sc.frusta.emplace_back(c->projection_matrix() * c->view_matrix());
    sc.changed.clear();
    // Batches first: members of a batch out of every view, or wholly inside one, need no test
    // of their own.
    sc.batch_view.assign(batches_.size(), 0);
    for (std::size_t i = 0; i < batches_.size(); ++i)
        for (const Frustum& f : sc.frusta) {
            const Frustum::Side side = f.classify(batches_[i].bounds);
            if (side == Frustum::Side::Inside) { sc.batch_view[i] = 1; break; }
            if (side == Frustum::Side::Crossing) sc.batch_view[i] = 2;
        }
    int visible = 0;
    // Models inside a cull group are missing from this list and are handled by cull_group()
    // further down.
    for (Model* m : loose_models_) {
        refresh_model(*m);
        bool in = false;
        if (m->drawable() && !m->world_bounds_.empty()) {
            // Models outside a batch take the value 2, which means they get their own frustum
            // test.
            const std::uint8_t batch = m->batched() && static_cast<std::size_t>(m->batch_) < sc.batch_view.size()
                                           ? sc.batch_view[static_cast<std::size_t>(m->batch_)]
                                           : 2;
            if (batch == 1) in = true;
            else if (batch == 2)
                for (const Frustum& f : sc.frusta)
                    if (f.intersects(m->world_bounds_)) { in = true; break; }
        }
        visible += in ? 1 : 0;
        if (in != m->in_view_) {
            m->in_view_ = in;
            sc.changed.emplace_back(m);
        }
    }
    // Runs after the frusta are filled and before the callbacks, since groups add to the same
    // changed list.
    for (std::size_t i = 0; i < groups_.size(); ++i) visible += cull_group(*groups_[i]);
    stats_.visible_models = visible;
    for (std::size_t i = 0; i < batches_.size(); ++i) refresh_batch(i);
    for (std::size_t i = 0; i < sc.changed.size(); ++i) {
        // Null when an earlier callback destroyed the model.
        Model* m = sc.changed[i].get();
        if (!m) continue;
        // Copied before the callbacks, which may remove the model.
        const bool in = m->in_view_;
        Object& o = m->object();
        // Goes by index and reads the size each time round, because a callback may add components
        // to this object and that could move the array.
        for (std::size_t k = 0; k < o.components().size(); ++k) {
            Component* c = o.components()[k].get();
            if (c->destroyed()) continue;
            if (in) c->on_visible();
            else c->on_invisible();
        }
    }
    // Lets prepare_frame() and present() use this result without computing it again. present()
    // clears the mark.
    visibility_fresh_ = true;
}

// Visibility is settled at the end of the update, so the callbacks run in a world without a window
// as well.
void RenderSystem::end_frame(World&) { update_visibility(); }

// --- frame ---

void RenderSystem::poll_input(World& world) {
    // Events are pumped here just when the configuration gives the renderer the event loop;
    // otherwise someone else must do it. A false result from the pump becomes a request to quit.
    if (backend_ && config_.own_event_loop && !backend_->pump_events()) world.request_quit();
}

// Fills the frame record in passes: lighting, the sun's shadow casters, then each camera.
struct RenderSystem::FrameBuilder {
    RenderSystem& rs;
    Scratch& sc;
    FrameData& f;

    void environment(float time) {
        LightingFrame& L = f.light;
        // The first enabled environment wins. Without one, a default-constructed component
        // supplies the values.
        const Environment* env = nullptr;
        for (const Environment* e : rs.environments_)
            if (e->active_and_enabled()) { env = e; break; }
        const Environment defaults;
        const Environment& E = env ? *env : defaults;
        // Colours become linear before the intensity is applied, so an intensity of 2 really
        // doubles the light.
        L.ambient_sky = to_linear(E.ambient_sky) * E.ambient_intensity;
        L.ambient_ground = to_linear(E.ambient_ground) * E.ambient_intensity;
        L.fog_mode = static_cast<int>(E.fog);
        L.fog_color = to_linear(E.fog_color);
        L.fog_density = E.fog_density;
        L.fog_start = E.fog_start;
        // Keeps the fog range at least 0.01 wide, even when the end is set at or before the start.
        L.fog_end = std::max(E.fog_end, E.fog_start + 0.01f);
        L.sky_top = to_linear(E.sky_top);
        L.sky_horizon = to_linear(E.sky_horizon);
        L.sky_ground = to_linear(E.sky_ground);
        L.cloud_cover = std::clamp(E.cloud_cover, 0.0f, 1.0f);
        L.exposure = E.exposure;
        L.time = time;
    }

    // The brightest directional light, ones with shadows first.
    const Light* sun() {
        const Light* sun = nullptr;
        for (const Light* l : rs.lights_) {
            if (!l->active_and_enabled() || l->kind != Light::Kind::Directional) continue;
            // Shadows outrank brightness: a light of intensity 0.2 with shadows beats one of 5
            // without. Intensity decides between lights with the same shadow setting, and the
            // earlier one wins a tie.
            if (!sun || (l->shadows && !sun->shadows) ||
                (l->shadows == sun->shadows && l->intensity > sun->intensity))
                sun = l;
        }
        LightingFrame& L = f.light;
        if (sun) {
            // Points towards the sun, the opposite of the way its light travels;
            // fit_shadow_matrix() expects this sense.
            L.sun_direction = -sun->direction();
            L.sun_color = to_linear(sun->color) * sun->intensity;
        } else {
            // With no sun the colour is black, but the direction is still a unit vector.
            L.sun_direction = glm::normalize(Vec3(0.3f, 0.8f, 0.2f));
            L.sun_color = Vec3(0.0f);
        }
        return sun;
    }

    // The sixteen point lights nearest the viewer.
    void point_lights(const Vec3& eye) {
        LightingFrame& L = f.light;
        sc.points.clear();
        for (const Light* l : rs.lights_) {
            if (!l->active_and_enabled() || l->kind != Light::Kind::Point || l->intensity <= 0 || l->range <= 0) continue;
            // Distance to the edge of the light's reach, negative when the viewer is inside it. A
            // light 30 away with range 25 scores 5 and goes before one 10 away with range 2, which
            // scores 8.
            const float d = glm::length(l->transform().position() - eye) - l->range;
            sc.points.emplace_back(d, l);
        }
        // Must not exceed the size of the points array in the lighting record.
        const std::size_t np = std::min<std::size_t>(sc.points.size(), 16);
        // Puts just the chosen lights in order; the rest need no sorting.
        std::partial_sort(sc.points.begin(), sc.points.begin() + static_cast<std::ptrdiff_t>(np), sc.points.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        L.point_count = static_cast<int>(np);
        for (std::size_t i = 0; i < np; ++i) {
            const Light* l = sc.points[i].second;
            L.points[i].position_range = Vec4(l->transform().position(), l->range);
            L.points[i].color = Vec4(to_linear(l->color) * l->intensity, 0.0f);
        }
    }

    VegetationSettings veg;
    // The shadow pass runs before camera() sets this, so terrain detail in the shadow map is
    // chosen with the starting value.
    float pixel_scale = 600; // screen pixels per unit of size at one unit of distance
    bool counting = false;   // a camera pass: fill the terrain and vegetation figures

    // Opaque models in the frustum (and within their draw distance of `eye`), sorted by mesh
    // into instanced runs; trees by the vegetation rules, far ones as billboards; then the
    // terrain chunks and their detail objects.
    void instances(const Frustum& frustum, const Vec3& eye, bool shadow_pass, std::uint32_t& run_begin,
                   std::uint32_t& run_end) {
        // A sort key has the mesh id in its upper 32 bits, this flag in bit 31 and the model's
        // index in the 31 bits below. Sorting plain integers therefore puts equal meshes side by
        // side, and the model can be read back from the key.
        constexpr std::uint64_t kBillboardBit = 1ull << 31;
        sc.keys.clear();
        for (std::size_t i = 0; i < rs.models_.size(); ++i) {
            Model* m = rs.models_[i];
            // Has to stand before the checks below: it also refreshes models that are then
            // skipped, such as the one terrain() takes its matrix from.
            if (m->serial_ != rs.update_serial_) rs.refresh_model(*m);
            if (!m->drawable() || m->batched() || m->world_bounds_.empty() || m->drawn_by_terrain_) continue;
            // Translucent models cast no shadow, and in a camera pass they are left to
            // transparent().
            if (shadow_pass && (!m->cast_shadows || m->color.a < 0.999f)) continue;
            if (!shadow_pass && m->color.a < 0.999f) continue;
            if (rs.meshes_[m->mesh_id_].data.indices.empty() || !frustum.intersects(m->world_bounds_)) continue;
            if (too_far(m->world_bounds_, m->draw_distance, eye)) continue;
            std::uint32_t mesh = m->mesh_id_;
            std::uint64_t flags = 0;
            if (m->vegetation != Model::Vegetation::None) {
                if (!veg.draw) continue;
                if (m->vegetation == Model::Vegetation::Tree) {
                    const float d = distance_to(m->world_bounds_, eye);
                    if (d > veg.tree_distance) continue;
                    if (d > veg.billboard_start) {
                        if (shadow_pass) continue; // billboards cast no shadow
                        // May add a mesh and so move the table, but m points into the component
                        // list and stays valid. Without a billboard the tree keeps its full mesh
                        // and is counted as a tree.
                        const std::uint32_t bb = rs.billboard_mesh_for(*m);
                        if (bb != kNoMesh) {
                            mesh = bb;
                            flags = kBillboardBit;
                        }
                    }
                    if (counting) ++(flags ? rs.stats_.billboards : rs.stats_.trees);
                }
            }
            sc.keys.push_back((static_cast<std::uint64_t>(mesh) << 32) | flags | static_cast<std::uint64_t>(i));
        }
        std::sort(sc.keys.begin(), sc.keys.end());
        // Marks where this pass starts. The check against it in the loop keeps the first model
        // from joining the last run of an earlier pass, even if both use the same mesh.
        run_begin = static_cast<std::uint32_t>(f.runs.size());
        for (std::uint64_t key : sc.keys) {
            const auto mesh = static_cast<std::uint32_t>(key >> 32);
            Model* m = rs.models_[static_cast<std::size_t>(key & 0x7fffffffu)];
            if (f.runs.size() == run_begin || f.runs.back().mesh != mesh)
                f.runs.push_back(DrawRun{mesh, static_cast<std::uint32_t>(f.instances.size()), 0});
            if (key & kBillboardBit)
                f.instances.push_back(material_instance(billboard_matrix(m->matrix_, eye), m->material(), false,
                                                        SurfaceSource::Vertices));
            else f.instances.push_back(model_instance(*m, m->matrix_));
            ++f.runs.back().count;
        }
        for (TerrainEntry& e : rs.terrains_) terrain(e, frustum, eye, shadow_pass);
        run_end = static_cast<std::uint32_t>(f.runs.size());
    }

    // The chunks of one terrain at the level of detail their distance allows, then the grass
    // and stones near the eye.
    void terrain(TerrainEntry& e, const Frustum& frustum, const Vec3& eye, bool shadow_pass) {
        Terrain& t = *e.terrain;
        const Model* model = t.object().get<Model>();
        // The terrain draws with the material and matrix of the model beside it, so without a
        // visible model there is nothing to do.
        if (!t.active_and_enabled() || !model || !model->drawable() || t.chunks().empty()) return;
        if (shadow_pass && !model->cast_shadows) return;
        const Mat4 to_world = model->matrix_;
        const float pixel_error = std::max(t.pixel_error, 0.1f);
        // Zero in the shadow pass, which leaves grass and stones out of the shadow map.
        const float detail_distance = shadow_pass ? 0.0f : std::max(t.detail_distance, 0.0f);
        const float density = std::clamp(t.detail_density, 0.0f, 1.0f);
        for (std::size_t i = 0; i < e.lod_meshes.size(); ++i) {
            const Bounds& b = e.chunk_bounds[i];
            if (!frustum.intersects(b)) continue;
            // At least 1, so that rs_pixel() does not divide by zero when the eye is inside the
            // chunk.
            const float d = std::max(distance_to(b, eye), 1.0f);
            const TerrainChunk& c = t.chunks()[i];
            // Goes coarser while the next level's error stays within the allowed pixels. With a
            // pixel scale of 600 and a chunk 300 away, one unit covers 2 pixels: an error of 2
            // units is 4 pixels and passes a limit of 5, while 3 units make 6 and stop the loop.
            int lod = 0;
            while (lod + 1 < kTerrainLods && c.error[static_cast<std::size_t>(lod + 1)] * rs_pixel(d) <= pixel_error) ++lod;
            const bool base_map = d > t.base_map_distance;
            const std::uint32_t mesh = e.lod_meshes[i][static_cast<std::size_t>(lod)];
            f.runs.push_back(DrawRun{mesh, static_cast<std::uint32_t>(f.instances.size()), 1});
            f.instances.push_back(material_instance(to_world, model->material(), false,
                                                    base_map ? SurfaceSource::BaseMap : SurfaceSource::TerrainBlend));
            if (counting) {
                ++rs.stats_.terrain_chunks;
                rs.stats_.base_map_chunks += base_map ? 1 : 0;
                rs.stats_.terrain_triangles += static_cast<std::int64_t>(rs.meshes_[mesh].data.triangle_count());
            }
            // Uses the real distance, not d, which was raised to at least 1.
            if (detail_distance <= 0 || density <= 0 || distance_to(b, eye) > detail_distance) continue;
            // The scattered objects are kept in world space per chunk and made again just when the
            // density changes, so standing still or walking about reuses them.
            if (e.detail_density[i] != density) {
                sc.scattered = scatter_details(t.grid(), model->own_mesh(), c, density);
                auto& list = e.details[i];
                list.clear();
                list.reserve(sc.scattered.size());
                for (const DetailObject& o : sc.scattered)
                    list.push_back(InstanceDetail{Vec3(to_world * Vec4(o.position, 1.0f)), o.yaw, o.scale, o.shade, o.stone});
                e.detail_density[i] = density;
            }
            // The chunk passed the frustum test as a whole; its objects are then picked by
            // distance alone.
            const float dd2 = detail_distance * detail_distance;
            for (const InstanceDetail& o : e.details[i]) {
                const Vec3 v = o.position - eye;
                if (glm::dot(v, v) > dd2) continue;
                Mat4 m = glm::translate(Mat4(1.0f), o.position);
                m = glm::rotate(m, o.yaw, Vec3(0, 1, 0));
                m = glm::scale(m, Vec3(o.scale));
                const Color& base = o.stone ? t.detail_stone_color : t.detail_grass_color;
                InstanceData d;
                d.model = m;
                // The shade may brighten a colour, so the channels are held at 1.
                d.color = Vec4(std::min(base.r * o.shade, 1.0f), std::min(base.g * o.shade, 1.0f),
                               std::min(base.b * o.shade, 1.0f), 1.0f);
                d.emission = Vec4(0, 0, 0, -1);
                d.params = Vec4(1.0f, 0.1f, 0.0f, static_cast<float>(SurfaceSource::Vertices));
                (o.stone ? sc.stones : sc.grass).push_back(d);
            }
        }
        if (sc.grass.empty() && sc.stones.empty()) return;
        // The two detail meshes are made the first time something needs them and then shared by
        // all terrains.
        if (rs.grass_mesh_ == kNoMesh) rs.grass_mesh_ = rs.new_mesh(make_grass_detail_mesh());
        if (rs.stone_mesh_ == kNoMesh) rs.stone_mesh_ = rs.new_mesh(make_stone_detail_mesh());
        for (auto* list : {&sc.grass, &sc.stones}) {
            if (list->empty()) continue;
            // One run draws the whole list with a single mesh, since the transforms sit in
            // consecutive instances.
            f.runs.push_back(DrawRun{list == &sc.grass ? rs.grass_mesh_ : rs.stone_mesh_,
                                     static_cast<std::uint32_t>(f.instances.size()), static_cast<std::uint32_t>(list->size())});
            f.instances.insert(f.instances.end(), list->begin(), list->end());
            if (counting) rs.stats_.detail_objects += static_cast<int>(list->size());
            // Emptied for the next terrain or pass, which appends to the same vectors; their
            // memory is kept.
            list->clear();
        }
    }

    // Screen pixels a height error of one unit covers at distance d.
    float rs_pixel(float d) const { return pixel_scale / d; }

    // Adds one draw for each batch in view. Its members were culled as a whole, so the draw uses
    // the ranges refresh_batch() prepared for this kind of pass.
    void batches(const Frustum& frustum, const Vec3& eye, bool shadow_pass, std::uint32_t& begin, std::uint32_t& end) {
        begin = static_cast<std::uint32_t>(f.batch_draws.size());
        for (std::size_t i = 0; i < rs.batches_.size(); ++i) {
            const BatchState& s = rs.batch_states_[i];
            if ((shadow_pass ? s.shadow_counts.empty() : s.counts.empty()) || !frustum.intersects(rs.batches_[i].bounds)) continue;
            if (too_far(rs.batches_[i].bounds, rs.batches_[i].draw_distance, eye)) continue;
            if (rs.batches_[i].foliage) {
                if (!veg.draw) continue;
                if (counting) ++rs.stats_.foliage_batches;
            }
            f.batch_draws.push_back(BatchDraw{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(f.instances.size())});
            // The merged vertices are already in world space, so the matrix is the identity and
            // the world-space flag is set.
            f.instances.push_back(material_instance(Mat4(1.0f), rs.batches_[i].material, true, SurfaceSource::Vertices));
        }
        end = static_cast<std::uint32_t>(f.batch_draws.size());
    }

    // The sun's shadow map, fitted around the view of the camera that draws last.
    void sun_shadow(const Camera& last) {
        LightingFrame& L = f.light;
        const int map_size = rs.config_.shadow_map_size;
        const CameraLens lens = last.lens();
        // Shadows reach no farther than the camera can see, which avoids spending map texels on
        // unseen ground.
        const float reach = std::min(rs.config_.shadow_distance, lens.far_clip);
        Vec3 corners[8];
        const Mat4 view = last.view_matrix(), proj = last.projection_matrix();
        frustum_corners(view, proj, lens.near_clip, reach, lens, corners);
        Vec3 centre(0.0f);
        // One eighth for each of the eight corners gives their average.
        for (const Vec3& c : corners) centre += c * 0.125f;
        // A sphere round the corners keeps nearly the same size when the camera turns, where a
        // tight box would not. A constant size means a constant texel, which the snapping in
        // fit_shadow_matrix() relies on.
        float radius = 0;
        for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
        radius = std::max(radius, 1.0f);
        L.shadow_matrix = fit_shadow_matrix(L.sun_direction, centre, radius, map_size, 200.0f);
        L.shadow_texel = 2.0f * radius / static_cast<float>(map_size);
        L.shadow_distance = reach;
        L.shadow_centre = centre;
        L.sun_shadow = true;
        // Casters are not to appear in the terrain and vegetation figures; camera() switches
        // counting on again.
        counting = false;
        const Frustum shadow_frustum(L.shadow_matrix);
        // Draw distances are measured from the camera and not from the sun, so an object too far
        // to be drawn casts no shadow either.
        const Vec3 eye = last.transform().position();
        instances(shadow_frustum, eye, true, L.shadow_runs_begin, L.shadow_runs_end);
        batches(shadow_frustum, eye, true, L.shadow_batches_begin, L.shadow_batches_end);
    }

    static CameraFrame lens_and_effects(const Camera& c, ScreenSize drawable) {
        CameraFrame cf;
        cf.view = c.view_matrix();
        cf.projection = c.projection_matrix();
        cf.position = c.transform().position();
        cf.far_clip = c.far_clip;
        cf.clear = static_cast<int>(c.clear);
        cf.background = Vec4(to_linear(c.background), 1.0f);
        // Position and size are fractions of the drawable area, and the size is cut to what is
        // left of it. Position 0.75 with size 0.5 becomes 0.25; at 1920 pixels wide the view
        // starts at 1440 and is 480 wide.
        const float vx = std::clamp(c.viewport_position.x, 0.0f, 1.0f), vy = std::clamp(c.viewport_position.y, 0.0f, 1.0f);
        const float vw = std::clamp(c.viewport_size.x, 0.0f, 1.0f - vx), vh = std::clamp(c.viewport_size.y, 0.0f, 1.0f - vy);
        cf.viewport[0] = static_cast<int>(vx * static_cast<float>(drawable.width));
        cf.viewport[1] = static_cast<int>(vy * static_cast<float>(drawable.height));
        // At least one pixel, so a camera with zero size still has a valid viewport.
        cf.viewport[2] = std::max(1, static_cast<int>(vw * static_cast<float>(drawable.width)));
        cf.viewport[3] = std::max(1, static_cast<int>(vh * static_cast<float>(drawable.height)));
        // Without an enabled effect on the camera's object, the frame keeps its default values.
        if (const auto* bloom = c.object().get<BloomEffect>(); bloom && bloom->active_and_enabled()) {
            cf.bloom = bloom->intensity > 0;
            cf.bloom_threshold = bloom->threshold;
            cf.bloom_intensity = bloom->intensity;
            cf.bloom_knee = bloom->soft_knee;
        }
        if (const auto* d = c.object().get<DesaturationEffect>(); d && d->active_and_enabled()) {
            cf.desaturation = std::clamp(d->amount, 0.0f, 1.0f);
            cf.desaturation_tint = to_linear(d->tint);
        }
        return cf;
    }

    // See-through models, far to near.
    void transparent(const Frustum& frustum, CameraFrame& cf) {
        sc.transparent.clear();
        for (std::size_t i = 0; i < rs.models_.size(); ++i) {
            const Model* m = rs.models_[i];
            // Takes exactly the unbatched models that the opaque pass left out, by the same alpha
            // limit.
            if (!m->drawable() || m->batched() || m->color.a >= 0.999f || m->world_bounds_.empty()) continue;
            if (rs.meshes_[m->mesh_id_].data.indices.empty() || !frustum.intersects(m->world_bounds_)) continue;
            if (too_far(m->world_bounds_, m->draw_distance, cf.position)) continue;
            sc.transparent.emplace_back(glm::length(m->world_bounds_.center() - cf.position), static_cast<std::uint32_t>(i));
        }
        // Farthest first, measured to the centre of the bounds, because blending needs what lies
        // behind to be drawn already.
        std::sort(sc.transparent.begin(), sc.transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        cf.transparent_begin = static_cast<std::uint32_t>(f.runs.size());
        for (const auto& [dist, i] : sc.transparent) {
            const Model* m = rs.models_[i];
            // One run per model, even for equal meshes: merging them as the opaque pass does would
            // break the order by distance.
            f.runs.push_back(DrawRun{m->mesh_id_, static_cast<std::uint32_t>(f.instances.size()), 1});
            f.instances.push_back(model_instance(*m, m->matrix_));
        }
        cf.transparent_end = static_cast<std::uint32_t>(f.runs.size());
    }

    void waters(const Frustum& frustum, CameraFrame& cf) {
        cf.water_begin = static_cast<std::uint32_t>(f.waters.size());
        for (const WaterSurface* w : rs.waters_) {
            if (!w->active_and_enabled()) continue;
            // The surface is a unit square in the XZ plane, so the second size value scales z: a
            // size of 20 by 30 becomes 20 along x and 30 along z.
            Mat4 m = glm::scale(w->transform().world_matrix(), Vec3(w->size.x, 1.0f, w->size.y));
            // The flat square gets a little thickness for the frustum test.
            const Bounds b = transform_bounds(Bounds{Vec3(-0.5f, -0.1f, -0.5f), Vec3(0.5f, 0.1f, 0.5f)}, m);
            if (!frustum.intersects(b)) continue;
            f.waters.push_back(WaterDraw{m, to_vec4(w->color), Vec4(w->wave_height, w->wave_speed, w->ripple_scale, 0.0f)});
        }
        cf.water_end = static_cast<std::uint32_t>(f.waters.size());
    }

    void camera(const Camera& c, ScreenSize drawable) {
        CameraFrame cf = lens_and_effects(c, drawable);
        // The factor turns degrees into radians. The clamp keeps the half angle below 90 degrees,
        // where the tangent grows without bound.
        const float fov = std::clamp(c.field_of_view, 1.0f, 179.0f) * 0.0174533f;
        // Pixels covered by one unit at a distance of one unit. A viewport 1080 pixels high with a
        // 60 degree view gives 1080 / (2 * 0.577), about 935, so a unit 100 away covers some 9
        // pixels.
        pixel_scale = static_cast<float>(cf.viewport[3]) / (2.0f * std::tan(0.5f * fov));
        counting = true;
        const Frustum frustum(cf.projection * cf.view);
        instances(frustum, cf.position, false, cf.opaque_begin, cf.opaque_end);
        batches(frustum, cf.position, false, cf.batch_begin, cf.batch_end);
        transparent(frustum, cf);
        waters(frustum, cf);
        collect_particles(rs.emitters_, frustum, cf.position, sc.particle_order, f, cf.particle_begin, cf.particle_end);
        // Added last, when the begin and end marks of the passes above are filled in.
        f.cameras.push_back(cf);
    }
};

// Turns the current state into the frame record without touching the GPU's draw calls.
// update_visibility() must have run, since the sorted cameras come from it.
void RenderSystem::build_frame(World& world) {
    Scratch& sc = *scratch_;
    FrameData& f = sc.frame;
    // The record is reused from frame to frame.
    f.clear();
    FrameBuilder build{*this, sc, f};
    build.veg = vegetation();
    // Comes before the passes, which index the entry's meshes and bounds by chunk.
    for (TerrainEntry& e : terrains_) refresh_terrain(e);
    // Reset once for the frame, because the camera passes add to these figures and several cameras
    // sum up.
    stats_.terrain_chunks = stats_.base_map_chunks = stats_.detail_objects = 0;
    stats_.trees = stats_.billboards = stats_.foliage_batches = 0;
    stats_.terrain_triangles = 0;
    build.environment(static_cast<float>(world.clock().unscaled_time));
    const Terrain* active = active_terrain();
    // Without a terrain the distance is so large that nothing counts as base map.
    f.light.base_map_distance = active ? std::max(active->base_map_distance, 0.0f) : 1e9f;
    const Light* sun = build.sun();
    const Camera* last = cameras_sorted_.empty() ? nullptr : cameras_sorted_.back();
    // With several cameras the lights are chosen around the last one; with none, around the
    // origin.
    build.point_lights(last ? last->transform().position() : Vec3(0.0f));
    // Repeated after the visibility pass, because its callbacks may have hidden or shown batch
    // members since.
    for (std::size_t i = 0; i < batches_.size(); ++i) refresh_batch(i);
    f.light.sun_shadow = false;
    // Runs before the cameras, and needs a sun with shadows, a camera to fit around and a map size
    // above zero. Otherwise the flag set above keeps shadows off.
    if (sun && sun->shadows && last && config_.shadow_map_size > 0) build.sun_shadow(*last);
    const ScreenSize drawable = drawable_size();
    for (const Camera* c : cameras_sorted_) build.camera(*c, drawable);
}

// Builds the record without drawing it, which also works with no window. The visibility mark is
// left set, so a following present() does not repeat the test.
void RenderSystem::prepare_frame(World& world) {
    if (!visibility_fresh_) update_visibility();
    build_frame(world);
}

// Draws one frame and shows it. The order matters: visibility and uploads come before the build,
// drawing follows it, and widgets go on top of the scene.
void RenderSystem::present(World& world) {
    if (!backend_) return;
    const auto start = std::chrono::steady_clock::now();
    static constexpr float kMs = 1000.0f;
    if (world.input().key_pressed(Key::F11)) set_fullscreen(!fullscreen());
    if (world.input().key_pressed(Key::F1)) developer_overlay_ = !developer_overlay_;
    if (!visibility_fresh_) update_visibility();
    // Used up by this frame, so the next one tests again.
    visibility_fresh_ = false;

    // Meshes the models draw must be on the GPU.
    for (std::uint32_t id = 0; id < meshes_.size(); ++id)
        if (meshes_[id].used) backend_->ensure_mesh(id, meshes_[id].data, meshes_[id].version);
    // Batches go to the GPU once, as their merged mesh does not change; visibility changes alter
    // just the index ranges.
    for (std::size_t i = 0; i < batches_.size(); ++i)
        if (!batch_states_[i].uploaded) {
            backend_->upload_batch(i, batches_[i].mesh);
            batch_states_[i].uploaded = true;
        }

    build_frame(world);
    // These figures belong to draw_scene(), which receives them at zero; the terrain and
    // vegetation ones were reset in build_frame().
    stats_.draw_calls = 0;
    stats_.instances = 0;
    stats_.batches = 0;
    stats_.triangles = 0;
    backend_->draw_scene(scratch_->frame, batch_states_, stats_);

    backend_->begin_widgets();
    // Goes by index and reads the size each time round, since a drawer may add or remove overlays
    // while it runs.
    for (std::size_t i = 0; i < overlays_.size(); ++i)
        if (overlays_[i].drawer) overlays_[i].drawer(world);
    if (developer_overlay_) draw_developer_overlay(world);
    backend_->end_widgets();

    // Taken after the widgets are finished and before the frame is presented.
    if (!pending_screenshot_.empty()) {
        std::string error;
        if (!save_screenshot(pending_screenshot_, &error)) world.log().error("Cannot write the screenshot: ", error);
        // Cleared on failure too, so an unwritable path is reported once and not on each frame.
        pending_screenshot_.clear();
    }
    backend_->present();

    const auto end = std::chrono::steady_clock::now();
    // Covers overlays, a screenshot and the backend's present() as well as the scene, so time
    // spent waiting in present() is part of it.
    stats_.render_cpu_ms = std::chrono::duration<float>(end - start).count() * kMs;
    stats_.frame_ms = world.clock().unscaled_delta * kMs;
}

} // namespace nt
