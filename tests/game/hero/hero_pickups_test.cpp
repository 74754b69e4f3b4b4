// The level's objects (content/templates/) touching the hero: pickups, stars, the goal and
// switches.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "game/progress/guiskript.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using nlohmann::json;
using testing::HeroWorld;
using testing::HeroWorldOptions;

// The name key is left out when no name is given, rather than written as an empty string, so the
// record then says nothing about the name.
json placed(const std::string& tmpl, nt::Vec3 at, const std::string& name = "") {
    json o = {{"template", tmpl}, {"position", {at.x, at.y, at.z}}};
    if (!name.empty()) o["name"] = name;
    return o;
}

// The hero at the origin with these objects laid out around him.
HeroWorldOptions with(std::initializer_list<json> objects, std::function<void(HeroWorld&)> before = {}) {
    // Objects keep the order of the list. The callback is only stored here. Tests use it to seed
    // the store, set hero fields or wire up the gui before the first frame they run.
    HeroWorldOptions o;
    for (const json& j : objects) o.extra_objects.push_back(j);
    o.before_start = std::move(before);
    return o;
}

// By name, active or not.
nt::Object* any(HeroWorld& w, const std::string& name) {
    // Scans in the world's own object order and returns the first match, so with two objects of
    // one name the later one is not seen. Gives nullptr when nothing matches.
    for (nt::Object* o : w.world.objects())
        if (o->name() == name) return o;
    return nullptr;
}

// A missing object and an object without a Label both give "(none)", so a comparison fails with
// readable text instead of following a null pointer.
std::string label_text(HeroWorld& w, const char* name) {
    nt::Object* o = any(w, name);
    nt::Label* l = o ? o->get<nt::Label>() : nullptr;
    return l ? l->text : std::string("(none)");
}

TEST(HeroPickups, FoodHealsOnlyAtNinetyNineOrLessWithoutACap) {
    // One food is worth 25. 99 + 25 = 124 shows both that 99 still heals and that the sum is not
    // cut at 100, 100 stays as it is, and 40 + 25 = 65 is the ordinary case.
    const struct { int health, want; } cases[] = {{99, 124}, {100, 100}, {40, 65}};
    for (const auto& c : cases) {
        // The food sits 0.9 up and 0.4 ahead of the origin, where the hero touches it without
        // moving. A new world per case keeps an earlier meal out of the next count.
        HeroWorld w(with({placed("Food", {0, 0.9f, 0.4f})}, [&](HeroWorld& hw) { hw.hero->zivoty = c.health; }));
        w.run(3);
        EXPECT_EQ(w.hero->zivoty, c.want) << c.health;
        // The pickup is registered at health 100 too: the food is used up even when it heals
        // nothing.
        ASSERT_NE(w.hero->last_pickup(), nullptr);
        EXPECT_EQ(w.hero->gold_collected(), 0);
        nt::Object* food = w.find("Food");
        ASSERT_NE(food, nullptr) << "stays a second for its sound";
        ASSERT_NE(any(w, "Apple"), nullptr);
        EXPECT_FALSE(any(w, "Apple")->active_in_hierarchy()) << "but is out of sight";
        // With the 3 frames above this makes 65, just over one second at 60 frames a second, so
        // the object has been removed by now.
        w.run(62);
        EXPECT_EQ(w.find("Food"), nullptr);
    }
}

TEST(HeroPickups, GoldFillsThePurseTheStoreAndTheCounter) {
    // The store starts at 20 to keep the two totals apart: the hero's own count shows the 15 just
    // taken, while the store and the label show 20 + 15 = 35.
    HeroWorld w(with({placed("Gold", {0, 0.9f, 0.4f})}, [](HeroWorld& hw) { hw.world.store().set_int("gold", 20); }));
    w.run(3);
    EXPECT_EQ(w.hero->gold_collected(), 15);
    EXPECT_EQ(w.world.store().get_int("gold"), 35);
    EXPECT_EQ(label_text(w, "CoinLabel"), "35");
    // The burst of a taken pickup is in the world.
    EXPECT_NE(w.find("GoldBurst"), nullptr);
}

