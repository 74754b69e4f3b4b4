// Falling out of the level: below the kill height the hero dies in a mission and stops
// falling; in the gym it is put back where it started.
#include <gtest/gtest.h>

#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;

struct FallOut {
    const char* scene;
    bool dies;
};

class HeroFallOut : public ::testing::TestWithParam<FallOut> {};

TEST_P(HeroFallOut, BelowTheKillHeight) {
    const FallOut& c = GetParam();
    HeroWorldOptions o;
    o.hero_position = {0, 0.05f, 0};
    o.before_start = [&](HeroWorld& w) {
        w.world.set_current_scene(1, c.scene);
        w.world.set_kill_height(-15);
    };
    HeroWorld w(o);
    ASSERT_TRUE(w.hero);
    w.run(30);
    const nt::Vec3 start = w.position();
    // Off the edge of the world: the ground is gone under it.
    w.hero->transform().set_position({300, 0, 300});
    const int frames = w.run_until([&] { return w.hero->dead || w.position().y < -40 ||
                                                (w.position().y > -1 && w.position().x < 1); }, 300);
    ASSERT_LT(frames, 300) << "still falling at " << w.position().y;
    if (c.dies) {
        EXPECT_TRUE(w.hero->dead);
        EXPECT_EQ(w.hero->zivoty, 0);
        const float y = w.position().y;
        w.run(60);
        EXPECT_NEAR(w.position().y, y, 0.01f) << "a dead hero stops falling";
        EXPECT_TRUE(w.world.log().contains("_Ninja fell out of the level"));
    } else {
        EXPECT_FALSE(w.hero->dead);
        EXPECT_NEAR(w.position().x, start.x, 0.01f);
        EXPECT_NEAR(w.position().y, start.y, 0.1f);
        w.run(60);
        EXPECT_GT(w.position().y, -1.0f) << "stands on the floor again";
        EXPECT_NEAR(w.body->velocity().y, 0.0f, 0.5f);
    }
    EXPECT_TRUE(w.hero->object().alive());
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeroFallOut,
                         ::testing::Values(FallOut{"1_les", true}, FallOut{"gym", false}),
                         [](const auto& info) { return std::string(info.param.dies ? "Mission" : "Gym"); });

} // namespace
} // namespace game
