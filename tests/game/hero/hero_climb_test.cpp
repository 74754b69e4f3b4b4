// Climbing: which holds a climb request finds, hanging at the ends of a ledge, the pull-up
// phases and letting go with and without the stick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
using CS = HeroCtrl::ClimbState;
using BS = HeroCtrl::BaseState;
namespace param = hero_anim::param;

constexpr float kHoldThick = 0.05f;

// A thin hold 2 long on the climb layer, its centre at (x, y, z), turned by `yaw` degrees.
nlohmann::json hold(const std::string& name, nt::Vec3 c, float yaw = 0) {
    return {{"name", name},
            {"layer", 9},
            {"position", {c.x, c.y, c.z}},
            {"rotation", {0, yaw, 0}},
            {"scale", {2, 1, 1}},
            {"components", nlohmann::json::array({{{"type", "CollisionBox"}, {"size", {1, kHoldThick, 0.3}}}})}};
}

// A block 1 deep whose front face is at z = 0.5 and whose top is at `top`, with `name` as a lip
// along its front top edge: the hero hangs 0.2 in front of the lip's centre, his capsule (0.35)
// touching the face.
HeroWorldOptions ledge(const std::string& name, float top, float yaw = 0) {
    HeroWorldOptions o;
    o.extra_objects.push_back(testing::ground_box("Block", {0, top / 2, 1.0f}, {4, top, 1}));
    o.extra_objects.push_back(hold(name, {0, top - kHoldThick / 2, 0.35f}, yaw));
    return o;
}

void request_climb(HeroWorld& w, float v) {
    w.hero->v = v;
    w.hero->doClimb = true;
    w.hero->CheckClimb();
}

// Climbs onto the ledge in front and runs until hanging on it.
bool hang_on(HeroWorld& w) {
    w.run(2);
    w.script = [](nt::InputState& in, long long f) {
        in.set_axis("Vertical", 0.5f);
        if (f < 4) in.tap_button("Climb");
    };
    w.run(3);
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 0); };
    const int n = w.run_until([&] { return w.hero->climbState == CS::Edge; }, 600);
    return n < 600;
}