TEST(HeroPickups, ARedQuiverWithNoRedArrowsTurnsTheLabelAndTheNextShotRed) {
    // The plain quiver lies 2.5 to the side, out of touch until the hero is moved there, so the
    // first half of the test sees the red one alone.
    HeroWorld w(with({placed("RedQuiver", {0, 0.9f, 0.4f}), placed("Quiver", {2.5f, 0.9f, 0})},
                     [](HeroWorld& hw) { hw.world.store().set_int("arrows", 2); }));
    w.run(3);
    EXPECT_EQ(w.hero->red_arrows(), 3);
    EXPECT_EQ(w.world.store().get_int("arrowsRed"), 3);
    EXPECT_EQ(w.hero->arrows(), 2);
    // Kind 1 is the red arrow. The total and the label add both kinds: 2 plain and 3 red give 5.
    EXPECT_EQ(w.hero->last_arrow_kind(), 1);
    EXPECT_EQ(w.hero->arrows_total(), 5);
    EXPECT_EQ(label_text(w, "ArrowCount"), "(5)");
    const nt::Color c = any(w, "ArrowCount")->get<nt::Label>()->color;
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.4f);
    EXPECT_EQ(w.find("Redtoulec"), nullptr);
    // A plain quiver adds five; red ones are still left, so the label stays red.
    w.hero->transform().set_position({2.5f, 0, -0.4f});
    // The hero now stands 0.4 behind the plain quiver, the same offset he had from the red one,
    // and the frames let the contact register. 2 + 5 = 7 plain arrows follow.
    w.run(3);
    EXPECT_EQ(w.hero->arrows(), 7);
    EXPECT_EQ(w.world.store().get_int("arrows"), 7);
    EXPECT_EQ(w.hero->last_arrow_kind(), 1);
}

TEST(HeroPickups, TwoStarsInOneFrameCountTwiceAndTheResultShowsBoth) {
    // The stars mirror each other at x 0.3 and -0.3, so both are touched at the same moment and
    // neither may swallow the other's count. The shuriken pack lies behind him, clear of both.
    HeroWorld w(with({placed("Star", {0.3f, 0.9f, 0.3f}), placed("Star", {-0.3f, 0.9f, 0.3f}),
                      placed("ShurikenPack", {0, 0.9f, -0.4f})}));
    w.run(1);
    w.run(2);
    EXPECT_EQ(w.hero->stars_collected(), 2);
    EXPECT_EQ(w.find("HVEZDA"), nullptr);
    EXPECT_EQ(w.hero->shurikens(), 5);
    EXPECT_EQ(label_text(w, "TextShuricken"), " (5)");
    // The end of the level is called directly, without a goal in the world. Two stars switch on
    // Panel5 and Panel6, and Panel7 stays off because a third is missing.
    w.hero->KonecLevelu();
    EXPECT_TRUE(any(w, "Panel5")->active_self());
    EXPECT_TRUE(any(w, "Panel6")->active_self());
    EXPECT_FALSE(any(w, "Panel7")->active_self());
}

TEST(HeroPickups, TheGoalEndsTheMissionOnce) {
    // With level 5 and maxlevel 2, finishing must raise maxlevel to 5 + 1 = 6. The gap between the
    // seeds shows that the result comes from the level played, not from adding one to the old
    // maximum.
    HeroWorld w(with({placed("EndGame", {0, 0, 0.5f})}, [](HeroWorld& hw) {
        hw.world.store().set_int("level", 5);
        hw.world.store().set_int("maxlevel", 2);
    }));
    w.run(3);
    EXPECT_EQ(w.world.store().get_int("maxlevel"), 6);
    EXPECT_TRUE(any(w, "Panel1")->active_self()) << "mission complete";
    ASSERT_NE(w.find("_Endgame"), nullptr);
    // Out and back in: the renamed goal does nothing more.
    w.world.store().set_int("maxlevel", 2);
    // maxlevel was put back to 2 just above, so a second firing would show as 6 again. The frames
    // spent 8 away let the contact end, which makes the return a new entry.
    w.hero->transform().set_position({0, 0, -8});
    w.run(3);
    w.hero->transform().set_position({0, 0, 0});
    w.run(3);
    EXPECT_EQ(w.world.store().get_int("maxlevel"), 2);
}

