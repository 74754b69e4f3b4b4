// A mission played from its start to the result panel by the autopilot, in a headless game
// world built like the executable's (fixed 60 Hz steps). The mission is the number in
// NT_MISSION; the run passes when the result panel shows three stars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/replay.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/mission_catalogue.h"
#include "tests/missions/mission_autopilot.h"

namespace game::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Caps the run at 150 * 60 = 9000 steps. A run that neither finishes nor dies falls out of the
// loop, and the panel assertion then fails it.
constexpr int kMaxSeconds = 150; // of game time

// Linear search by full path; the first match wins, and nullptr means no object has that path.
nt::Object* at_path(nt::World& w, const std::string& path) {
    for (nt::Object* o : w.objects())
        if (o->path() == path) return o;
    return nullptr;
}

// A missing object counts as not shown, so this can be polled on every step. The object must also
// be active through its whole parent chain.
bool shown(nt::World& w, const std::string& path) {
    nt::Object* o = at_path(w, path);
    return o && o->active_in_hierarchy();
}

TEST(MissionRun, ReachesTheResultPanelWithThreeStars) {
    const char* env = std::getenv("NT_MISSION");
    ASSERT_NE(env, nullptr) << "NT_MISSION names the mission";
    // atoi turns text that is not a number into 0, which is then looked up like any other mission
    // number.
    const int mission = std::atoi(env);
    const std::string scene(world_scene_of(mission));
    ASSERT_FALSE(scene.empty() || scene == "mainMenu") << "no world for mission " << mission;

    nt::WorldConfig config;
    config.headless = true;
    config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
    config.log_to_stderr = false;
    auto session = std::make_unique<nt::Session>(config, nt::app::register_all_components);
    nt::World& w = session->world();
    // The reference is kept because the failure text below reads the pilot's progress after the
    // loop.
    auto& pilot = w.add_subsystem<MissionAutopilot>(mission);
    // NT_MISSION_RECORD=FILE writes the autopilot's input as a replay (to watch the run in the game).
    if (const char* record = std::getenv("NT_MISSION_RECORD")) w.add_subsystem<nt::ReplayRecorder>(record);
    nt::app::Options options;
    options.headless = true;
    options.scene = scene;
    options.level = mission;
    std::string error;
    ASSERT_TRUE(nt::app::add_subsystems(w, options, session->registry(), error)) << error;
    auto& scenes = w.add_subsystem<nt::SceneManager>(w, session->content());
    std::string note;
    nt::app::prepare_store(w, options, note);
    // Loaded last, once the subsystems and the prepared store are in place.
    ASSERT_TRUE(scenes.load_now(scene));

    int frame = 0;
    // A break leaves frame at the index of the step that ended the run; without one it ends at
    // 9000, reported as 150 s.
    for (; frame < kMaxSeconds * 60; ++frame) {
        w.step(kFrame);
        if (shown(w, "gui/MissionComplete")) break;
        if (nt::Object* hero = w.find_with_tag("Player"))
            if (auto* h = hero->get<HeroCtrl>(); h && h->hero_dead()) break;
    }
    // Looked up afresh, as the loop's pointer lived for one step only. Both asserts stop the test
    // before a null is dereferenced.
    nt::Object* hero = w.find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    auto* h = hero->get<HeroCtrl>();
    ASSERT_NE(h, nullptr);
    const nt::Vec3 p = hero->transform().position();
    // Built before the checks so they all report the same state. The integer division drops part
    // seconds: frame 5399 reads as 89 s.
    const std::string where = "mission " + std::to_string(mission) + " after " + std::to_string(frame / 60) +
                              " s: " + pilot.doing() + " (route point " + std::to_string(pilot.route_point()) + " of " +
                              std::to_string(pilot.route_size()) + "), hero at " + std::to_string(p.x) + " " +
                              std::to_string(p.y) + " " + std::to_string(p.z) + ", health " +
                              std::to_string(h->zivoty) + ", stars " + std::to_string(h->stars_collected());
    // Death is checked ahead of the panel, so a dead hero is reported as such and not as a missing
    // panel.
    ASSERT_FALSE(h->hero_dead()) << where;
    ASSERT_TRUE(shown(w, "gui/MissionComplete")) << where;
    // EXPECT carries on after a failure, so one run names every star that is missing.
    for (const char* star : {"Star1", "Star2", "Star3"})
        EXPECT_TRUE(shown(w, std::string("gui/MissionComplete/Window/") + star)) << star << "; " << where;
    // The star count is stored under the bare mission number: mission 4 must have 3 under "4".
    EXPECT_EQ(w.store().get_int(std::to_string(mission)), 3) << where;
    // Finishing mission 4 must leave at least 5 here; a higher value passes too.
    EXPECT_GE(w.store().get_int("maxlevel"), mission + 1);
    std::printf("mission %d: three stars in %.1f s of game time\n", mission, frame / 60.0f);
}

} // namespace
} // namespace game::testing
