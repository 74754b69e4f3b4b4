// The route actions on the gym's hazards corner, driven through the player's controls as in a
// mission: the hero walks a short route from the gym's spawn and runs the action named on its
// last points; the test then looks at what the action was for (the lever pulled and the statue
// moved aside, the gate risen, the cutscene played and the gameplay camera back, the trap down
// on its dummy, the barrel blown up beside the other; by the spawn, the push box standing on its
// spot and the named star shot down). The leap is tried off the mission-loop corner's ledge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "game/combat/training_dummy.h"
#include "game/hero/hero_ctrl.h"
#include "game/level/script_cutscene.h"
#include "game/level/script_lever.h"
#include "game/level/script_switches.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {
namespace {

constexpr float kReached = 1.0f;
constexpr float kCorner = 58; // the corner's place in the gym (z)
const nt::Vec3 kLoopCorner{-56, 0, 0}; // the mission-loop corner's

// Walks `route` (corner coordinates) and runs the actions on its points, with the corner as the
// mission's root.
class CornerPilot : public nt::Subsystem {
public:
    CornerPilot(std::vector<RouteStep> route, std::string corner) : route_(std::move(route)), corner_(std::move(corner)) {}
    void poll_input(nt::World& w) override {
        ++frame_;
        declare_controls(w);
        nt::Object* hero = w.find_with_tag("Player");
        nt::Object* corner = w.find_by_name(corner_);
        HeroCtrl* ctrl = hero ? hero->get<HeroCtrl>() : nullptr;
        if (!ctrl || !corner || next_ >= route_.size()) {
            release_all(w);
            return;
        }
        const RouteStep& step = route_[next_];
        const nt::Vec3 here = hero->transform().position();
        // The spot a push has just filled with the box counts from further off, as in the missions.
        const bool pushed_onto = next_ > 0 && route_[next_ - 1].action == "push" && step.action.empty();
        if (started_ < 0 && flat_distance(here, step.at) > (pushed_onto ? 1.6f : kReached)) {
            doing = "walking to point " + std::to_string(next_) + ", at " + std::to_string(here.x) + " " +
                    std::to_string(here.z);
            steer(w, *hero, step.at, 1.0f);
            return;
        }
        if (step.action.empty()) {
            ++next_;
            return;
        }
        if (started_ < 0) started_ = frame_, phase_ = 0, held_ = nt::ObjRef();
        ActionFrame f{w, *hero, *ctrl, *corner, step, next_ + 1 < route_.size() ? &route_[next_ + 1] : nullptr,
                      frame_, started_, phase_, held_, doing, false};
        if (find_action(step.action)(f) == ActionState::Done) ++next_, started_ = -1;
    }
    bool finished() const { return next_ >= route_.size(); }
    std::string doing = "starting";

private:
    std::vector<RouteStep> route_;
    std::string corner_;
    std::size_t next_ = 0;
    long long frame_ = 0, started_ = -1;
    int phase_ = 0;
    nt::ObjRef held_;
};

struct CornerRun {
    std::unique_ptr<nt::Session> session;
    CornerPilot* pilot = nullptr;
    int frames = 0;

