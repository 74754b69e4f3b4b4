// The five world scenes as generated from their descriptions: they load cleanly, the ground
// the picture shows is the ground the hero stands on, the holds, beams, crates and water are
// made the way the hero's moves expect, something to do lies along the whole route, and each
// world has its own light and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/setup.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_heightfield.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/render_system.h"
#include "engine/render/terrain.h"
#include "engine/render/water_surface.h"
#include "game/level/ambient.h"
#include "game/shared/sounds.h"
#include "tests/testkit/display.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

const char* const kWorlds[] = {"1_les", "2_stroghold", "3_farma", "4_skaly", "5_zimni hrad"};

constexpr int kClimbLayer = 9, kBeamLayer = 23, kPushLayer = 13, kWaterLayer = 4;

// A headless game set up as the executable sets it up, on one world scene.
class WorldScene {
public:
    explicit WorldScene(const std::string& scene, bool windowed = false) {
        nt::WorldConfig config = nt::testkit::quiet_config();
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.headless = !windowed;
        session_ = std::make_unique<nt::Session>(config, nt::app::register_all_components);
        nt::app::Options options;
        options.headless = !windowed;
        options.window_width = 480; // small: the software renderer of the test machines is slow
        options.window_height = 270;
        std::string error;
        EXPECT_TRUE(nt::app::add_subsystems(world(), options, session_->registry(), error)) << error;
        auto& scenes = world().add_subsystem<nt::SceneManager>(world(), session_->content());
        loaded_ = scenes.load_now(scene);
        EXPECT_TRUE(loaded_) << scene;
        nt::testkit::run_frames(world(), 2); // start handlers: batching, bodies in the physics world
    }

    nt::World& world() { return session_->world(); }
    bool loaded() const { return loaded_; }

    template <class T> std::vector<T*> all() {
        std::vector<T*> out;
        for (nt::Object* o : world().objects())
            for (T* c : o->get_all<T>()) out.push_back(c);
        return out;
    }
    nt::Object* find(const std::string& name) {
        for (nt::Object* o : world().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    nt::Terrain& terrain() {
        auto t = all<nt::Terrain>();
        EXPECT_EQ(t.size(), 1u);
        return *t.front();
    }
    float ground(float x, float z) { return terrain().height_at(x, z); }
    nt::PhysicsSystem& physics() { return *world().subsystem<nt::PhysicsSystem>(); }

private:
    std::unique_ptr<nt::Session> session_;
    bool loaded_ = false;
};

bool is_hold_name(const std::string& n) {
    return n == "climbObject" || n == "climbObjectTop" || n == "climbObjectOh" || n == "climbObjectTopOh" ||
           n == "climbArea" || n == "climbWall";
}

nt::CollisionBox* solid_box(nt::Object& o) {
    for (nt::CollisionBox* b : o.get_all<nt::CollisionBox>())
        if (!b->trigger) return b;
    return nullptr;
}

TEST(LevelWorlds, LoadWithoutContentProblemsAndShowTheGroundTheHeroStandsOn) {
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        ASSERT_TRUE(w.loaded());
        for (const std::string& line : w.world().log().recent())
            for (const char* problem : {"unknown component", "no such field", "missing template", "wrong type",
                                        "nothing drawn", "stays flat", "is missing"})
                EXPECT_EQ(line.find(problem), std::string::npos) << line;
        // One grid serves the picture and the physics: the same numbers, and the heights
        // both read back agree everywhere.
        nt::Terrain& t = w.terrain();
        auto* hf = t.object().get<nt::CollisionHeightfield>();
        ASSERT_NE(hf, nullptr);
        EXPECT_EQ(hf->columns, t.columns);
        EXPECT_EQ(hf->rows, t.rows);
        EXPECT_EQ(hf->size, t.size);
        EXPECT_EQ(hf->heights, t.heights);
        const nt::Vec3 o = t.transform().position();
        for (float fx : {0.13f, 0.5f, 0.77f})
            for (float fz : {0.21f, 0.5f, 0.9f}) {
                const float x = o.x + fx * t.size.x, z = o.z + fz * t.size.z;
                EXPECT_NEAR(t.height_at(x, z), hf->height_at(x, z), 1e-3f);
                nt::RaycastHit hit;
                ASSERT_TRUE(w.physics().raycast(nt::Vec3(x, o.y + t.size.y + 5, z), nt::Vec3(0, -1, 0), 1000, &hit,
                                                nt::CastFilter(nt::LayerMask(1u))))
                    << x << " " << z;
                EXPECT_NEAR(hit.point.y, t.height_at(x, z), 0.15f) << x << " " << z;
            }
        // The ground is drawn as one blended mesh with a vertex per sample.
        auto* model = t.object().get<nt::Model>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->texture, nt::TextureKind::Terrain);
        EXPECT_EQ(model->own_mesh().vertices.size(), t.heights.size());
    }
}