TEST(HeroPickups, ADeadlyVolumeKills) {
    HeroWorld w(with({placed("DeadlyVolume", {0, 0, 0})}));
    w.run(3);
    EXPECT_TRUE(w.hero->dead);
    EXPECT_EQ(w.hero->zivoty, 0);
}

TEST(HeroPickups, AnEnemyArrowStopsInTheHeroAndHurtsByItsDamage) {
    // Two frames are run so that a hit repeated in the second one would show: 100 - 10 = 90, where
    // a double hit would leave 80.
    HeroWorld w(with({placed("ArrowEnemy", {0, 1.2f, 0.2f})}));
    w.run(2);
    EXPECT_EQ(w.hero->zivoty, 90) << "the template's damage, once";
    nt::Object* a = any(w, "ArrowBody");
    ASSERT_NE(a, nullptr);
    // The arrow is still in the world after the hit, Untagged and on layer 8.
    EXPECT_EQ(a->tag(), "Untagged");
    EXPECT_EQ(a->layer(), 8);
}

TEST(HeroPickups, CliffJumpSoftLandingAndTheJumpDownHint) {
    HeroWorld w(with({placed("SoftLanding", {0, 0, 0})}));
    w.run(2);
    EXPECT_TRUE(w.hero->dontDie);
    // Moves him off the soft landing to an empty spot before the next volumes are created.
    w.hero->transform().set_position({0, 0, 10});
    w.run(2);
    nt::Object* cliff = nullptr;
    {
        // These two are added while the world is already running, at z 20 and 30. The hero waits
        // at z 10, so neither touches him until he is moved onto it.
        json objects = json::array({placed("CliffJump", {0, 0, 20}), placed("JumpDownHint", {0, 0, 30})});
        w.session.content().instantiate(w.world, objects, "test");
        cliff = any(w, "CliffJump");
    }
    ASSERT_NE(cliff, nullptr);
    w.hero->transform().set_position({0, 0, 20});
    w.run(2);
    EXPECT_FALSE(w.hero->dontDie) << "a cliff jump clears it";
    w.hero->transform().set_position({0, 0, 30});
    w.run(2);
    EXPECT_TRUE(any(w, "Panel3")->active_self()) << "the jump-down hint";
    // Looked up with any(), so the trigger is really gone and not merely inactive.
    EXPECT_EQ(any(w, "JUMP DOWN TRIGGER"), nullptr) << "shown once";
    // 185 frames are about 3.1 seconds, after which the hint has closed by itself.
    w.run(185);
    EXPECT_FALSE(any(w, "Panel3")->active_self());
}

TEST(HeroPickups, AMapPointOpensTheMapAFifthOfASecondLater) {
    // MapPanel is a bare inactive object without a template, standing in for the map screen that
    // the gui script switches on.
    HeroWorld w(with({placed("MapPoint", {0, 0, 0}), {{"name", "MapPanel"}, {"active", false}}},
                     [](HeroWorld& hw) { hw.find("gui")->get<guiskript>()->mapaObj = any(hw, "MapPanel"); }));
    w.run(3);
    EXPECT_FALSE(any(w, "MapPanel")->active_self());
    // Together with the 3 frames above, after which the panel is still closed, this is 15 frames
    // or 0.25 s, just past the delay of 0.2 s.
    w.run(12);
    EXPECT_TRUE(any(w, "MapPanel")->active_self());
    EXPECT_EQ(w.world.store().get_int("update"), 1);
    // The open map stops game time, so further frames would not advance anything that runs on
    // scaled time.
    EXPECT_FLOAT_EQ(w.world.clock().time_scale, 0.0f);
}

