// The mission board: locks, best times, stars, the highlight of the next mission, refreshing.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/widget_effect.h"
#include "engine/ui/widget_shake.h"
#include "engine/audio/audio_source.h"
#include "game/frontend/set_stars.h"
#include "tests/game/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

struct Entry {
    bool open = false;        // button taps, number shown, lock hidden
    std::string time;
    int stars = 0;
    bool highlighted = false;
};

nt::Object* entry_object(GameWorld& g, int n) {
    for (setStars* s : g.world().find_all_components<setStars>(true))
        if (s->level == n) return &s->object();
    return nullptr;
}

Entry read_entry(GameWorld& g, int n) {
    Entry e;
    nt::Object* o = entry_object(g, n);
    EXPECT_NE(o, nullptr) << n;
    // The failure is already recorded, so an empty entry is returned and the caller goes on with
    // its other checks.
    if (!o) return e;
    auto* s = o->get<setStars>();
    const bool lock = s->zamek->active_self();
    const bool number = s->cislovka->active_self();
    const bool taps = o->get<nt::Button>()->interactable;
    // Lock, number and button must agree, and this is checked on every read, so a test that only
    // asks for the time or the stars also fails on a half-open entry.
    EXPECT_EQ(lock, !taps) << "entry " << n;
    EXPECT_EQ(number, taps) << "entry " << n;
    e.open = taps && number && !lock;
    e.time = s->text->text;
    for (const nt::ObjRef& star : s->hvezdy) e.stars += star->active_self() ? 1 : 0;
    e.highlighted = o->get<nt::WidgetEffect>()->enabled();
    return e;
}

// The menu with the board open, after the store was given `results`.
void open_board(GameWorld& g, const std::vector<std::pair<std::string, int>>& results) {
    g.open("mainMenu"); // first run seeds the store
    for (const auto& [key, value] : results) g.store().set_int(key, value);
    // Opened a second time because the entries take their values when the menu comes up; a best
    // time written to the store later does not reach the board without a refresh. The results are
    // written after the first run has seeded the store, so the seeding does not replace them.
    g.open("mainMenu");
    g.click("play");
    g.step();
}

TEST(FrontendBoard, FreshInstallOpensOnlyTheFirstMission) {
    GameWorld g;
    g.open("mainMenu");
    g.click("play");
    g.step();
    const Entry first = read_entry(g, 1);
    EXPECT_TRUE(first.open);
    EXPECT_EQ(first.time, "0:00");
    EXPECT_EQ(first.stars, 0);
    EXPECT_TRUE(first.highlighted);
    for (int n = 2; n <= 30; ++n) {
        const Entry e = read_entry(g, n);
        EXPECT_FALSE(e.open) << n;
        EXPECT_EQ(e.time, "0:00") << n;
        EXPECT_EQ(e.stars, 0) << n;
        EXPECT_FALSE(e.highlighted) << n;
    }
}

TEST(FrontendBoard, EntriesAreNamedAfterTheirMission) {
    GameWorld g;
    open_board(g, {});
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(entry_object(g, n)->name(), std::to_string(n));
}

TEST(FrontendBoard, FinishedMissionShowsTimeAndStarsAndOpensTheNext) {
    GameWorld g;
    // The key "cas1" holds the best time in seconds, "1" the stars of that mission, and "maxlevel"
    // the mission to highlight. 125 s is shown as 2:05, and the time for mission 1 is also what
    // opens mission 2.
    open_board(g, {{"cas1", 125}, {"1", 2}, {"maxlevel", 2}});
    const Entry first = read_entry(g, 1), second = read_entry(g, 2), third = read_entry(g, 3);
    EXPECT_EQ(first.time, "2:05");
    EXPECT_EQ(first.stars, 2);
    EXPECT_FALSE(first.highlighted);
    EXPECT_TRUE(second.open);
    EXPECT_TRUE(second.highlighted);
    EXPECT_EQ(second.time, "0:00");
    EXPECT_FALSE(third.open);
}

TEST(FrontendBoard, BestTimeFormat) {
    const struct { int seconds; const char* shown; } cases[] = {
        {999999, "0:00"}, {0, "0:00"}, {9, "0:09"}, {10, "0:10"}, {59, "0:59"}, {60, "1:00"},
        {70, "1:10"}, {125, "2:05"}, {760, "12:40"}, {3660, "61:00"}, {-5, "0:00"},
    };
    // 999999 stands for a mission without a time and is shown like zero, as is a negative value.
    // Seconds are padded to two digits, and minutes are not carried into hours: 3660 s is 61:00.
    for (const auto& c : cases) EXPECT_EQ(format_best_time(c.seconds), c.shown) << c.seconds;
    GameWorld g;
    open_board(g, {{"cas3", 9}, {"cas4", 70}, {"cas5", 3660}});
    EXPECT_EQ(read_entry(g, 3).time, "0:09");
    EXPECT_EQ(read_entry(g, 4).time, "1:10");
    EXPECT_EQ(read_entry(g, 5).time, "61:00");
    auto* s = entry_object(g, 4)->get<setStars>();
    EXPECT_EQ(s->minuty, 1);
    EXPECT_EQ(s->sekundy, 10);
}