TEST(LevelWorlds, ClimbingHoldsAreNamedLayeredAndFacedAsClimbingExpects) {
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        int ledges = 0, tops = 0, areas = 0;
        for (nt::Object* o : w.world().objects()) {
            const bool hold = is_hold_name(o->name());
            // Only holds lie on the climbing layer: the hold rays must not meet the walls.
            if (o->layer() == kClimbLayer) EXPECT_TRUE(hold) << o->path();
            if (!hold) continue;
            EXPECT_EQ(o->layer(), kClimbLayer) << o->path();
            nt::CollisionBox* box = solid_box(*o);
            ASSERT_NE(box, nullptr) << o->path();
            const nt::Vec3 scale = o->transform().lossy_scale();
            // The climb measures the hands' height and the gap to the wall in the hold's own
            // frame: only its length may be scaled.
            EXPECT_NEAR(scale.y, 1.0f, 1e-3f) << o->path();
            EXPECT_NEAR(scale.z, 1.0f, 1e-3f) << o->path();
            const nt::Vec3 s = box->size * scale;
            const bool panel = o->name() == "climbArea" || o->name() == "climbWall";
            if (panel) {
                ++areas;
                EXPECT_LE(s.z, 0.2f) << o->path();
                // its frame is on its top edge, where the wall climb ends hanging
                EXPECT_NEAR(box->center.y + box->size.y / 2, 0.0f, 0.02f) << o->path();
            } else {
                ++ledges;
                if (o->name().find("Top") != std::string::npos) ++tops;
                // A ledge: long along its right axis, thin across, within reach from below.
                EXPECT_GT(s.x, 4.0f * s.y) << o->path();
                EXPECT_LE(std::max(s.y, s.z), 0.25f) << o->path();
            }
            // The hold's forward axis goes into the wall behind it.
            const nt::Vec3 forward = o->transform().forward();
            const nt::Vec3 p = o->transform().position() - forward * 0.4f;
            nt::RaycastHit hit;
            EXPECT_TRUE(w.physics().raycast(p, forward, 1.6f, &hit, nt::CastFilter(~(nt::LayerMask(1u) << kClimbLayer))))
                << o->path() << " has nothing behind it";
            EXPECT_LT(std::fabs(forward.y), 0.05f) << o->path();
        }
        EXPECT_GE(ledges, 4);
        EXPECT_GE(tops, 2);
        EXPECT_GE(areas, 1);
    }
}

// An area (unlike a wall) gives no pull-up of its own: from its top edge the climb sweeps a 0.4
// capsule up from the hands, which misses a ledge it starts in. A ledge on the area's face above
// its top must stand clear of it, within the sweep's 3 m.
TEST(LevelWorlds, ALedgeOverAnAreaIsFoundFromTheAreasTop) {
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        std::vector<nt::Object*> areas, ledges;
        for (nt::Object* o : w.world().objects()) {
            if (o->name() == "climbArea") areas.push_back(o);
            else if (is_hold_name(o->name()) && o->name() != "climbWall") ledges.push_back(o);
        }
        for (nt::Object* a : areas) {
            const nt::Transform& at = a->transform();
            const float top = at.position().y, half = at.lossy_scale().x / 2;
            for (nt::Object* l : ledges) {
                const nt::Transform& lt = l->transform();
                if (glm::dot(lt.right(), at.right()) < 0.95f) continue;
                const nt::Vec3 d = lt.position() - at.position();
                if (std::fabs(glm::dot(d, at.forward())) > 0.6f) continue;                // another face
                if (std::fabs(glm::dot(d, at.right())) > half + lt.lossy_scale().x / 2) continue; // beside it
                const float rise = lt.position().y - top;
                if (rise < -0.2f || rise > 3.0f) continue;
                EXPECT_GE(rise, 0.45f) << l->path() << " sits in the sweep's start over " << a->path();
            }
        }
    }
}

