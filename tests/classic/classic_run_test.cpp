// One completion run of each classic scene, played in the real game set up as the executable
// sets it up. A small pilot reads the world each frame and works the on-screen controls as a
// player would: it picks up the ammunition, draws the sword and fights the enemies in the way,
// climbs the wall for the star on its top, swims the pool for the star over the water, and walks
// into the goal. The run passes when the mission ended with three stars stored.
//
// CTest runs one scene per test (ClassicRun.0 is "1_Hradek", ClassicRun.1 .. 13 the older
// list). With NT_CLASSIC_SHOTS=DIR set, the run is windowed and saves screenshots of the
// fight, the climb, the swim and the goal into DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/render/render_system.h"
#include "engine/ui/label.h"
#include "game/combat/example_got_hit_component.h"
#include "game/legacy/classic_hit_volume.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_physic.h"
#include "game/legacy/hero_swim.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

using CS = HeroClimb::ClimbState;
using MS = HeroAnim::MainState;

const char* const kScenes[] = {"1_Hradek", "1_Home",     "2_Bridge", "3_Village",  "4_Basement",
                               "5_Forest", "6_Cave",     "7_Fortress", "8_Walls",  "9_Castle",
                               "10_Cave",  "11_2Towers", "12_Escape", "13_Docks"};