    // The route in the corner's coordinates; the corner is the mission's root.
    explicit CornerRun(std::vector<RouteStep> route, int max_seconds = 40, int arrows = 0,
                       const std::string& corner = "HazardsCorner") {
        const nt::Vec3 offset = corner == "HazardsCorner" ? nt::Vec3(0, 0, kCorner) : kLoopCorner;
        for (RouteStep& s : route) s.at += offset;
        nt::WorldConfig config;
        config.headless = true;
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.log_to_stderr = false;
        session = std::make_unique<nt::Session>(config, nt::app::register_all_components);
        nt::World& w = session->world();
        pilot = &w.add_subsystem<CornerPilot>(std::move(route), corner);
        nt::app::Options options;
        options.headless = true;
        options.scene = "gym";
        std::string error;
        EXPECT_TRUE(nt::app::add_subsystems(w, options, session->registry(), error)) << error;
        auto& scenes = w.add_subsystem<nt::SceneManager>(w, session->content());
        std::string note;
        nt::app::prepare_store(w, options, note);
        if (arrows) w.store().set_int("arrows", arrows);
        EXPECT_TRUE(scenes.load_now("gym"));
        for (; frames < max_seconds * 60 && !pilot->finished(); ++frames) w.step(1.0f / 60);
    }
    nt::World& world() { return session->world(); }
    nt::Object* at(const std::string& path) {
        for (nt::Object* o : world().objects())
            if (o->path() == path) return o;
        return nullptr;
    }
};

// From the gym's spawn up the west side into the corner, clear of its cutscene volume.
std::vector<RouteStep> into_the_corner() {
    return {{{-22, 0, -78}, ""}, {{-22, 0, -24}, ""}, {{10, 0, -20}, ""}, {{10, 0, -14}, ""}};
}

TEST(MissionActions, UsePullsTheLeverWithTheKeyAndWaitsForTheStatue) {
    std::vector<RouteStep> route = into_the_corner();
    route.push_back({{14, 0, -10}, "use"});
    CornerRun run(route);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* lever = run.at("HazardsCorner/Lever");
    ASSERT_NE(lever, nullptr);
    EXPECT_TRUE(lever->get<LeverLogic>()->finish);
    nt::Object* statue = run.at("HazardsCorner/Statue");
    ASSERT_NE(statue, nullptr);
    EXPECT_GT(statue->transform().position().x, 17 + 2.0f) << "the statue stands aside when the action ends";
}

TEST(MissionActions, UseWorksBothSwitchesAndWaitsForTheGate) {
    std::vector<RouteStep> route = into_the_corner();
    route.push_back({{20.3f, 0, -7.2f}, "use"});
    route.push_back({{23.7f, 0, -7.2f}, "use"});
    CornerRun run(route);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* gate = run.at("HazardsCorner/SwitchGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->get<skriptNaPaky>()->pocetPak, 2);
    nt::Object* bars = run.at("HazardsCorner/SwitchGate/GateBars");
    ASSERT_NE(bars, nullptr);
    EXPECT_GT(bars->transform().position().y, 3.5f) << "raised when the action ends";
}

TEST(MissionActions, CutsceneWalksInLetsItPlayAndGoesOnWithTheCameraBack) {
    std::vector<RouteStep> route = {{{-22, 0, -78}, ""}, {{-22, 0, -24}, ""}, {{0, 0, -20}, "cutscene"},
                                    {{0, 0, -8}, ""}};
    CornerRun run(route);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* start = run.at("HazardsCorner/CutsceneStart");
    EXPECT_TRUE(start == nullptr || start->get<CinematicCameraScript>()->LaunchBool) << "it played (and went)";
    nt::Object* main = run.world().find_with_tag("MainCamera");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->active_in_hierarchy());
    nt::Object* cam = run.at("HazardsCorner/CutsceneStart/CutsceneRig/CutsceneCamera");
    EXPECT_TRUE(cam == nullptr || !cam->active_in_hierarchy()) << "the cutscene camera is off again";
    nt::Object* hero = run.world().find_with_tag("Player");
    EXPECT_GT(hero->transform().position().z, kCorner - 9.5f) << "walked on after it";
}

// From the spawn up the west side to 8 m short of the trap's and the barrel's row.
TEST(MissionActions, ShootCutsTheTrapDownOntoItsDummyAndBlowsUpTheBarrelBesideTheOther) {
    const struct {
        const char* target;
        float x;
        const char* dummy;
        const char* gone; // what is no longer there once it went off
    } cases[] = {{"HangingTrap", -13, "HazardsCorner/TrapDummy", "HazardsCorner/HangingTrap"},
                 {"Barrel", -4, "HazardsCorner/BarrelDummy", "HazardsCorner/Barrel"}};
    for (const auto& c : cases) {
        std::vector<RouteStep> route = {{{-22, 0, -78}, ""}, {{-22, 0, -30}, ""},
                                        {{c.x, 0, -18}, std::string("shoot ") + c.target}, {{c.x, 0, -18}, "wait"}};
        CornerRun run(route, 40, 10);
        ASSERT_TRUE(run.pilot->finished()) << c.target << ": " << run.pilot->doing;
        EXPECT_EQ(run.at(c.gone), nullptr) << c.target << " went off (the cut trap takes the name SwitchDone)";
        nt::Object* dummy = run.at(c.dummy);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->get<TrainingDummy>()->hits_taken(), 1) << c.target << " struck the dummy by it, at "
                                                                << dummy->transform().position().x << " "
                                                                << dummy->transform().position().z;
        nt::Object* hero = run.world().find_with_tag("Player");
        EXPECT_NE(hero->get<HeroCtrl>()->weaponState, HeroCtrl::WeaponState::Bow) << "the bow put away";
        EXPECT_EQ(hero->get<HeroCtrl>()->zivoty, 100) << "from where he shot it could not reach him";
    }
    // Named, but nothing of the name near the point: the action holds the route there.
    CornerRun none({{{-22, 0, -78}, "shoot Barrel"}}, 4, 10);
    EXPECT_FALSE(none.pilot->finished());
    EXPECT_EQ(none.pilot->doing, "shoot: no Barrel within 30 m of the point");
}