TEST(LevelWorlds, BeamsCratesAndWaterAreMadeForTheMoves) {
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        int beams = 0, crates = 0, waters = 0;
        for (nt::Object* o : w.world().objects()) {
            if (o->layer() == kBeamLayer) {
                ++beams;
                ASSERT_NE(solid_box(*o), nullptr) << o->path();
                const nt::Vec3 s = o->transform().lossy_scale();
                EXPECT_LE(s.x, 0.5f) << o->path();
                EXPECT_GE(s.z, 3.0f) << o->path();
            }
            if (o->tag() == "Push") {
                ++crates;
                EXPECT_EQ(o->layer(), kPushLayer) << o->path();
                auto* body = o->get<nt::RigidBody>();
                ASSERT_NE(body, nullptr) << o->path();
                EXPECT_TRUE(body->kinematic_mode) << o->path();
                int triggers = 0;
                for (nt::CollisionBox* b : o->get_all<nt::CollisionBox>()) triggers += b->trigger ? 1 : 0;
                EXPECT_EQ(triggers, 1) << o->path();
                EXPECT_NE(solid_box(*o), nullptr) << o->path();
            }
            if (o->name() == "WaterTrigger") {
                ++waters;
                EXPECT_EQ(o->layer(), kWaterLayer) << o->path();
                auto* box = o->get<nt::CollisionBox>();
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->trigger);
                const nt::Vec3 c = o->transform().position();
                const float top = c.y + o->transform().lossy_scale().y / 2;
                // The drawn surface is the trigger's top, and the water is deep enough to dive.
                nt::Object* parent = &o->transform().parent()->object();
                bool surfaced = false;
                for (nt::WaterSurface* s : parent->get_all_in_children<nt::WaterSurface>())
                    surfaced = surfaced || std::fabs(s->transform().position().y - top) < 0.05f;
                EXPECT_TRUE(surfaced) << o->path();
                EXPECT_GT(top - w.ground(c.x, c.z), 2.4f) << o->path();
            }
        }
        EXPECT_GE(beams, 1);
        EXPECT_GE(crates, 1);
        EXPECT_GE(waters, 1);
    }
}

// Where the hero has something to do: holds, beams, crates, water, and walls low enough to
// vault (a solid box whose top stands 0.55 to 1.7 above the ground under it).
std::vector<nt::Vec3> move_places(WorldScene& w) {
    std::vector<nt::Vec3> out;
    for (nt::Object* o : w.world().objects()) {
        const nt::Vec3 p = o->transform().position();
        if (is_hold_name(o->name()) || o->layer() == kBeamLayer || o->tag() == "Push" || o->name() == "WaterTrigger") {
            out.push_back(p);
            continue;
        }
        if (o->layer() != 0) continue;
        for (nt::CollisionBox* b : o->get_all<nt::CollisionBox>()) {
            if (b->trigger) continue;
            const nt::Vec3 centre = o->transform().transform_point(b->center);
            const float half = o->transform().lossy_scale().y * b->size.y / 2;
            const float above = centre.y + half - w.ground(centre.x, centre.z);
            if (above > 0.55f && above < 1.7f && half * 2 < 2.2f) out.push_back(centre);
        }
    }
    return out;
}

TEST(LevelWorlds, SomethingToClimbVaultBalanceOrSwimWithinEveryThirtySecondsOfTheRoute) {
    constexpr float kRunSpeed = 6.0f;   // metres a second, the hero's run on flat ground
    constexpr float kNear = 15.0f;      // close enough to the route to be met on the way
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        nt::Object* route = w.find("Route");
        ASSERT_NE(route, nullptr);
        std::vector<nt::Vec3> points;
        for (nt::Object* p : route->transform().children()) points.push_back(p->transform().position());
        ASSERT_GE(points.size(), 5u);
        nt::Object* spawn = w.find("Spawn");
        ASSERT_NE(spawn, nullptr);
        EXPECT_LT(glm::length(spawn->transform().position() - points.front()), 10.0f);
        const std::vector<nt::Vec3> places = move_places(w);
        float length = 0, stretch = 0, longest = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const nt::Vec3 a = points[i], b = points[i + 1];
            const float seg = glm::length(nt::Vec2(b.x - a.x, b.z - a.z));
            for (float d = 0; d < seg; d += 2.0f) {
                const nt::Vec3 p = a + (b - a) * (d / seg);
                float nearest = 1e9f;
                for (const nt::Vec3& q : places) nearest = std::min(nearest, glm::length(nt::Vec2(q.x - p.x, q.z - p.z)));
                stretch = nearest > kNear ? stretch + 2.0f : 0.0f;
                longest = std::max(longest, stretch);
            }
            length += seg;
        }
        EXPECT_GT(length, 200.0f) << "the route runs end to end";
        EXPECT_LT(longest, 30.0f * kRunSpeed) << "longest stretch with nothing to do: " << longest << " m";
    }
}