float flat_distance(const nt::Vec3& a, const nt::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// What the pilot saw on the way.
struct Seen {
    bool fought = false, climbedTop = false, stoodOnWall = false, swam = false, threw = false;
    bool hung = false, edgeToEdge = false; // hung at an edge, climbed from it to the next one
    int swings = 0, kicks = 0;
    std::vector<std::string> shots;
};

// Works the controls in the input phase of each frame, as touches would.
class Pilot : public nt::Subsystem {
public:
    Pilot(std::string shots) : shots_(std::move(shots)) {}

    void poll_input(nt::World& w) override {
        ++frame_;
        nt::Object* hero = w.find_with_tag("Player");
        if (!hero || !course_) return;
        auto* anim = hero->get<HeroAnim>();
        auto* climb = hero->get<HeroClimb>();
        auto* swim = hero->get<HeroSwim>();
        if (!anim || !climb || !swim || anim->deady) {
            release_all(w);
            return;
        }
        const nt::Vec3 p = hero->transform().position();
        nt::Vec3 target = goal_;
        const bool aboveWall = p.y > wallTop_ - 0.3f;

        // Fight what stands in the way.
        nt::Object* foe = nearest_enemy(w, p);
        const bool fighting = foe && flat_distance(foe->transform().position(), p) < 9.0f;
        if (fighting) {
            seen.fought = true;
            target = foe->transform().position();
        } else if (!wallDone_) {
            target = nt::Vec3(0, p.y, wallZ_ + 0.5f); // walk into the wall's face
        }
        if (aboveWall && !climb->isClimbing) wallDone_ = true;
        if (aboveWall && p.z > wallZ_ && p.z < wallZ_ + wallDepth_) seen.stoodOnWall = true;
        if (swim->isSwimming) seen.swam = true;
        if (climb->climbState == CS::Top) seen.climbedTop = true;
        if (climb->climbState == CS::Edge) seen.hung = true;
        if (seen.hung && climb->climbState == CS::Climb) seen.edgeToEdge = true;

        const float dist = flat_distance(target, p);
        if (trace_ && frame_ % 30 == 0)
            std::fprintf(stderr, "f%ld pos %.2f %.2f %.2f main %d act %d climb %d swim %d hp %.0f foe %.1f zbran %d\n",
                         frame_, p.x, p.y, p.z, int(anim->mainState), int(anim->actionState), int(climb->climbState),
                         int(swim->isSwimming), anim->zivoty,
                         foe ? flat_distance(foe->transform().position(), p) : -1.0f, int(anim->zbran));
        if (trace_ && frame_ % 30 == 0)
            for (nt::Object* o : w.objects())
                if (auto* hv = o->get<ClassicHitVolume>())
                    std::fprintf(stderr, "  %s active %d hits %d at %.2f %.2f %.2f\n", o->name().c_str(),
                                 int(o->active_in_hierarchy()), hv->hits, o->transform().position().x,
                                 o->transform().position().y, o->transform().position().z);
        bool walk = dist > 0.4f;
        float turn = steer(*hero, target);

        if (fighting) {
            if (!anim->zbran && anim->mainState == MS::Normal && frame_ - lastDraw_ > 120) {
                w.input().tap_button("Weapon");
                lastDraw_ = frame_;
            }
            // A throw ends with the bow drawn: put it away for the sword.
            if (anim->zbran && anim->weaponState == HeroAnim::WeaponState::Bow && frame_ - lastDraw_ > 120 &&
                anim->actionState == HeroAnim::ActionState::None) {
                w.input().tap_button("WeaponLuk");
                lastDraw_ = frame_;
            }
            walk = dist > 1.6f;
            // A shuriken at the first one coming, once past the path's star (so the walk, not
            // the throw, takes it).
            if (!seen.threw && anim->counter > 0 && dist > 2.5f && dist < 7 && std::abs(turn) < 0.2f &&
                anim->pocetShurikenu > 0) {
                w.input().tap_button("weaponShuriken");
                seen.threw = true;
            }
            if (dist < 2.4f && anim->zbran && std::abs(turn) < 0.5f) {
                // One blow every half second: press for a fifth of it; every third a kick.
                const int phase = frame_ % 30;
                const bool kick = (frame_ / 30) % 3 == 1;
                w.input().set_button("Attack", !kick && phase < 6);
                if (kick && phase == 0) {
                    w.input().tap_button("Kick");
                    ++seen.kicks;
                }
                if (phase == 0) ++seen.swings;
            } else {
                w.input().set_button("Attack", false);
            }
            shoot("fight", w, dist < 2.2f && seen.swings > 2 && anim->actionState == HeroAnim::ActionState::Attack_L2);
        } else {
            w.input().set_button("Attack", false);
            if (anim->zbran && anim->mainState == MS::Combat && anim->actionState == HeroAnim::ActionState::None &&
                frame_ - lastDraw_ > 120) {
                w.input().tap_button("Weapon"); // holster to climb
                lastDraw_ = frame_;
            }
        }

        // The wall: ask to climb at its foot, hold the climb input at the edge to pull up.
        bool climbHeld = false;
        if (!fighting && !wallDone_ && !anim->zbran) {
            const bool atFoot = !climb->isClimbing && p.z > wallZ_ - 0.6f && p.z < wallZ_ && p.y < wallTop_ - 1.0f;
            if (atFoot) {
                walk = false;
                turn = steer(*hero, nt::Vec3(p.x, p.y, wallZ_ + 5));
                if (std::abs(turn) < 0.1f && frame_ - lastClimb_ > 40) {
                    w.input().tap_button("Climb");
                    lastClimb_ = frame_;
                }
            }
            if (climb->isClimbing) {
                walk = false;
                turn = 0;
                if (climb->climbState == CS::Prepare) ++prepareFrames_;
                shoot("climb", w, prepareFrames_ == 25);
                shoot("climb-top", w, climb->climbState == CS::Top && p.y > wallTop_ - 1.2f);
                if (climb->climbState == CS::Edge && frame_ - lastClimb_ > 30) {
                    w.input().set_button("Climb", true);
                    lastClimb_ = frame_;
                }
                climbHeld = climb->climbState == CS::Prepare || climb->climbState == CS::Edge;
            }
        }
        if (!climbHeld && !(frame_ - lastClimb_ <= 1)) w.input().set_button("Climb", false);
        if (climbHeld) w.input().set_button("Climb", true);

        if (trace_ && frame_ % 30 == 0)
            std::fprintf(stderr, "  cross %d/%d ", int(anim->CrosHair && anim->CrosHair->active_in_hierarchy()),
                         int(anim->CrosHair && anim->CrosHair->active_self())),
            std::fprintf(stderr, "  turn %.3f walk %d climbHeld %d isClimbing %d pullUp %d reset %d lastClimb %ld fwd %.2f %.2f\n", turn, int(walk), int(climb->isClimbing), int(climb->isPullUp), int(climb->reset),
                         int(climbHeld), lastClimb_, hero->transform().forward().x, hero->transform().forward().z);
        swimFrames_ = anim->mainState == MS::Swimming ? swimFrames_ + 1 : 0;
        shoot("swim", w, swimFrames_ == 70);
        if (flat_distance(goal_, p) < 5) shoot("goal", w, true);

        // Move with the on-screen forward arrow (it also swims), turn with the look pad.
        w.input().set_button("Up", walk && std::abs(turn) < 0.8f);
        w.input().set_axis("HorizontalFreeLook", turn);
    }

    void set_course(const nt::Vec3& goal, float wallZ, float wallTop, float wallDepth) {
        goal_ = goal;
        wallZ_ = wallZ;
        wallTop_ = wallTop;
        wallDepth_ = wallDepth;
        course_ = true;
        wallDone_ = false;
        prepareFrames_ = swimFrames_ = 0;
        lastDraw_ = lastClimb_ = -1000;
        seen = Seen{};
    }

    Seen seen;

private:
    static nt::Object* nearest_enemy(nt::World& w, const nt::Vec3& p) {
        nt::Object* best = nullptr;
        float bestD = 1e9f;
        for (nt::Object* o : w.objects()) {
            auto* e = o->get<ExampleGotHitComponent>();
            if (!e || e->dead || !o->active_in_hierarchy()) continue;
            const float d = flat_distance(o->transform().position(), p);
            if (d < bestD) { bestD = d; best = o; }
        }
        return best;
    }

    // Look-pad value that turns the hero toward the target (positive turns right).
    static float steer(nt::Object& hero, const nt::Vec3& target) {
        const nt::Vec3 f = hero.transform().forward();
        const nt::Vec3 to = target - hero.transform().position();
        if (std::hypot(to.x, to.z) < 1e-3f) return 0;
        const float err = std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z); // radians, left positive
        return std::clamp(-err * 1.5f, -1.0f, 1.0f);
    }

    void shoot(const char* what, nt::World& w, bool now) {
        if (shots_.empty() || !now) return;
        const std::string name(what);
        if (std::find(seen.shots.begin(), seen.shots.end(), name) != seen.shots.end()) return;
        if (auto* r = w.subsystem<nt::RenderSystem>()) {
            r->save_screenshot(shots_ + "/classic-" + name + ".png");
            seen.shots.push_back(name);
        }
    }

    void release_all(nt::World& w) {
        for (const char* c : {"Up", "Attack", "Climb"}) w.input().set_button(c, false);
        w.input().set_axis("HorizontalFreeLook", 0);
    }

    std::string shots_;
    bool trace_ = std::getenv("NT_CLASSIC_TRACE") != nullptr;
    long frame_ = 0, lastDraw_ = -1000, lastClimb_ = -1000;
    nt::Vec3 goal_{0.0f};
    float wallZ_ = 0, wallTop_ = 0, wallDepth_ = 3;
    bool wallDone_ = false, course_ = false;
    int prepareFrames_ = 0, swimFrames_ = 0;
};

