// The trampoline throws the hero who lands on it, and is ready again after its reset time.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/script_trampoline.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

nlohmann::json trampoline(float launch) {
    return {{"name", "Trampoline"},
            {"position", {0, 0, 0}},
            {"components",
             nlohmann::json::array({{{"type", "CollisionBox"}, {"size", {2, 0.6, 2}}, {"trigger", true}, {"center", {0, 0.3, 0}}},
                                    {{"type", "TrampActivator"}, {"TimeToReset", 0.5}, {"LaunchSpeed", launch}}})}};
}

struct Case {
    float launch;
    float min_rise, max_rise; // highest the hero gets after landing on the mat
};

TEST(LevelTrampoline, ThrowsTheHeroWhoLandsOnItAndReadiesAgain) {
    for (const Case& c : {Case{12, 4.5f, 9}, Case{0, -1, 0.6f}}) {
        SCOPED_TRACE(c.launch);
        testing::HeroWorldOptions o;
        o.hero_position = nt::Vec3(0, 2, 0);
        o.extra_objects.push_back(trampoline(c.launch));
        testing::HeroWorld w(o);
        auto* t = w.find("Trampoline")->get<TrampActivator>();
        ASSERT_NE(t, nullptr);
        ASSERT_GT(w.run_until([&] { return t->collide; }, 120), 0);
        float top = w.position().y;
        bool reset = false;
        for (int i = 0; i < 150; ++i) {
            w.run(1);
            top = std::max(top, w.position().y);
            reset = reset || !t->collide;
        }
        EXPECT_GE(top, c.min_rise);
        EXPECT_LE(top, c.max_rise);
        EXPECT_TRUE(reset);
    }
}

} // namespace
} // namespace game
