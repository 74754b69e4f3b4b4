// Foot placement: the feet reach uneven ground only when it is uneven enough, the hero stands
// in a locomotion tree, and the placement is switched on.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;

struct Case {
    const char* what;
    float slope;       // degrees the ground under him rises towards his right
    bool dance;        // in a dance (no "MoveTree" tag)
    bool placement;    // useIdleFeetPlacement
    bool placed;
};

TEST(HeroFeet, PlacedOnlyOnGroundUnevenByMoreThanFiveCentimetresInALocomotionTree) {
    // the feet stand 0.44 apart: 12 degrees lift one 0.094 above the other, 5 degrees 0.039
    for (const Case c : {Case{"a slope", 12, false, true, true},
                         Case{"level ground", 0, false, true, false},
                         Case{"a slope of 5 degrees", 5, false, true, false},
                         Case{"dancing", 12, true, true, false},
                         Case{"switched off", 12, false, false, false}}) {
        HeroWorldOptions o;
        o.hero_position = {0, 0.6f, 0};
        o.extra_objects.push_back({{"name", "Slope"},
                                   {"position", {0, -0.2, 0}},
                                   {"rotation", {0, 0, c.slope}},
                                   {"scale", {6, 1, 6}},
                                   {"components", nlohmann::json::array({{{"type", "CollisionBox"}}})}});
        HeroWorld w(o);
        w.hero->useIdleFeetPlacement = c.placement;
        w.run(40);
        if (c.dance) {
            w.script = [](nt::InputState& in, long long) { in.set_key(nt::Key::H, true); };
            w.run(1);
            w.script = [](nt::InputState& in, long long) { in.set_key(nt::Key::H, false); };
            w.run(20);
        }
        w.hero->FeetPlacementIK();
        const float weight = w.animator->ik_position_weight(nt::IkGoal::RightFoot);
        EXPECT_EQ(weight > 0, c.placed) << c.what;
        EXPECT_EQ(w.animator->ik_position_weight(nt::IkGoal::LeftFoot), weight) << c.what;
        if (c.placed) {
            const float rise = w.animator->ik_position(nt::IkGoal::RightFoot).y - w.animator->ik_position(nt::IkGoal::LeftFoot).y;
            EXPECT_NEAR(rise, 2 / 4.5f * std::tan(glm::radians(c.slope)), 0.01f) << c.what;
        }
        if (!c.placement) EXPECT_EQ(w.animator->layer_weight(1), 0.0f) << c.what;
    }
}

} // namespace
} // namespace game