TEST(HeroPickups, ThePickupNoticeGoesAfterASecondAndAHalf) {
    // The notice is an inactive parent with the label on its child. TakeText gets the notice first
    // and an empty reference second.
    HeroWorld w(with({placed("Gold", {0, 0.9f, 0.4f}), {{"id", 900}, {"name", "GoldNotice"}, {"active", false},
                      {"children", json::array({{{"name", "GoldNoticeText"},
                                                 {"components", json::array({{{"type", "Label"}}})}}})}}},
                     [](HeroWorld& hw) { hw.hero->TakeText = {any(hw, "GoldNotice"), nt::ObjRef()}; }));
    w.run(3);
    EXPECT_TRUE(any(w, "GoldNotice")->active_self());
    EXPECT_EQ(label_text(w, "GoldNoticeText"), "15 Gold");
    // The two checks bracket the 1.5 s: 3 + 80 = 83 frames are about 1.38 s and the notice is
    // still up, and 12 more make 95, about 1.58 s, when it is gone.
    w.run(80);
    EXPECT_TRUE(any(w, "GoldNotice")->active_self());
    w.run(12);
    EXPECT_FALSE(any(w, "GoldNotice")->active_self());
}

TEST(HeroPickups, AUsedSwitchIsNotOfferedAgain) {
    HeroWorld w(with({placed("Switch", {0, 0, 0.6f}), {{"name", "OperateButton"}, {"active", false}}},
                     [](HeroWorld& hw) {
                         hw.find("gui")->get<guiskript>()->TlacitkoNaSwitch = any(hw, "OperateButton");
                     }));
    guiskript* g = w.find("gui")->get<guiskript>();
    w.run(3);
    // Touching the switch stores it in ObjPaky and shows the button. The pull below acts on that
    // stored reference.
    ASSERT_EQ(g->ObjPaky.get(), w.find("Switch"));
    EXPECT_TRUE(any(w, "OperateButton")->active_self());
    // Pulling renames the switch to SwitchDone, hides the button and clears ObjPaky, all before
    // another frame runs.
    g->TahnoutPakou();
    EXPECT_FALSE(any(w, "OperateButton")->active_self());
    ASSERT_NE(w.find("SwitchDone"), nullptr);
    EXPECT_EQ(g->ObjPaky.get(), nullptr) << "the operate key cannot work it again";
    // He leaves and comes back so that the contact begins afresh. A switch that has been used must
    // neither fill ObjPaky nor show the button again.
    w.hero->transform().set_position({0, 0, -8});
    w.run(3);
    w.hero->transform().set_position({0, 0, 0});
    w.run(3);
    EXPECT_EQ(g->ObjPaky.get(), nullptr);
    EXPECT_FALSE(any(w, "OperateButton")->active_self());
}

TEST(HeroPickups, ShopVolumesPickTheirCategoryAndMarkTheArmouryInMission) {
    const struct { const char* tmpl; int vyber; } cases[] = {
        {"ShopBow", 0}, {"ShopAxe", 1}, {"ShopSword", 2}, {"ShopHammer", 3}, {"ShopArrows", 4}};
    for (const auto& c : cases) {
        HeroWorld w(with({placed(c.tmpl, {0, 0, 0}), {{"name", "ArmouryButton"}, {"active", false}}},
                         [](HeroWorld& hw) {
                             // 9 matches none of the expected categories. Without it the bow
                             // shop's 0 could not be told from a value that was never written.
                             hw.world.store().set_int("vyber", 9);
                             hw.find("gui")->get<guiskript>()->shopButton = any(hw, "ArmouryButton");
                         }));
        w.run(3);
        EXPECT_EQ(w.world.store().get_int("vyber"), c.vyber) << c.tmpl;
        EXPECT_EQ(w.world.store().get_int("ingame"), 1);
        EXPECT_TRUE(any(w, "ArmouryButton")->active_self());
        // Stepping out of the volume takes the armoury button away again.
        w.hero->transform().set_position({0, 0, -8});
        w.run(3);
        EXPECT_FALSE(any(w, "ArmouryButton")->active_self()) << c.tmpl;
    }
}

} // namespace
} // namespace game