TEST(HeroClimb, StickDirectionDecidesTheSearch) {
    const struct {
        const char* name;
        float v;
        float hold_top;
        CS state;
        bool up;
    } cases[] = {
        {"stick forward finds the hold above", 0.5f, 3.2f, CS::Climb, true},
        {"centred stick looks up", 0.0f, 3.2f, CS::Climb, true},
        {"dead band -0.15 does nothing", -0.15f, 3.2f, CS::None, false},
        {"dead band -0.2 does nothing", -0.2f, 3.2f, CS::None, false},
        {"stick back finds the hold below", -0.5f, 1.2f, CS::Climb, false},
        {"stick back with nothing below", -0.5f, 3.2f, CS::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w(ledge("climbObject", c.hold_top));
        w.run(2);
        request_climb(w, c.v);
        EXPECT_EQ(w.hero->climbState, c.state);
        EXPECT_EQ(w.hero->curT.get() != nullptr, c.state != CS::None);
        if (c.state != CS::None) {
            EXPECT_EQ(w.hero->climbUp, c.up);
            EXPECT_TRUE(w.body->kinematic());
        }
    }
}

TEST(HeroClimb, NameTableSetsStateAndFlags) {
    const struct {
        const char* name;
        CS state;
        bool top, overhang;
    } cases[] = {
        {"climbObject", CS::Climb, false, false},     {"climbObjectOh", CS::Climb, false, true},
        {"climbObjectTop", CS::Climb, true, false},   {"climbObjectTopOh", CS::Climb, true, true},
        {"climbArea", CS::Area, false, false},        {"someBox", CS::None, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w(ledge(c.name, 3.2f));
        w.run(2);
        request_climb(w, 0.5f);
        EXPECT_EQ(w.hero->climbState, c.state);
        EXPECT_EQ(w.hero->isTop, c.top);
        EXPECT_EQ(w.hero->isOverhang, c.overhang);
    }
}

TEST(HeroClimb, ReachInTheAirIsShort) {
    // Hands at 2.12 above the feet, the swept capsule's top at 2.52.
    const struct {
        const char* name;
        bool air;
        float gap; // from the capsule's top to the hold's underside
        bool found;
    } cases[] = {
        {"air, 0.2 above", true, 0.2f, true},
        {"air, 1.0 above", true, 1.0f, false},
        {"ground, 1.0 above", false, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float feet = c.air ? 6.0f : 0.0f;
        HeroWorldOptions o;
        o.hero_position = {0, feet, 0};
        o.extra_objects.push_back(hold("climbObject", {0, feet + 2.52f + c.gap + kHoldThick / 2, 0.45f}));
        HeroWorld w(o);
        w.run(1);
        if (c.air) {
            w.body->set_gravity(false);
            w.body->set_velocity(nt::Vec3(0));
            w.hero->transform().set_position({0, feet, 0});
            w.run(1);
            ASSERT_FALSE(w.hero->Grounded());
        } else {
            w.run(1);
        }
        request_climb(w, 0.5f);
        EXPECT_EQ(w.hero->climbState != CS::None, c.found);
    }
}

TEST(HeroClimb, HoldsTurnedSixtyDegreesOrMoreAreIgnored) {
    for (float yaw : {0.0f, 55.0f, 60.5f, 75.0f}) {
        SCOPED_TRACE(yaw);
        HeroWorld w(ledge("climbObject", 3.2f, yaw));
        w.run(2);
        request_climb(w, 0.5f);
        EXPECT_EQ(w.hero->climbState != CS::None, yaw < 60.0f);
    }
}

TEST(HeroClimb, DistancesCompareToTwoDecimals) {
    EXPECT_TRUE(HeroCtrl::same_to_two_decimals(0.2f, 0.2049f));
    EXPECT_FALSE(HeroCtrl::same_to_two_decimals(0.2f, 0.206f));
    EXPECT_TRUE(HeroCtrl::same_to_two_decimals(2.12f, 2.1201f));
    EXPECT_FALSE(HeroCtrl::same_to_two_decimals(2.12f, 2.11f));
}

TEST(HeroClimb, ClimbingALedgeEndsHangingWithHandsOnTheEdge) {
    HeroWorld w(ledge("climbObject", 3.2f));
    ASSERT_TRUE(hang_on(w));
    EXPECT_EQ(w.hero->baseState, BS::Climb);
    w.run(60);
    const nt::Vec3 p = w.position();
    // hands 2.12 above the feet at the edge, 0.2 in front of the hold
    EXPECT_NEAR(p.y + w.hero->heightOffsetToEdge, 3.2f - kHoldThick / 2, 0.05f);
    // the capsule touches the face: neither inside the block nor floating in front of it
    EXPECT_NEAR(p.z + 0.35f, 0.5f, 0.03f);
}

TEST(HeroClimb, HangsAtTheRightEndAndDropsPastIt) {
    const struct {
        float x; // local, in hold lengths
        bool hang_r;
        bool drops;
    } cases[] = {{0.2f, false, false}, {0.47f, true, false}, {0.5f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        HeroWorld w(ledge("climbObject", 3.2f));
        ASSERT_TRUE(hang_on(w));
        nt::Vec3 p = w.position();
        p.x = c.x * 2.0f + 0.001f;
        w.hero->transform().set_position(p);
        w.run(1);
        EXPECT_EQ(w.animator->get_bool(param::HangR), c.hang_r);
        EXPECT_EQ(w.hero->climbState == CS::None, c.drops);
        w.run(2);
        EXPECT_EQ(w.hero->baseState == BS::Base, c.drops);
        if (c.drops) {
            EXPECT_FALSE(w.body->kinematic());
        }
    }
}

TEST(HeroClimb, PullUpRisesThenMovesForwardThenFalls) {
    HeroWorld w(ledge("climbObjectTop", 3.2f));
    ASSERT_TRUE(hang_on(w));
    w.script = [](nt::InputState& in, long long) { in.tap_button("Climb"); };
    w.run(1);
    w.script = nullptr;
    ASSERT_EQ(w.hero->climbState, CS::Top);
    bool rose = false, moved_forward = false, released = false;
    nt::Vec3 last = w.position();
    for (int i = 0; i < 600 && w.hero->baseState == BS::Climb; ++i) {
        w.run(1);
        const nt::Vec3 p = w.position();
        const auto s = w.hero->state_info();
        if (s.is_tag(hero_anim::tag::Top) && !w.animator->in_transition(0)) {
            const float t = s.normalized_time;
            if (t > 0.05f && t < 0.38f) {
                // straight up until the feet clear the top, never above it
                EXPECT_GE(p.y, last.y - 1e-4f);
                EXPECT_LE(p.y, 3.2f + 0.05f + 1e-3f);
                EXPECT_NEAR(p.z, last.z, 1e-3f);
                rose = p.y > 3.2f;
            } else if (t > 0.42f && t < 0.58f) {
                EXPECT_GT(p.z, last.z);
                EXPECT_TRUE(w.body->kinematic());
                moved_forward = true;
            } else if (t > 0.62f && t <= 1.0f) {
                EXPECT_FALSE(w.body->kinematic());
                released = true;
            }
        }
        last = p;
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(moved_forward);
    EXPECT_TRUE(released);
    EXPECT_EQ(w.hero->baseState, BS::Base);
    w.run(60);
    // standing on the block's top, not inside it or beside it
    EXPECT_NEAR(w.position().y, 3.2f, 0.1f);
    EXPECT_GT(w.position().z, 0.5f);
}

TEST(HeroClimb, JumpLetsGoAndJumpsOnlyWithTheStick) {
    for (float stick : {0.0f, 1.0f}) {
        SCOPED_TRACE(stick);
        HeroWorld w(ledge("climbObject", 3.2f));
        ASSERT_TRUE(hang_on(w));
        w.script = [&](nt::InputState& in, long long) {
            in.set_axis("Vertical", stick);
            in.tap_button("Jump");
        };
        w.run(1);
        w.script = [&](nt::InputState& in, long long) { in.set_axis("Vertical", stick); };
        EXPECT_EQ(w.hero->climbState, CS::None);
        w.run(1);
        EXPECT_EQ(w.hero->baseState, BS::Base);
        EXPECT_FALSE(w.body->kinematic());
        w.run(2);
        EXPECT_EQ(w.animator->get_bool(param::Jump), stick != 0);
    }
}


// A block 2 wide (x -1..1) with a ledge along its front face (z = 0.5) and, when `corner`, a
// second ledge round its right end, along the side face at x = 1.
HeroWorldOptions corner_block(bool corner, float top = 3.2f) {
    HeroWorldOptions o;
    o.extra_objects.push_back(testing::ground_box("Block", {0, top / 2, 1.0f}, {2, top, 1}));
    o.extra_objects.push_back(hold("climbObject", {0, top - kHoldThick / 2, 0.35f}));
    if (corner) {
        nlohmann::json side = hold("climbObjectSide", {1.15f, top - kHoldThick / 2, 1.0f}, -90);
        side["name"] = "climbObject";
        side["scale"] = {1, 1, 1};
        o.extra_objects.push_back(side);
    }
    return o;
}

TEST(HeroClimb, ShimmyingRightTurnsRoundTheOutsideCorner) {
    // The corner cast starts inside the hero's own hold; that hold must not hide the next one.
    HeroWorld w(corner_block(true));
    ASSERT_TRUE(hang_on(w));
    nt::Object* front = w.hero->curT.get();
    ASSERT_TRUE(front);
    w.script = [](nt::InputState& in, long long) { in.set_axis("Horizontal", 1); };
    const int n = w.run_until([&] { return w.hero->climbState == CS::Corner; }, 300);
    ASSERT_LT(n, 300) << "no corner found; x = " << w.position().x;
    EXPECT_NE(w.hero->curT.get(), front);
    EXPECT_LT(w.position().x, 1.0f) << "the corner is taken before the hero runs off the end";
    w.script = [](nt::InputState& in, long long) { in.set_axis("Horizontal", 0); };
    // round the corner his body stays out of the block (x -1..1, z 0.5..1.5): the capsule (0.35)
    // may brush the corner as he turns, his chest (about 0.15 deep) may not
    float closest = 1e9f;
    ASSERT_LT(w.run_until([&] {
        const nt::Vec3 p = w.position();
        const float dx = std::max(0.0f, std::max(-1.0f - p.x, p.x - 1.0f));
        const float dz = std::max(0.0f, std::max(0.5f - p.z, p.z - 1.5f));
        closest = std::min(closest, std::sqrt(dx * dx + dz * dz));
        return w.hero->climbState == CS::Edge;
    }, 300), 300);
    EXPECT_GT(closest, 0.2f);
    w.run(60);
    EXPECT_EQ(w.hero->baseState, BS::Climb);
    EXPECT_NEAR(w.yaw(), -90.0f, 0.5f);
    const nt::Vec3 p = w.position();
    // facing the side face, the capsule touching it, hands on the edge
    EXPECT_NEAR(p.x - 0.35f, 1.0f, 0.03f);
    EXPECT_GT(p.z, 0.5f);
    EXPECT_LT(p.z, 1.5f);
    EXPECT_NEAR(p.y + w.hero->heightOffsetToEdge, 3.2f - kHoldThick / 2, 0.05f);
}

TEST(HeroClimb, ShimmyingWithoutACornerHoldLetsGoAtTheEnd) {
    HeroWorld w(corner_block(false));
    ASSERT_TRUE(hang_on(w));
    w.script = [](nt::InputState& in, long long) { in.set_axis("Horizontal", 1); };
    bool cornered = false;
    w.run_until([&] {
        cornered |= w.hero->climbState == CS::Corner;
        return w.hero->baseState != BS::Climb;
    }, 600);
    EXPECT_FALSE(cornered) << "the own hold is no corner";
    EXPECT_EQ(w.hero->baseState, BS::Base);
    EXPECT_GE(w.position().x, 0.99f);
}


TEST(HeroClimb, HandsHoldTheEdgeAndFeetStandOnTheWall) {
    // ledge(): the block's face at z = 0.5, its top (and the hold's) at 3.2
    HeroWorld w(ledge("climbObject", 3.2f));
    ASSERT_TRUE(hang_on(w));
    w.run(30);
    const nt::Bone hands[] = {nt::Bone::HandL, nt::Bone::HandR};
    for (nt::Bone b : hands) {
        const nt::Transform* hand = w.animator->bone(b);
        ASSERT_TRUE(hand);
        const nt::Vec3 p = hand->position();
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{p.x, p.y, p.z}));
        EXPECT_NEAR(p.y, 3.2f - 0.07f, 0.03f) << "the wrist just under the top";
        EXPECT_NEAR(p.z, 0.2f - 0.03f, 0.03f) << "at the hold's face";
        EXPECT_LT(std::fabs(p.x - w.position().x), 0.4f);
    }
    const nt::Bone feet[] = {nt::Bone::FootL, nt::Bone::FootR};
    for (nt::Bone b : feet) {
        const nt::Vec3 p = w.animator->bone(b)->position();
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{p.x, p.y, p.z}));
        EXPECT_NEAR(p.z, 0.5f - 0.14f, 0.04f) << "the toes on the wall";
        EXPECT_LT(p.y, 3.2f - 1.2f);
    }
}

TEST(HeroClimb, LegsHangFreeUnderAnOverhang) {
    // the same ledge with nothing under it: a slab from 2.8 up
    HeroWorldOptions o;
    o.extra_objects.push_back(testing::ground_box("Slab", {0, 3.0f, 1.0f}, {4, 0.4f, 1}));
    o.extra_objects.push_back(hold("climbObjectOh", {0, 3.2f - kHoldThick / 2, 0.35f}));
    HeroWorld w(o);
    ASSERT_TRUE(hang_on(w));
    w.run(30);
    const nt::Vec3 hand = w.animator->bone(nt::Bone::HandR)->position();
    EXPECT_NEAR(hand.y, 3.2f - 0.07f, 0.03f);
    for (nt::Bone b : {nt::Bone::FootL, nt::Bone::FootR}) {
        EXPECT_EQ(w.animator->ik_position_weight(b == nt::Bone::FootL ? nt::IkGoal::LeftFoot : nt::IkGoal::RightFoot), 0.0f);
        EXPECT_LT(w.animator->bone(b)->position().z, 0.3f) << "no wall to stand on";
    }
}


TEST(HeroClimb, ClimbingDownAWallEndsWhereTheWallEnds) {
    // A board on the face of a block (z = 0.5), from `bottom` to 8. The hero climbs up a metre
    // past its bottom and back down: the short ray from his feet loses the board as they pass
    // its bottom, or the ground check (its ray reaches 0.65 under his feet) stops him first.
    const struct {
        const char* name;
        float bottom;
        bool on_ground;
        float ends_at; // height of the feet when he lets go
    } cases[] = {
        {"climbArea", 3.0f, false, 3.0f},
        {"climbWall", 1.5f, false, 1.5f},
        {"climbWall", 0.0f, true, 0.65f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.bottom));
        HeroWorldOptions o;
        o.extra_objects.push_back(testing::ground_box("Block", {0, 4, 1.0f}, {4, 8, 1}));
        const float height = 8 - c.bottom;
        o.extra_objects.push_back({{"name", c.name},
                                   {"layer", 9},
                                   {"position", {0, 8, 0.45f}},
                                   {"scale", {2, 1, 1}},
                                   {"components", nlohmann::json::array({{{"type", "CollisionBox"},
                                                                          {"size", {1, height, 0.1f}},
                                                                          {"center", {0, -height / 2, 0}}}})}});
        HeroWorld w(o);
        w.run(2);
        w.script = [](nt::InputState& in, long long f) {
            in.set_axis("Vertical", 1);
            if (f < 4) in.tap_button("Climb");
        };
        ASSERT_LT(w.run_until([&] { return w.hero->climbState == CS::Wall && w.position().y > c.bottom + 1; }, 900), 900);
        w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", -1); };
        float last_y = w.position().y;
        const int n = w.run_until([&] {
            if (w.hero->climbState == CS::None) return true;
            last_y = w.position().y;
            return false;
        }, 900);
        ASSERT_LT(n, 900) << "still on the wall at " << w.position().y;
        EXPECT_GT(last_y, c.ends_at - 0.05f) << "climbed on below the wall";
        EXPECT_LT(w.position().y, c.ends_at + 0.05f) << "let go while the wall went on";
        EXPECT_EQ(w.hero->Grounded(), c.on_ground);
        w.run(2);
        EXPECT_EQ(w.hero->baseState, BS::Base);
        EXPECT_FALSE(w.body->kinematic());
    }
}


