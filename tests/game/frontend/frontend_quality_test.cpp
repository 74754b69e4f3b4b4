// Quality profiles on a level's terrain, the memory check, the percentage label, the three
// difficulty toggles, and the menu's difficulty and quality settings.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/terrain.h"
#include "engine/services/services.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/frontend/get_memory.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/procenta_slider.h"
#include "game/frontend/quality_script.h"
#include "game/frontend/select_difficulty.h"
#include "tests/game/game_world.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

using testing::GameWorld;

// A bare world for trying one quality level: a terrain with a recognisable starting value and an
// object that only the low profile hides. The level is set in the constructor, and nothing is
// applied until script() is called.
struct Level {
    GameWorld g;
    nt::Terrain* terrain = nullptr;
    nt::Object* hidden_at_low = nullptr;

    explicit Level(int quality_level, bool with_terrain = true) {
        // Must come before script(), because the quality script applies its profile when it is
        // created.
        g.world().subsystem<nt::Services>()->set_quality_level(quality_level);
        if (with_terrain) {
            terrain = &g.world().create_object("Terrain").add<nt::Terrain>();
            // No profile uses 999, so finding it later means the terrain was left untouched.
            terrain->base_map_distance = 999;
            terrain->draw_vegetation = true;
        }
        hidden_at_low = &g.world().create_object("Hut interior");
    }
    QualityScript& script() {
        // Made inactive so that its scene values are in place before its creation.
        nt::Object& o = g.world().create_object("Quality");
        o.set_active(false);
        auto& q = o.add<QualityScript>();
        // Only the low profile lists the object, so it disappears at level 1 and stays visible at
        // level 0, although that level is lower still.
        q.low.HideObjects[3] = nt::ObjRef(hidden_at_low);
        // Activation creates the script, which applies the profile at once; callers check the
        // terrain without stepping the world.
        o.set_active(true);
        return q;
    }
};

TEST(FrontendQuality, EachLevelAppliesItsProfileToTheTerrain) {
    struct Row {
        int level;
        float base_map, pixel_error, detail_distance, density, tree_distance, billboard;
        bool vegetation, hidden;
    };
    // Each row is the complete profile of one level. Level 0 turns vegetation off and zeroes its
    // distances; from level 1 up the tree distance stays at 200 while the other distances grow or
    // hold.
    const Row rows[] = {
        {0, 50, 55, 0, 0.0f, 0, 0, false, false},
        {1, 150, 50, 20, 0.1f, 200, 15, true, true},
        {2, 250, 45, 40, 0.2f, 200, 30, true, false},
        {3, 250, 40, 55, 0.25f, 200, 40, true, false},
    };
    for (const Row& r : rows) {
        Level l(r.level);
        QualityScript& q = l.script();
        const nt::Terrain& t = *l.terrain;
        EXPECT_EQ(t.base_map_distance, r.base_map) << r.level;
        EXPECT_EQ(t.pixel_error, r.pixel_error) << r.level;
        EXPECT_EQ(t.detail_distance, r.detail_distance) << r.level;
        EXPECT_FLOAT_EQ(t.detail_density, r.density) << r.level;
        EXPECT_EQ(t.tree_distance, r.tree_distance) << r.level;
        EXPECT_EQ(t.billboard_start, r.billboard) << r.level;
        EXPECT_EQ(t.draw_vegetation, r.vegetation) << r.level;
        EXPECT_EQ(!l.hidden_at_low->active_self(), r.hidden) << r.level;
        (void)q;
    }
}

TEST(FrontendQuality, LevelsWithoutAProfileAndLevelsWithoutATerrainChangeNothing) {
    // Only levels 0 to 3 have a profile. At 4 and 5 the terrain must keep its own values instead
    // of taking those of the nearest profile.
    for (int level : {4, 5}) {
        Level l(level);
        l.script();
        EXPECT_EQ(l.terrain->base_map_distance, 999) << level;
        EXPECT_TRUE(l.terrain->draw_vegetation);
        EXPECT_TRUE(l.hidden_at_low->active_self());
    }
    // No terrain at all, or only an inactive one: nothing is applied, nothing hidden.
    Level none(1, false);
    // Level 1 is the one that would hide the object, so its staying visible shows that hiding,
    // too, depends on finding an active terrain.
    none.script();
    EXPECT_TRUE(none.hidden_at_low->active_self());
    Level inactive(1);
    inactive.terrain->object().set_active(false);
    inactive.script();
    EXPECT_EQ(inactive.terrain->base_map_distance, 999);
    EXPECT_TRUE(inactive.hidden_at_low->active_self());
}