TEST(LevelWorlds, EachWorldHasItsOwnLightFogAndSound) {
    const auto clips = make_sound_bank();
    std::set<std::string> music, ambience;
    std::set<std::vector<float>> fogs;
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        auto envs = w.all<nt::Environment>();
        ASSERT_EQ(envs.size(), 1u);
        fogs.insert({envs[0]->fog_color.r, envs[0]->fog_color.g, envs[0]->fog_color.b, envs[0]->fog_end});
        bool sun = false;
        for (nt::Light* l : w.all<nt::Light>()) sun = sun || (l->kind == nt::Light::Kind::Directional && l->shadows);
        EXPECT_TRUE(sun);
        auto tunes = w.all<game::music>();
        auto beds = w.all<game::nahodnejZvuk>();
        ASSERT_EQ(tunes.size(), 1u);
        ASSERT_EQ(beds.size(), 1u);
        for (const std::string& c : tunes[0]->klipy) {
            EXPECT_NE(clips->find(c), nullptr) << c;
            music.insert(c);
        }
        for (const std::string& c : beds[0]->Klipy) {
            EXPECT_NE(clips->find(c), nullptr) << c;
            ambience.insert(c);
        }
        // They play: on their own sources, looping.
        for (auto* src : {tunes[0]->object().get<nt::AudioSource>(), beds[0]->object().get<nt::AudioSource>()}) {
            ASSERT_NE(src, nullptr);
            EXPECT_TRUE(src->loop);
            EXPECT_TRUE(src->is_playing());
        }
    }
    EXPECT_EQ(music.size(), 5u);
    EXPECT_EQ(ambience.size(), 5u);
    EXPECT_EQ(fogs.size(), 5u);
}

TEST(LevelWorlds, StaticThingsAreMergedIntoAFewBatches) {
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene);
        auto* render = w.world().subsystem<nt::RenderSystem>();
        ASSERT_NE(render, nullptr);
        int models = 0, batched = 0;
        nt::Object* root = w.find("World");
        ASSERT_NE(root, nullptr);
        for (nt::Model* m : root->get_all_in_children<nt::Model>(true)) {
            // Trees are drawn one by one: each has its own distance and billboard.
            if (m->vegetation == nt::Model::Vegetation::Tree) continue;
            ++models;
            batched += m->batched() ? 1 : 0;
        }
        EXPECT_GT(models, 100);
        // See-through water falls are the only models left out.
        EXPECT_GE(batched, models - 10);
        EXPECT_LE(render->static_batches().size(), 100u);
    }
}

// In a window: what the camera at the start of each world draws, in calls.
TEST(LevelWorldsWindow, EachWorldDrawsInAFewDozenCalls) {
    NT_NEEDS_DISPLAY();
    for (const char* scene : kWorlds) {
        SCOPED_TRACE(scene);
        WorldScene w(scene, /*windowed=*/true);
        auto* render = w.world().subsystem<nt::RenderSystem>();
        ASSERT_TRUE(render && render->window_open());
        nt::testkit::run_frames(w.world(), 1);
        const nt::RenderStats& stats = render->stats();
        EXPECT_GT(stats.triangles, 10000);
        EXPECT_GT(stats.batches, 0);
        // The batches, the instanced trees, billboards, grass and stones, and the ground's
        // chunks, in the sun's shadow pass and the camera's.
        EXPECT_LE(stats.draw_calls, 100) << stats.batches << " batches, " << stats.instances << " instances";
        std::printf("%s: %d draw calls (%d batches, %d instances), %lld triangles\n", scene, stats.draw_calls,
                    stats.batches, stats.instances, static_cast<long long>(stats.triangles));
        render->save_screenshot(std::string(NT_BINARY_DIR) + "/world-" + scene + ".png");
    }
}

} // namespace
} // namespace game