TEST(HeroClimb, StickBackOnATopLedgeClimbsDownInsteadOfOver) {
    // A block 5 high with a ledge to pull up onto at its top and a plain one 2 lower.
    for (float stick : {0.0f, -1.0f}) {
        SCOPED_TRACE(stick);
        HeroWorldOptions o = ledge("climbObjectTop", 5.0f);
        o.extra_objects.push_back(hold("climbObject", {0, 3.0f - kHoldThick / 2, 0.35f}));
        HeroWorld w(o);
        ASSERT_TRUE(hang_on(w));
        ASSERT_EQ(w.hero->curT->name(), "climbObject");
        w.script = [](nt::InputState& in, long long f) { if (f % 40 == 0) in.tap_button("Climb"); };
        ASSERT_LT(w.run_until([&] { return w.hero->climbState == CS::Edge && w.hero->curT->name() == "climbObjectTop"; }, 600), 600);
        w.script = [&](nt::InputState& in, long long) {
            in.set_axis("Vertical", stick);
            in.tap_button("Climb");
        };
        w.run(1);
        w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 0); };
        if (stick == 0) {
            EXPECT_EQ(w.hero->climbState, CS::Top);
        } else {
            EXPECT_EQ(w.hero->climbState, CS::Climb);
            EXPECT_FALSE(w.hero->climbUp);
            EXPECT_EQ(w.hero->curT->name(), "climbObject");
            ASSERT_LT(w.run_until([&] { return w.hero->climbState == CS::Edge; }, 600), 600);
            w.run(30);
            EXPECT_NEAR(w.position().y + w.hero->heightOffsetToEdge, 3.0f - kHoldThick / 2, 0.05f);
        }
    }
}

} // namespace
} // namespace game
