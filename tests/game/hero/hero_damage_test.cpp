// Damage taken by the hero, death, stars and the mission end.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "game/hero/hero_anim_ids.h"
#include "game/progress/guiskript.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;

// Each test builds its own HeroWorld, steps it a fixed number of frames, acts on the hero by
// direct call or by message, then reads back hero fields, labels, panels, the clock and the store.
// The mission tests seed the store in the before_start hook and compare it after the mission is
// evaluated. Panels are checked through find returning null, so a hidden panel and a misspelled
// name look the same.
bool active(HeroWorld& w, const char* name) { return w.find(name) != nullptr; }

TEST(HeroDamage, HitsAboveFortyFiveKnockTheHeroDown) {
    HeroWorld w;
    w.run(5);
    w.hero->utok(45);
    EXPECT_FALSE(w.hero->startRagdoll);
    EXPECT_EQ(w.hero->zivoty, 55);
    // The knock-down test sees the full 45.5, while health loses only 45: 55 - 45 = 10.
    w.hero->utok(45.5f);
    EXPECT_TRUE(w.hero->startRagdoll);
    EXPECT_EQ(w.hero->zivoty, 10) << "the damage is truncated";
    EXPECT_EQ(w.find("Zivoty")->get<nt::Label>()->text, "10");
    w.run(2);
    // startRagdoll is a request, used up within two frames by the switch to PhysX.
    EXPECT_FALSE(w.hero->startRagdoll);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::PhysX) << "he goes limp";
    EXPECT_FALSE(w.hero->dead);
}

TEST(HeroDamage, DeathShowsThePanelAndPausesTwoSecondsLater) {
    HeroWorld w;
    w.run(5);
    // The message that explosions send reaches the hero by name.
    EXPECT_TRUE(w.hero->object().send_message("utok", 130.0f));
    EXPECT_TRUE(w.hero->dead);
    // Health stops at zero: 100 - 130 does not leave -30.
    EXPECT_EQ(w.hero->zivoty, 0);
    EXPECT_EQ(w.find("Zivoty")->get<nt::Label>()->text, "0");
    w.run(60);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::PhysX) << "he falls and stays down";
    EXPECT_FALSE(w.animator->enabled());
    EXPECT_FLOAT_EQ(w.world.clock().time_scale, 1.0f);
    EXPECT_FALSE(active(w, "Panel2"));
    // At 60 frames per second this makes 125 frames since the hit, just past the two seconds.
    w.run(65);
    EXPECT_FLOAT_EQ(w.world.clock().time_scale, 0.0f);
    EXPECT_TRUE(active(w, "Panel2")) << "death panel";
    for (const char* hidden : {"Notice3", "Notice4", "Notice5", "Button0", "Button1"})
        EXPECT_FALSE(active(w, hidden)) << hidden;
    EXPECT_TRUE(active(w, "Notice2"));
    EXPECT_TRUE(w.hero->dead);
}

TEST(HeroMissionEnd, StoresBestStarsBestTimeAndTheNextMission) {
    // The time is cut to whole seconds (42.7 becomes 42), more stars and less time win, and
    // maxlevel becomes level + 1 unless it is already higher.
    const struct { int level, stored_stars, stored_time, maxlevel; int stars; float cass;
                   int want_stars, want_time, want_max; } cases[] = {
        {3, 0, 999999, 1, 2, 42.7f, 2, 42, 4},   // first finish
        {3, 3, 30, 10, 1, 42.7f, 3, 30, 10},     // worse run keeps the bests
        {3, 1, 50, 3, 1, 50.2f, 1, 50, 4},       // ties rewrite the same values
    };
    for (const auto& c : cases) {
        HeroWorldOptions o;
        o.before_start = [&](HeroWorld& w) {
            auto& s = w.world.store();
            s.set_int("level", c.level);
            // The keys are built from the level number, so a row with a level other than 3 needs
            // other keys here and in the checks below.
            s.set_int("3", c.stored_stars);
            s.set_int("cas3", c.stored_time);
            s.set_int("maxlevel", c.maxlevel);
        };
        HeroWorld w(o);
        w.run(2);
        for (int i = 0; i < c.stars; ++i) w.hero->hvezdaSestrelena();
        w.find("gui")->get<guiskript>()->cass = c.cass;
        w.hero->KonecLevelu();
        auto& s = w.world.store();
        EXPECT_EQ(s.get_int("3"), c.want_stars);
        EXPECT_EQ(s.get_int("cas3"), c.want_time);
        EXPECT_EQ(s.get_int("maxlevel"), c.want_max);
        EXPECT_TRUE(active(w, "Panel1")) << "mission-complete panel";
        // The star panels follow this run, not the stored best: the second row has 3 stored but
        // earns 1, so Panel6 stays hidden.
        EXPECT_EQ(active(w, "Panel5"), c.stars >= 1);
        EXPECT_EQ(active(w, "Panel6"), c.stars >= 2);
        EXPECT_FALSE(active(w, "Panel7"));
        EXPECT_EQ(w.find("GoldText")->get<nt::Label>()->text, "Gold earned: 0");
        w.run(130);
        EXPECT_FLOAT_EQ(w.world.clock().time_scale, 0.001f);
    }
}

TEST(HeroMissionEnd, ALevelOutsideTheMissionsOnlyMovesTheNextMission) {
    // The values lie on either side of the missions; maxlevel still becomes 1 and 32.
    for (int level : {0, 31}) {
        HeroWorldOptions o;
        o.before_start = [level](HeroWorld& w) { w.world.store().set_int("level", level); };
        HeroWorld w(o);
        w.run(2);
        w.hero->hvezdaSestrelena();
        w.hero->Vyhodnoceni();
        auto& s = w.world.store();
        EXPECT_FALSE(s.has("0"));
        EXPECT_FALSE(s.has("cas31"));
        EXPECT_EQ(s.get_int("maxlevel"), level + 1) << level;
    }
}

} // namespace
} // namespace game