// The game as the executable sets it up, with the pilot at the controls.
class ClassicGame {
public:
    ClassicGame() {
        const char* shots = std::getenv("NT_CLASSIC_SHOTS");
        const bool windowed = shots && *shots;
        nt::WorldConfig config = nt::testkit::quiet_config();
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.headless = !windowed;
        session_ = std::make_unique<nt::Session>(config, nt::app::register_all_components);
        nt::app::Options options;
        options.headless = !windowed;
        options.window_width = 960;
        options.window_height = 540;
        std::string error;
        EXPECT_TRUE(nt::app::add_subsystems(world(), options, session_->registry(), error)) << error;
        pilot = &world().add_subsystem<Pilot>(windowed ? std::string(shots) : std::string());
        scenes = &world().add_subsystem<nt::SceneManager>(world(), session_->content());
    }
    nt::World& world() { return session_->world(); }

    // Shows the pilot the course of the scene just loaded; false when it has none.
    bool read_course() {
        nt::Object* goal = nullptr;
        nt::Object* wall = nullptr;
        nt::Object* top = nullptr;
        water = ledge = false;
        enemies.clear();
        for (nt::Object* o : world().objects()) {
            if (o->name() == "EndGame") goal = o;
            if (o->name() == "ClimbWall") wall = o;
            if (o->name() == "climbObjectTop") top = o;
            if (o->name() == "climbObject") ledge = true;
            if (o->name() == "WaterTrigger") water = true;
            if (auto* e = o->get<ExampleGotHitComponent>()) enemies.emplace_back(o->path(), e);
        }
        if (!goal || !wall || !top) return false;
        pilot->set_course(goal->transform().position(), wall->transform().position().z, top->transform().position().y,
                          3.0f);
        return true;
    }

    Pilot* pilot = nullptr;
    nt::SceneManager* scenes = nullptr;
    bool water = false, ledge = false;
    std::vector<std::pair<std::string, nt::CompRef<ExampleGotHitComponent>>> enemies; // dead bodies are removed

private:
    std::unique_ptr<nt::Session> session_;
};

class ClassicRun : public ::testing::TestWithParam<int> {};