// Up the ramp onto the ledge, off it by the arrow, onto the hay.
TEST(MissionActions, LeapRunsOffTheLedgeByItsArrowAndLandsOnHisFeetBelow) {
    std::vector<RouteStep> route = {{{0, 0, -20}, ""}, {{4, 0, 5}, ""},  {{4, 0, 30}, ""},
                                    {{-4, 0, 30}, ""}, {{-4, 0, 17}, "leap"}};
    CornerRun run(route, 40, 0, "MissionLoopCorner");
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* hero = run.world().find_with_tag("Player");
    const nt::Vec3 p = hero->transform().position();
    // The route ends with the leap: where it left him is where the jump took him.
    EXPECT_LT(p.y, 0.5f) << "down off the 3 m ledge";
    EXPECT_LT(p.z, 9.5f) << "beyond its edge (z 10), toward the hay";
    EXPECT_NEAR(p.x, kLoopCorner.x - 4, 1.0f) << "straight out the way the arrow points";
    EXPECT_NE(hero->get<HeroCtrl>()->baseState, HeroCtrl::BaseState::PhysX);
}

// The gym's push box (-6, -10) and the combat corner's stars, near the spawn, in corner coordinates.
constexpr float kGym = -kCorner;

TEST(MissionActions, PushTakesTheBoxOntoTheNextPointAndLetsGo) {
    // The spot is where the box must go; the last point, beside it, only lets the walk end.
    std::vector<RouteStep> route = {{{-4, 0, kGym - 14}, ""}, {{-6, 0, kGym - 13}, "push"}, {{-6.5f, 0, kGym - 6}, ""},
                                    {{-9, 0, kGym - 7.5f}, ""}};
    CornerRun run(route);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* box = run.at("PushBox");
    ASSERT_NE(box, nullptr) << "let go: the box stands on its own again";
    const nt::Vec3 p = box->transform().position();
    EXPECT_LT(flat_distance(p, {-6.5f, 0, -6}), 0.35f) << p.x << " " << p.z;
    EXPECT_NEAR(p.y, 0.6f, 0.05f);
    nt::Object* hero = run.world().find_with_tag("Player");
    EXPECT_FALSE(hero->get<HeroCtrl>()->PushObjectBool);
}

TEST(MissionActions, BowShootsTheNamedStarDownAndPutsTheBowAway) {
    std::vector<RouteStep> route = {{{0, 0, kGym - 18}, "bow HVEZDA_1"}};
    CornerRun run(route, 40, 5);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    EXPECT_EQ(run.at("CombatCorner/HVEZDA_1"), nullptr) << "shot down";
    EXPECT_NE(run.at("CombatCorner/HVEZDA_2"), nullptr) << "only the one named";
    HeroCtrl* c = run.world().find_with_tag("Player")->get<HeroCtrl>();
    EXPECT_EQ(c->stars_collected(), 1);
    EXPECT_LT(c->arrows_total(), 5);
    EXPECT_NE(c->weaponState, HeroCtrl::WeaponState::Bow) << "the bow is put away";
}