TEST(FrontendBoard, LockFollowsThePreviousBestTimeNotTheNextMission) {
    GameWorld g;
    // Entry n opens when mission n - 1 has a time. Entry 5 therefore stays locked although it has
    // a time of its own, since cas4 is unset; entry 6 opens through cas5, and entry 7 stays locked
    // because cas6 is unset.
    open_board(g, {{"cas5", 300}, {"maxlevel", 30}});
    EXPECT_FALSE(read_entry(g, 5).open);     // cas4 is 999999
    EXPECT_TRUE(read_entry(g, 6).open);      // cas5 holds a time
    EXPECT_FALSE(read_entry(g, 7).open);
    EXPECT_FALSE(read_entry(g, 30).open);    // maxlevel plays no part in the lock ...
    EXPECT_TRUE(read_entry(g, 30).highlighted); // ... only in the highlight
    EXPECT_FALSE(read_entry(g, 1).highlighted);
}

TEST(FrontendBoard, LockedEntryShakesAndKnocksButChoosesNothing) {
    GameWorld g;
    // A time for mission 1 opens entry 2 and leaves entry 3 locked, so both kinds can be tapped on
    // one board.
    open_board(g, {{"cas1", 40}});
    nt::Object* locked = entry_object(g, 3);
    auto* sound = g.component<nt::AudioSource>("RefusedSound");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->is_playing());
    g.click("3");
    // Still the mission chosen before the tap: a locked entry must not write its own number.
    EXPECT_EQ(g.store().get_int("level"), 1);
    EXPECT_TRUE(locked->get<nt::WidgetShake>()->playing);
    EXPECT_TRUE(sound->is_playing());
    EXPECT_EQ(sound->clip, "ui_denied");
    g.wait(0.5f);
    EXPECT_FALSE(locked->get<nt::WidgetShake>()->playing);
    // An open entry neither shakes nor knocks.
    g.click("2");
    EXPECT_FALSE(entry_object(g, 2)->get<nt::WidgetShake>()->playing);
    g.click("2");
    EXPECT_EQ(g.store().get_int("level"), 2);
}

TEST(FrontendBoard, StarCountsBeyondTheImagesShowAllThree) {
    GameWorld g;
    // There are three star images, so 5 lights all three and -2 lights none; the stored number
    // itself is not limited.
    open_board(g, {{"1", 5}, {"2", 3}, {"3", 1}, {"4", -2}});
    EXPECT_EQ(read_entry(g, 1).stars, 3);
    EXPECT_EQ(read_entry(g, 2).stars, 3);
    EXPECT_EQ(read_entry(g, 3).stars, 1);
    EXPECT_EQ(read_entry(g, 4).stars, 0);
}

TEST(FrontendBoard, RefreshRequestIsTakenByOneEntry) {
    GameWorld g;
    open_board(g, {});
    // 61 s reads 1:01, a text no entry shows before, so counting that text counts the entries that
    // were refreshed.
    for (int n = 1; n <= 30; ++n) g.store().set_int("cas" + std::to_string(n), 61);
    g.step(3);
    const auto refreshed = [&] {
        int count = 0;
        for (int n = 1; n <= 30; ++n) count += read_entry(g, n).time == "1:01" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(refreshed(), 0); // no request, no refresh
    g.store().set_int("update", 1);
    g.step();
    // The entry that takes the request sets it back to 0 in the same step, which is why the other
    // 29 see none and keep their old text.
    EXPECT_EQ(g.store().get_int("update"), 0);
    EXPECT_EQ(refreshed(), 1);
    // The same entry, first in the frame, takes the next request too.
    g.store().set_int("update", 1);
    g.step();
    // Still 1 and not 2: requests do not move on along the board, so setting the key twice does
    // not refresh two entries.
    EXPECT_EQ(refreshed(), 1);
}

TEST(FrontendBoard, HighlightedEntrySetsTheTimeScaleWhenRefreshed) {
    GameWorld g;
    open_board(g, {{"maxlevel", 4}});
    g.world().clock().time_scale = 0;
    // Entry 9 is not the highlighted one, so its refresh leaves the clock stopped. Only entry 4,
    // equal to maxlevel, sets the scale back to 1.
    entry_object(g, 9)->get<setStars>()->zmena();
    EXPECT_FLOAT_EQ(g.world().clock().time_scale, 0.0f);
    entry_object(g, 4)->get<setStars>()->zmena();
    EXPECT_FLOAT_EQ(g.world().clock().time_scale, 1.0f);
    EXPECT_TRUE(read_entry(g, 4).highlighted);
}

TEST(FrontendBoard, EntryWithoutAMissionNumberOnlyClearsAndHighlights) {
    GameWorld g;
    open_board(g, {{"cas6", 30}, {"6", 2}, {"maxlevel", 6}});
    // The pointer is taken before the level is set to 0, because entry_object searches by level
    // and would not find the entry afterwards.
    nt::Object* o = entry_object(g, 6);
    auto* s = o->get<setStars>();
    s->level = 0;
    // With level 0 the refresh clears the stars but reads no time and lights no stars, so the old
    // text 0:30 remains. The highlight still comes on because it compares the object's name, "6",
    // with maxlevel.
    s->zmena();
    EXPECT_EQ(s->text->text, "0:30");             // left as it was
    EXPECT_FALSE(s->hvezdy[0]->active_self());    // stars cleared, not lit again
    EXPECT_TRUE(o->get<nt::WidgetEffect>()->enabled()); // its name is still "6"
}

} // namespace
} // namespace game