TEST(FrontendQuality, TheWorldScenesCarryAQualityScriptThatFindsTheirTerrain) {
    GameWorld g;
    // Set before the scene opens, since its script reads the level at creation. The values checked
    // below are those of level 0.
    g.world().subsystem<nt::Services>()->set_quality_level(0);
    g.open("1_les");
    auto* terrain = g.world().find_component<nt::Terrain>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(g.world().find_component<QualityScript>(), nullptr);
    EXPECT_FALSE(terrain->draw_vegetation);
    EXPECT_EQ(terrain->base_map_distance, 50);
}

// A world with services reading a made-up /proc/meminfo and a headless renderer.
struct Machine {
    // Declared before the world so that it is destroyed after it, which keeps the memory file in
    // place for as long as the services exist.
    nt::testkit::TempDir dir{"frontend-memory"};
    std::unique_ptr<nt::World> world;
    nt::Label* label = nullptr;

    explicit Machine(int megabytes) {
        // The file gives its sizes in kB, so 300 MB is written as 307200. The second line checks
        // that the total is read and not the free memory.
        std::ofstream(dir.file("meminfo")) << "MemTotal:     " << megabytes * 1024 << " kB\nMemFree: 1 kB\n";
        world = std::make_unique<nt::World>(nt::testkit::quiet_config());
        nt::ServicesConfig sc;
        sc.meminfo_path = dir.file("meminfo");
        // The renderer and the services have to be in place before the memory component becomes
        // active, as it reads the memory from one and sets the texture limit on the other.
        world->add_subsystem<nt::RenderSystem>(*world);
        world->add_subsystem<nt::Services>(*world, sc);
        nt::Object& info = world->create_object("info");
        label = &info.add<nt::Label>();
        // Both the label and its object start switched off. The component has to turn on both for
        // the notice to be seen, and the test checks the two together.
        label->set_enabled(false);
        info.set_active(false);
        nt::Object& o = world->create_object("memory");
        // Kept inactive until the label is assigned, because the memory check runs on activation.
        o.set_active(false);
        o.add<GetMemory>().infoLabel = label;
        o.set_active(true);
    }
};

TEST(FrontendQuality, MemoryBandsSetTheTextureLimitAndTheNotice) {
    struct Row {
        int mb, limit;
        const char* text;
    };
    // The rows sit on both sides of each limit: 399 and 400, 511 and 512, 799 and 800. The texture
    // limit is a power of two in the text, so limit 3 reads as 8x and limit 1 as 2x. From 800 MB
    // up there is no reduction and no text.
    const Row rows[] = {
        {300, 3, "Your ram memory is only 300 mb, texture quality will be 8x reduced"},
        {399, 3, "Your ram memory is only 399 mb, texture quality will be 8x reduced"},
        {400, 2, "Your ram memory is only 400 mb, texture quality will be 4x reduced"},
        {511, 2, "Your ram memory is only 511 mb, texture quality will be 4x reduced"},
        {512, 1, "Your ram memory is only 512 mb, texture quality will be 2x reduced"},
        {700, 1, "Your ram memory is only 700 mb, texture quality will be 2x reduced"},
        {799, 1, "Your ram memory is only 799 mb, texture quality will be 2x reduced"},
        {800, 0, ""},
        {1024, 0, ""},
        {16384, 0, ""},
    };
    for (const Row& r : rows) {
        Machine m(r.mb);
        EXPECT_EQ(m.world->store().get_int("ram"), r.mb);
        EXPECT_EQ(m.world->subsystem<nt::RenderSystem>()->texture_limit(), r.limit) << r.mb;
        EXPECT_EQ(m.label->text, r.text) << r.mb;
        EXPECT_EQ(m.label->enabled() && m.label->object().active_self(), r.limit > 0) << r.mb;
    }
}