TEST_P(ClassicRun, FightsClimbsSwimsAndReachesTheGoal) {
    const std::string scene = kScenes[GetParam()];
    ClassicGame game;
    nt::World& w = game.world();
    ASSERT_TRUE(game.scenes->load_now(scene)) << scene;
    nt::testkit::run_frames(w, 1);
    ASSERT_TRUE(game.read_course());
    ASSERT_FALSE(game.enemies.empty()) << "something to fight";
    Pilot& pilot = *game.pilot;
    const bool water = game.water;
    const auto& enemies = game.enemies;

    nt::Object* hero = w.find_with_tag("Player");
    ASSERT_TRUE(hero);
    HeroAnim* anim = hero->get<HeroAnim>();
    ASSERT_TRUE(anim);
    for (int i = 0; i < 60 * 150 && !anim->deady; ++i) nt::testkit::run_frames(w, 1);

    const nt::Vec3 p = hero->transform().position();
    EXPECT_TRUE(anim->deady) << "the mission ended; the hero stopped at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_FALSE(anim->dead);
    EXPECT_EQ(anim->counter, 3) << "stars";
    ASSERT_TRUE(anim->starText);
    EXPECT_EQ(anim->starText->text, "3") << "the display counts the stars";
    EXPECT_TRUE(pilot.seen.fought);
    for (const auto& [path, e] : enemies) EXPECT_TRUE(!e || e->dead) << path << " still stands";
    EXPECT_TRUE(pilot.seen.climbedTop) << "pulled up over the wall's top";
    EXPECT_TRUE(pilot.seen.stoodOnWall);
    EXPECT_EQ(pilot.seen.edgeToEdge, game.ledge) << "climbed from the halfway ledge to the top edge";
    EXPECT_EQ(pilot.seen.swam, water) << "swam the pool";
    EXPECT_GT(anim->celkemSipy, 0) << "picked up the quivers";
    EXPECT_TRUE(pilot.seen.threw);
    int kicked = 0;
    for (nt::Object* o : w.objects())
        if (auto* v = o->get<ClassicHitVolume>(); v && o->name() == "KickHit") kicked += v->hits;
    EXPECT_GT(pilot.seen.kicks, 0);
    EXPECT_GT(kicked, 0) << "a kick landed";
    EXPECT_EQ(anim->pocetShurikenu, 4) << "picked up five shurikens and threw one";
    for (const std::string& line : w.log().recent())
        for (const char* problem : {"unknown component", "no such field", "missing template", "wrong type",
                                    "does not exist"})
            EXPECT_EQ(line.find(problem), std::string::npos) << line;
    const std::string prefix = scene.substr(0, scene.find('_'));
    EXPECT_EQ(w.store().get_int(prefix, -1), 3) << "best stars of mission " << prefix;
}

// The whole campaign as a player reaches it: the menu's CLASSIC button, every level to its goal,
// the result panel's NEXT button, and after "13_Docks" the menu again.
TEST(ScenarioClassic, FromTheMenuThroughEveryLevelAndBackToTheMenu) {
    ClassicGame game;
    nt::World& w = game.world();
    ASSERT_TRUE(game.scenes->load_now("mainMenu"));
    nt::testkit::run_frames(w, 5);
    w.input().pending_clicks().push_back("classic");
    auto wait_for_scene = [&](const std::string& name) {
        for (int i = 0; i < 600 && w.scene_name() != name; ++i) nt::testkit::run_frames(w, 1);
        return w.scene_name() == name;
    };
    for (const char* scene : kScenes) {
        ASSERT_TRUE(wait_for_scene(scene)) << "reached " << scene << "; in " << w.scene_name();
        nt::testkit::run_frames(w, 1);
        ASSERT_TRUE(game.read_course()) << scene;
        nt::Object* hero = w.find_with_tag("Player");
        ASSERT_TRUE(hero);
        HeroAnim* anim = hero->get<HeroAnim>();
        ASSERT_TRUE(anim);
        for (int i = 0; i < 60 * 150 && !anim->deady; ++i) nt::testkit::run_frames(w, 1);
        ASSERT_TRUE(anim->deady && !anim->dead) << scene << " finished";
        EXPECT_EQ(anim->counter, 3) << scene;
        nt::testkit::run_frames(w, 150); // the result panel stays up; time stops
        w.input().pending_clicks().push_back("NextLevel");
        nt::testkit::run_frames(w, 1);
    }
    EXPECT_TRUE(wait_for_scene("mainMenu")) << "after the docks the list leads back to the menu; in " << w.scene_name();
    for (int n = 1; n <= 13; ++n) EXPECT_EQ(w.store().get_int(std::to_string(n), -1), 3) << "stars of mission " << n;
}

INSTANTIATE_TEST_SUITE_P(, ClassicRun, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

} // namespace
} // namespace game