TEST(MissionActions, BowWithoutArrowsGivesUpAtOnce) {
    std::vector<RouteStep> route = {{{0, 0, kGym - 18}, "bow HVEZDA_1"}};
    CornerRun run(route, 20);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    EXPECT_NE(run.at("CombatCorner/HVEZDA_1"), nullptr);
    EXPECT_LT(run.frames, 20 * 60) << "it did not stand there drawing an empty bow";
}

// The gym's pool (x -24..-16, z -4..4, its surface 0.4 under the ground) and its beam (x 8, z -21..-11),
// in gym coordinates: the runner moves every point into the corner, so take it back out.
RouteStep gym(float x, float y, float z, std::string action = "") { return {{x, y, z - kCorner}, std::move(action)}; }

TEST(MissionActions, SwimWadesInCrossesThePoolAndClimbsOutOverItsFarWall) {
    CornerRun run({gym(-14, 0, -1, "swim"), gym(-27, 0, 0)});
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* hero = run.world().find_with_tag("Player");
    const nt::Vec3 p = hero->transform().position();
    EXPECT_LT(p.x, -24.0f) << "beyond the west wall";
    EXPECT_NEAR(p.y, 0.0f, 0.1f) << "up on the bank, not in the water";
    EXPECT_EQ(hero->get<HeroCtrl>()->baseState, HeroCtrl::BaseState::Base);
    EXPECT_EQ(hero->get<HeroCtrl>()->water_height(), 0.0f);
}

TEST(MissionActions, BeamWalksTheGymBeamFromEndToEndOnIt) {
    CornerRun run({gym(8, 0.3f, -21, "beam"), gym(8, 0.3f, -11)});
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    const nt::Vec3 p = run.world().find_with_tag("Player")->transform().position();
    EXPECT_GT(p.z, -11.5f) << "at the far end";
    EXPECT_NEAR(p.x, 8.0f, 0.3f) << "still over the beam";
    EXPECT_GT(p.y, 0.2f) << "standing on it, not beside it";
}

TEST(MissionActions, BeamBesideTheBeamNeverCountsAsWalked) {
    // A line beside the beam, on the ground: no balancing, so the action holds.
    CornerRun run({gym(5, 0, -21, "beam"), gym(5, 0, -15)}, 30);
    EXPECT_FALSE(run.pilot->finished());
    EXPECT_NE(run.pilot->doing.find("without balancing"), std::string::npos)
        << run.pilot->doing << " at " << run.world().find_with_tag("Player")->transform().position().x << " "
        << run.world().find_with_tag("Player")->transform().position().z;
}

// The climbing area's tower (x 13..19, z 13..15, 6 high): a ledge at 3 on its face (z 13), an ivy
// area and the top ledge across its whole front.
TEST(MissionActions, ClimbGoesUpTheTowersLedgesAndOverItsTop) {
    CornerRun run({gym(14, 0, 8), gym(15, 0, 11.5f, "climb"), gym(15.5f, 6, 14)});
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* hero = run.world().find_with_tag("Player");
    const nt::Vec3 p = hero->transform().position();
    EXPECT_NEAR(p.y, 6.0f, 0.1f) << "standing on the top";
    EXPECT_GT(p.z, 13.2f);
    EXPECT_EQ(hero->get<HeroCtrl>()->baseState, HeroCtrl::BaseState::Base);
}

TEST(MissionActions, ClimbDownGoesFromTheTopOntoItsLedgesAndDown) {
    CornerRun run({gym(14, 0, 8), gym(15, 0, 11.5f, "climb"), gym(15.5f, 6, 14), gym(15, 6, 13.9f, "climb_down"),
                   gym(15, 0, 10)}, 60);
    ASSERT_TRUE(run.pilot->finished()) << run.pilot->doing;
    nt::Object* hero = run.world().find_with_tag("Player");
    const nt::Vec3 p = hero->transform().position();
    EXPECT_NEAR(p.y, 0.0f, 0.1f) << "down on the ground";
    EXPECT_LT(p.z, 13.0f) << "in front of the face";
    EXPECT_GT(hero->get<HeroCtrl>()->zivoty, 95) << "climbed down, not dropped from the top";
}

} // namespace
} // namespace game::testing
