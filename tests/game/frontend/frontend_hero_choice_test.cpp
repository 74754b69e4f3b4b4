// The hero placement of a mission scene: the hero chosen in the menu is switched on, copied
// or spawned from its template at the placement object.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/frontend/vyber_postavu.h"
#include "game/shared/pref_keys.h"
#include "tests/game/game_world.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::logged;

// Content with two hero templates.
class HeroTemplates {
public:
    // Writes a content directory with two templates whose name and tag both repeat the file name,
    // so the tag can still tell them apart once a spawned hero has been renamed. The scene list
    // stays empty because the spawn test builds its objects by hand.
    HeroTemplates() : dir_("hero-templates") {
        std::filesystem::create_directories(dir_.path() + "/templates");
        std::filesystem::create_directories(dir_.path() + "/scenes");
        for (const char* name : {"HeroA", "HeroB"})
            nt::testkit::write_file(dir_.path() + "/templates/" + name + ".json",
                                    std::string("{\"name\": \"") + name + "\", \"tag\": \"" + name + "\"}");
        nt::testkit::write_file(dir_.path() + "/scenes/build.json", "{\"scenes\": []}");
    }
    const std::string& path() const { return dir_.path(); }

private:
    nt::testkit::TempDir dir_;
};

TEST(FrontendHeroChoice, SwitchesOnOrCopiesTheChosenHero) {
    struct Case {
        int postava;
        bool copy;
        int expect; // index of the hero that appears
        bool logs;
    };
    // Two heroes make 0 and 1 the valid indices. 2 is one past the end and -1 lies below the
    // start; both must fall back to hero 0 and log it, once when switching on and once when
    // copying.
    for (const Case& k : {Case{0, false, 0, false}, Case{1, false, 1, false}, Case{2, false, 0, true},
                          Case{-1, true, 0, true}, Case{1, true, 1, false}}) {
        GameWorld g;
        g.store().set_int(keys::postava, k.postava);
        nt::World& w = g.world();
        nt::Object& a = w.create_object("HeroA");
        nt::Object& b = w.create_object("HeroB");
        a.set_active(false);
        b.set_active(false);
        // The batch holds back the component's creation until end_batch, so postavy and
        // Instancovat are filled in before the choice is made. The checks follow with no frame in
        // between.
        w.begin_batch();
        nt::Object& spawn = w.create_object("Spawn");
        spawn.transform().set_position({5, 1, -7});
        auto& place = spawn.add<vyberPostavu>();
        place.postavy = {&a, &b};
        place.Instancovat = k.copy;
        w.end_batch();
        nt::Object* chosen = k.expect == 0 ? &a : &b;
        if (k.copy) {
            ASSERT_TRUE(place.Ninja) << k.postava;
            EXPECT_EQ(place.Ninja->name(), "_Ninja");
            EXPECT_TRUE(place.Ninja->active_in_hierarchy());
            EXPECT_LT(glm::length(place.Ninja->transform().position() - nt::Vec3(5, 1, -7)), 1e-5f);
            // Copying leaves the original switched off, yet the copy taken from that inactive
            // object has to be active.
            EXPECT_FALSE(chosen->active_self());
        } else {
            EXPECT_TRUE(chosen->active_self()) << k.postava;
            EXPECT_FALSE((k.expect == 0 ? &b : &a)->active_self());
        }
        EXPECT_EQ(logged(g, "is not one of the 2 heroes"), k.logs) << k.postava;
    }
}

TEST(FrontendHeroChoice, SpawnsTheChosenTemplate) {
    HeroTemplates content;
    GameWorld g(content.path());
    // Index 1 picks HeroB, the second template, while postavy stays empty.
    g.store().set_int(keys::postava, 1);
    nt::World& w = g.world();
    w.begin_batch();
    nt::Object& spawn = w.create_object("Spawn");
    spawn.transform().set_position({2, 0, 9});
    auto& place = spawn.add<vyberPostavu>();
    place.postavySablony = {nt::TemplateRef{"HeroA"}, nt::TemplateRef{"HeroB"}};
    place.Instancovat = true;
    w.end_batch();
    ASSERT_TRUE(place.Ninja);
    // The name has been overwritten with _Ninja, so the tag is what proves which template was
    // used.
    EXPECT_EQ(place.Ninja->tag(), "HeroB");
    EXPECT_EQ(place.Ninja->name(), "_Ninja");
    EXPECT_LT(glm::length(place.Ninja->transform().position() - nt::Vec3(2, 0, 9)), 1e-5f);
}

} // namespace
} // namespace game