TEST(FrontendQuality, PercentageLabelRoundsHalvesToEven) {
    struct Row {
        int coof;
        float value;
        const char* text;
    };
    // 100 times 0.425 is 42.5 and goes down to the even 42, while 43.5 goes up to 44; rounding
    // halves upwards would give 43 for the first. Other values round to the nearest, so 42.6
    // becomes 43.
    const Row rows[] = {{100, 0.425f, "42 %"}, {100, 0.435f, "44 %"}, {1, 42.5f, "42 %"}, {1, 43.5f, "44 %"},
                        {100, 1.0f, "100 %"}, {100, 0.0f, "0 %"}, {20, 2.7f, "54 %"}, {100, 0.426f, "43 %"}};
    GameWorld g;
    nt::Object& o = g.world().create_object("slider");
    auto& label = o.add<nt::Label>();
    auto& p = o.add<ProcentaSlider>();
    p.textComponent = &label;
    for (const Row& r : rows) {
        p.multipleCoof = r.coof;
        p.SetSliderValue(r.value);
        EXPECT_EQ(label.text, r.text) << r.coof << " x " << r.value;
    }
}

TEST(FrontendQuality, SelectDifficultyTurnsOneToggleOn) {
    GameWorld g;
    nt::Toggle* t[3];
    nt::ObjRef o[3];
    for (int i = 0; i < 3; ++i) {
        nt::Object& obj = g.world().create_object("toggle");
        t[i] = &obj.add<nt::Toggle>();
        o[i] = nt::ObjRef(&obj);
    }
    auto& s = g.world().create_object("difficulty").add<SelectDifficulty>();
    s.easy = o[0];
    s.medium = o[1];
    s.hard = o[2];
    s.SelectHard();
    EXPECT_FALSE(t[0]->is_on);
    EXPECT_FALSE(t[1]->is_on);
    EXPECT_TRUE(t[2]->is_on);
    // This form takes the three toggles as arguments, whereas SelectHard and SelectMed use the
    // fields set above. Either way the toggle that was on has to go off.
    s.SelectEasy(o[0], o[1], o[2]);
    EXPECT_TRUE(t[0]->is_on);
    EXPECT_FALSE(t[2]->is_on);
    s.SelectMed();
    EXPECT_TRUE(t[1]->is_on);
    EXPECT_FALSE(t[0]->is_on);
    // The component only switches toggles; the difficulty itself is not written to the store.
    EXPECT_FALSE(g.store().has("diff"));
}

TEST(FrontendQuality, DifficultySliderStoresNothingInTheFirstHalfSecond) {
    GameWorld g;
    g.open("mainMenu");
    auto* slider = g.component<nt::Slider>("DifficultySlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value, 1);
    slider->set_value(2);
    EXPECT_EQ(g.store().get_int("diff"), 1) << "moved during the guard";
    g.wait(0.5f);
    // The guard is over, so this move is stored. The slider stood at 2, which makes both this and
    // the next call a change.
    slider->set_value(0);
    EXPECT_EQ(g.store().get_int("diff"), 0);
    slider->set_value(2);
    EXPECT_EQ(g.store().get_int("diff"), 2);
}

TEST(FrontendQuality, OptionsShowTheQualityLevelInForceAndSetItForTheRunningGame) {
    GameWorld g;
    auto* services = g.world().subsystem<nt::Services>();
    // Set before the menu opens, so the slider has to take its position from the level in force
    // and not from a default of its own.
    services->set_quality_level(1);
    g.open("mainMenu");
    auto* slider = g.component<nt::Slider>("QualitySlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value, 1);
    // The search is case-sensitive, so "Low" does not match "Very low" and the two levels can't be
    // confused.
    EXPECT_NE(g.component<nt::Label>("QualityName")->text.find("Low"), std::string::npos);
    slider->set_value(0);
    // One slider move changes the running level and the stored one together, and the name label
    // follows at once.
    EXPECT_EQ(services->quality().current(), 0);
    EXPECT_EQ(g.store().get_int("SetQualityLevel"), 0);
    EXPECT_NE(g.component<nt::Label>("QualityName")->text.find("Very low"), std::string::npos);
    // The level holds for the run: the menu made again shows it.
    g.open("mainMenu");
    EXPECT_EQ(g.component<nt::Slider>("QualitySlider")->value, 0);
}

} // namespace
} // namespace game
