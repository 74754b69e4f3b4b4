// The loadout builder on a hero rig, the older name-based builder, the template loader and
// the rebuild after a selection inside a mission.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/humanoid_rig.h"
#include "engine/render/model.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/create_weapon.h"
#include "game/armoury/loader.h"
#include "game/armoury/weapon_look.h"
#include "tests/game/armoury/armoury_fixture.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::logged;

// A hero with the procedural rig and the loadout builder, in an otherwise empty world.
struct Hero {
    // The rig is added before the builder, whose weapons hang on the rig's slots. The position is
    // away from the origin, so a weapon left at the origin would fail the distance check. Nothing
    // is built until the world has stepped.
    explicit Hero(GameWorld& g) : world(g.world()) {
        object = &world.create_object("_Ninja");
        object->set_tag("Player");
        object->transform().set_position({3, 0, -2});
        object->add<nt::HumanoidRig>();
        builder = &object->add<Create_Weapon>();
    }
    nt::Object* slot(std::string_view name) const {
        auto* rig = object->get<nt::HumanoidRig>();
        nt::Transform* t = rig ? rig->anchor(name) : nullptr;
        return t ? &t->object() : nullptr;
    }
    nt::World& world;
    nt::Object* object = nullptr;
    Create_Weapon* builder = nullptr;
};

// Gives the name of the anchor a weapon hangs on, or an empty string if the reference is dead or
// the object has no parent.
std::string parent_name(const nt::ObjRef& r) {
    nt::Object* o = r.get();
    nt::Transform* p = o ? o->transform().parent() : nullptr;
    return p ? p->object().name() : std::string();
}

// Goes up two levels, from the weapon over its anchor to the rig's slot. A weapon hung on the slot
// directly would give the name of what lies above the slot.
std::string grandparent_name(const nt::ObjRef& r) {
    nt::Object* o = r.get();
    nt::Transform* p = o ? o->transform().parent() : nullptr;
    nt::Transform* gp = p ? p->parent() : nullptr;
    return gp ? gp->object().name() : std::string();
}

// Counts only looks that can be seen under the hero. Objects waiting for destruction are skipped,
// so the count is right even before the next step, and hidden halves of a pair are skipped as
// well: four weapons are built, but two are counted.
int built_weapon_objects(const Hero& h) {
    int n = 0;
    for (nt::Object* o : h.world.objects())
        if (o->alive() && !o->destroy_pending() && o->get<WeaponLook>() && o->active_in_hierarchy() &&
            o->transform().is_child_of(h.object->transform()))
            ++n;
    return n;
}

TEST(ArmouryLoadout, FreshInstallBuildsTheFirstSwordAndBow) {
    GameWorld g;
    seed_first_run_values(g.world());
    Hero h(g);
    g.step();
    const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
    Create_Weapon& b = *h.builder;
    // Each weapon is built twice, once for the hand and once for the holster; drawing only
    // switches which of the two is active.
    ASSERT_TRUE(b.prefabBow && b.prefabHolsterBow && b.prefabWeapon && b.prefabHolsterWeapon);
    EXPECT_EQ(b.prefabBow->name(), cat.at("bows", 0)->name);
    EXPECT_EQ(b.prefabWeapon->name(), cat.at("swords", 0)->name);
    EXPECT_EQ(b.prefabHolsterWeapon->name(), cat.at("swords", 0)->name);
    EXPECT_EQ(b.Bow_Load, 0);
    EXPECT_EQ(b.weapon_Load, 0);
    // Each weapon hangs on its anchor, and the anchor on the rig's slot.
    EXPECT_EQ(grandparent_name(b.prefabBow), "weapon_L");
    EXPECT_EQ(grandparent_name(b.prefabHolsterBow), "holster_back");
    EXPECT_EQ(grandparent_name(b.prefabWeapon), "weapon_R");
    EXPECT_EQ(grandparent_name(b.prefabHolsterWeapon), "holster_hip");
    // The anchor carries the same name as its weapon, which is how the builder knows what belongs
    // on it.
    EXPECT_EQ(parent_name(b.prefabWeapon), b.prefabWeapon->name());
    const nt::Vec3 d = b.prefabWeapon->transform().position() - b.prefabWeapon->transform().parent()->position();
    EXPECT_LT(glm::length(d), 1e-4f);
    // 60 slots, the one in use holding the anchors.
    ASSERT_EQ(b.Weapons.size(), Create_Weapon::kSlots);
    // The position in this list is the stored weapon index: index 0 fills slot 0, and the other
    // slots stay empty until they are needed.
    EXPECT_EQ(b.Weapons[0].get(), &b.prefabWeapon->transform().parent()->object());
    EXPECT_FALSE(b.Weapons[1]);
    // Without a hero state the weapons rest holstered; the look is built from primitives.
    EXPECT_FALSE(b.prefabWeapon->active_self());
    EXPECT_TRUE(b.prefabHolsterWeapon->active_in_hierarchy());
    EXPECT_FALSE(b.prefabHolsterWeapon->get_all_in_children<nt::Model>().empty());
    // The first argument is for the melee weapon and the second for the bow: the sword moves to
    // the hand while the bow stays on the back.
    b.show_drawn(true, false);
    EXPECT_TRUE(b.prefabWeapon->active_self());
    EXPECT_FALSE(b.prefabHolsterWeapon->active_self());
    EXPECT_TRUE(b.prefabHolsterBow->active_self());
}

// The hero tells the builder on his object which weapons are drawn: the melee button brings
// the built sword from the hip to the hand, the bow button later swaps it for the bow.
TEST(ArmouryLoadout, DrawingShowsThePairInHandAndARebuildKeepsIt) {
    testing::HeroWorld w;
    w.run(5);
    Create_Weapon* b = w.hero->object().get<Create_Weapon>();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->prefabWeapon && b->prefabHolsterWeapon && b->prefabBow && b->prefabHolsterBow);
    EXPECT_FALSE(b->prefabWeapon->active_self());
    EXPECT_TRUE(b->prefabHolsterWeapon->active_self());
    // The script is run for one frame and then cleared, so the button is tapped once and not on
    // every frame.
    w.script = [](nt::InputState& in, long long) { in.tap_button("Weapon"); };
    w.run(1);
    w.script = nullptr;
    w.run(20); // the hand reaches the hilt 0.3 s into the draw
    // Exactly one of each pair is active: the sword in the hand, and not on the hip as well.
    EXPECT_TRUE(b->prefabWeapon->active_self());
    EXPECT_FALSE(b->prefabHolsterWeapon->active_self());
    EXPECT_FALSE(b->prefabBow->active_self());
    w.run(40);
    w.script = [](nt::InputState& in, long long) { in.tap_button("WeaponLuk"); };
    w.run(1);
    w.script = nullptr;
    // Long enough for the sword to be put away and the bow to be drawn; the assertion on the state
    // below fails first if this becomes too short.
    w.run(80);
    ASSERT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Bow);
    EXPECT_FALSE(b->prefabWeapon->active_self());
    EXPECT_TRUE(b->prefabHolsterWeapon->active_self());
    EXPECT_TRUE(b->prefabBow->active_self());
    EXPECT_FALSE(b->prefabHolsterBow->active_self());
    b->pocatek(); // the shop closed: the loadout is built again
    ASSERT_TRUE(b->prefabBow);
    // The new objects must take over the drawn state from before; built as at the start, they
    // would appear in the holster while the hero still aims.
    EXPECT_TRUE(b->prefabBow->active_self());
    EXPECT_FALSE(b->prefabHolsterBow->active_self());
}

TEST(ArmouryLoadout, TheStoredEquipmentPicksFamilyAndIndex) {
    struct Case {
        const char* zbran;
        int index;
        int luk;
        std::string_view family;
    };
    // The cases take each melee family at least once, with first and later indices, and include
    // bow 16, the highest one the catalogue accepts, as 17 is refused in the next test.
    for (const Case& k : {Case{"mec", 46, 2, "swords"}, Case{"sekera", 3, 16, "axes"}, Case{"kladivo", 0, 5, "maces"},
                          Case{"kladivo", 39, 0, "maces"}}) {
        GameWorld g;
        seed_first_run_values(g.world());
        g.store().set_text(keys::zbran, k.zbran);
        g.store().set_int(keys::indexZbrane, k.index);
        g.store().set_int(keys::luk, k.luk);
        Hero h(g);
        g.step();
        const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
        ASSERT_TRUE(h.builder->prefabWeapon) << k.zbran;
        EXPECT_EQ(h.builder->prefabWeapon->name(), cat.at(k.family, k.index)->name);
        EXPECT_EQ(h.builder->prefabBow->name(), cat.at("bows", k.luk)->name);
        EXPECT_EQ(h.builder->weapon_Load, k.index);
        // The slot number is the same as the stored index, so index 46 must fill slot 46.
        EXPECT_TRUE(h.builder->Weapons[static_cast<std::size_t>(k.index)]);
        // A fallback would log a line naming the builder, so silence shows that the stored values
        // were used as they are.
        EXPECT_FALSE(logged(g, "Create_Weapon"));
    }
}

TEST(ArmouryLoadout, StoredIndicesOutsideTheListsFallBackToTheFirstAndLog) {
    struct Case {
        const char* zbran;
        int index;
        int luk;
        const char* line;
        // Warning unless a row says otherwise; only the empty family is expected at Info.
        nt::LogLevel level = nt::LogLevel::Warning;
    };
    // No family stored at all is what an empty store says: not a warning.
    for (const Case& k : {Case{"mec", 52, 0, "\"indexZbrane\" 52"}, Case{"sekera", -1, 0, "\"indexZbrane\" -1"},
                          Case{"mec", 0, 17, "\"luk\" 17"}, Case{"mec", 0, -4, "\"luk\" -4"},
                          Case{"luk", 0, 0, "is no melee family"},
                          Case{"", 7, 0, "no melee family stored", nt::LogLevel::Info}}) {
        GameWorld g;
        seed_first_run_values(g.world());
        g.store().set_text(keys::zbran, k.zbran);
        g.store().set_int(keys::indexZbrane, k.index);
        g.store().set_int(keys::luk, k.luk);
        Hero h(g);
        g.step();
        // The quoted key and the number must appear in the line, so that a damaged store can be
        // traced from the log.
        EXPECT_TRUE(logged(g, k.line)) << k.line;
        nt::LogLevel level{};
        EXPECT_TRUE(g.log().level_of(k.line, level) && level == k.level) << k.line;
        // A bad value never leaves the hero without weapons: both must be built in each of these
        // cases.
        ASSERT_TRUE(h.builder->prefabWeapon && h.builder->prefabBow) << k.line;
        const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
        // Matches the two rows with a bad bow index. The row that stores "luk" as the family is
        // not among them, because its log line does not contain the word.
        if (std::string(k.line).find("luk") != std::string::npos) EXPECT_EQ(h.builder->prefabBow->name(), cat.at("bows", 0)->name);
        // Left for the two rows with a bad melee index. The fallback stays within the stored
        // family: "sekera" with -1 gives the first axe and not the first sword.
        if (melee_category(k.zbran) && k.index != 0)
            EXPECT_EQ(h.builder->prefabWeapon->name(), cat.at(melee_category(k.zbran)->family, 0)->name);
    }
}

TEST(ArmouryLoadout, RebuildingReplacesTheOldWeapons) {
    GameWorld g;
    seed_first_run_values(g.world());
    Hero h(g);
    g.step();
    EXPECT_EQ(built_weapon_objects(h), 2); // the holstered pair shows
    // Kept as a reference so that the test can see the old object go after the next step.
    nt::ObjRef old = h.builder->prefabWeapon;
    h.builder->smazat();
    // No step has run yet: the weapons are only marked for destruction, which the count already
    // leaves out.
    EXPECT_EQ(built_weapon_objects(h), 0);
    g.store().set_text(keys::zbran, "sekera");
    g.store().set_int(keys::indexZbrane, 4);
    // Reads the store again, so the family and index must be written before this call.
    h.builder->pocatek();
    g.step();
    EXPECT_FALSE(old);
    EXPECT_EQ(h.builder->prefabWeapon->name(), ArmouryCatalogue::of(g.world()).at("axes", 4)->name);
    EXPECT_EQ(built_weapon_objects(h), 2);
    // Calling the builder again without smazat does not pile weapons up.
    h.builder->pocatek();
    g.step();
    // Without a clean-up inside pocatek, a second pair would show and the count would be 4.
    EXPECT_EQ(built_weapon_objects(h), 2);
}

TEST(ArmouryLoadout, AnchorListsFromTheSceneAreUsedAndTheirPlaceholderHidden) {
    GameWorld g;
    seed_first_run_values(g.world());
    g.store().set_int(keys::indexZbrane, 1);
    nt::World& w = g.world();
    nt::Object& hero = w.create_object("Hero");
    auto anchor = [&](const std::string& name, nt::Vec3 at) {
        nt::Object& a = w.create_object(name, &hero.transform());
        a.transform().set_local_position(at);
        nt::Object& mesh = w.create_object("Placeholder", &a.transform());
        mesh.add<nt::Model>();
        return nt::ObjRef(&a);
    };
    const ArmouryCatalogue& cat = ArmouryCatalogue::of(w);
    // The lists have to be filled before the builder is created, or it would find none and make
    // anchors of its own.
    w.begin_batch();
    auto& b = hero.add<Create_Weapon>();
    b.Luky = {anchor(cat.at("bows", 0)->name, {0, 1, 0})};
    b.LukyDrawHolster = {anchor(cat.at("bows", 0)->name, {0, 1.5f, -0.2f})};
    // Two swords and one bow are listed, so the stored index 1 picks the second sword while the
    // bow uses index 0.
    b.Mece = {anchor(cat.at("swords", 0)->name, {0.3f, 1, 0}), anchor(cat.at("swords", 1)->name, {0.4f, 1, 0})};
    b.MeceDrawHolster = {anchor(cat.at("swords", 0)->name, {0.2f, 0.9f, 0}), anchor(cat.at("swords", 1)->name, {0.25f, 0.9f, 0})};
    w.end_batch();
    g.step();
    ASSERT_TRUE(b.prefabWeapon);
    EXPECT_EQ(b.prefabWeapon->transform().parent(), &b.Mece[1]->transform());
    EXPECT_EQ(b.prefabWeapon->name(), cat.at("swords", 1)->name);
    // The hero stands at the origin, so the anchor's local position is also its place in the
    // world.
    EXPECT_LT(glm::length(b.prefabWeapon->transform().position() - nt::Vec3(0.4f, 1, 0)), 1e-4f);
    // The hand anchors' placeholder meshes are switched off, the others left alone.
    EXPECT_FALSE(b.Mece[1]->get_in_children<nt::Model>(true)->enabled());
    EXPECT_FALSE(b.Luky[0]->get_in_children<nt::Model>(true)->enabled());
    EXPECT_TRUE(b.Mece[0]->get_in_children<nt::Model>(true)->enabled());
    // Swords beyond the scene's list fall back to its first anchor.
    g.store().set_int(keys::indexZbrane, 5);
    b.pocatek();
    // Index 5 exists in the catalogue, but the scene lists two anchors. The list sets the limit
    // here, and the log line names its size.
    EXPECT_EQ(b.prefabWeapon->transform().parent(), &b.Mece[0]->transform());
    EXPECT_TRUE(logged(g, "\"indexZbrane\" 5 is outside the 2 swords"));
}

TEST(ArmouryLoadout, UnknownWeaponNameLeavesTheSlotEmptyAndLogs) {
    GameWorld g;
    seed_first_run_values(g.world());
    nt::World& w = g.world();
    nt::Object& hero = w.create_object("Hero");
    w.begin_batch();
    auto& b = hero.add<Create_Weapon>();
    // The anchor's name decides which weapon is built, and this one matches neither a template nor
    // a catalogue entry.
    b.Mece = {nt::ObjRef(&w.create_object("No Such Blade", &hero.transform()))};
    w.end_batch();
    g.step();
    EXPECT_FALSE(b.prefabWeapon);
    EXPECT_TRUE(logged(g, "no template or catalogue weapon named \"No Such Blade\""));
    EXPECT_TRUE(b.prefabBow); // the bow still comes from the catalogue
}

// Content with a few templates of its own, for the template paths.
class TemplateContent {
public:
    // Writes the least a world needs to start from this folder: three templates and an empty list
    // of scenes. Each template has its own name as its tag, so a test can tell an object made from
    // a template from one built from the catalogue.
    TemplateContent() : dir_("armoury-templates") {
        std::filesystem::create_directories(dir_.path() + "/templates");
        std::filesystem::create_directories(dir_.path() + "/scenes");
        std::filesystem::create_directories(dir_.path() + "/catalogue");
        for (const char* name : {"Bow10", "Mace01", "Sword03"})
            nt::testkit::write_file(dir_.path() + "/templates/" + name + ".json",
                                    std::string("{\"name\": \"") + name + "\", \"tag\": \"" + name + "\"}");
        nt::testkit::write_file(dir_.path() + "/scenes/build.json", "{\"scenes\": []}");
    }
    const std::string& path() const { return dir_.path(); }

private:
    // Tests declare this object before their world, so the folder is still there while the world
    // uses it.
    nt::testkit::TempDir dir_;
};

TEST(ArmouryLoadout, OlderBuilderNamesTemplatesWithTwoDigits) {
    // The number is the index plus one, filled up to two digits: 0 gives "01", 8 gives "09" and 9
    // gives "10". With 99 it simply grows to "100".
    EXPECT_EQ(Create_Weapon_old::bow_template(0), "Bow01");
    EXPECT_EQ(Create_Weapon_old::bow_template(8), "Bow09");
    EXPECT_EQ(Create_Weapon_old::bow_template(9), "Bow10");
    EXPECT_EQ(Create_Weapon_old::melee_template("kladivo", 0), "Mace01");
    EXPECT_EQ(Create_Weapon_old::melee_template("mec", 11), "Sword12");
    EXPECT_EQ(Create_Weapon_old::melee_template("sekera", 99), "Axe100");
    // The word for the bow is not a melee family, so there is no name to build and the result is
    // empty.
    EXPECT_EQ(Create_Weapon_old::melee_template("luk", 0), "");

    TemplateContent content;
    GameWorld g(content.path());
    // Index 9 asks for "Bow10", and index 0 of "kladivo" for "Mace01"; both are among the
    // templates written above.
    g.store().set_int(keys::luk, 9);
    g.store().set_text(keys::zbran, "kladivo");
    g.store().set_int(keys::indexZbrane, 0);
    nt::Object& holder = g.world().create_object("Rack");
    holder.transform().set_position({1, 2, 3});
    auto& old = holder.add<Create_Weapon_old>();
    g.step();
    ASSERT_TRUE(old.bow && old.weapon);
    EXPECT_EQ(old.bow->tag(), "Bow10");
    EXPECT_EQ(old.weapon->tag(), "Mace01");
    EXPECT_EQ(old.weapon->transform().parent(), &holder.transform());
    // The weapon takes the holder's position, which was set before the builder ran.
    EXPECT_LT(glm::length(old.weapon->transform().position() - nt::Vec3(1, 2, 3)), 1e-5f);
}

TEST(ArmouryLoadout, LoaderGivesNothingForMissingOrUnsafeNames) {
    TemplateContent content;
    GameWorld g(content.path());
    EXPECT_TRUE(Loader::Exists(g.world(), "Sword03"));
    // The old resource path with "Prefabs/" in front finds the same template as the plain name.
    EXPECT_TRUE(Loader::Exists(g.world(), "Prefabs/Sword03"));
    nt::Object* o = Loader::Load(g.world(), "Prefabs/Sword03");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "Sword03");
    EXPECT_EQ(Loader::Load(g.world(), "Sword04"), nullptr);
    // The path would lead back to a template that exists, so the null shows that the name itself
    // is refused.
    EXPECT_EQ(Loader::Load(g.world(), "../templates/Sword03"), nullptr);
    EXPECT_EQ(Loader::Load(g.world(), ""), nullptr);
}

TEST(ArmouryLoadout, TemplateOfTheAnchorsNameWinsOverTheCatalogue) {
    TemplateContent content;
    GameWorld g(content.path());
    nt::World& w = g.world();
    nt::Object& hero = w.create_object("Hero");
    w.begin_batch();
    auto& b = hero.add<Create_Weapon>();
    b.Mece = {nt::ObjRef(&w.create_object("Sword03", &hero.transform()))};
    b.MeceDrawHolster = {nt::ObjRef(&w.create_object("Sword03", &hero.transform()))};
    // Turned off so that the builder uses only the anchors given; with no bow anchor listed, the
    // bow stays empty.
    b.makeAnchors = false;
    w.end_batch();
    g.store().set_text(keys::zbran, "mec");
    g.step();
    ASSERT_TRUE(b.prefabWeapon);
    // Only the template sets this tag, so it shows where the weapon came from.
    EXPECT_EQ(b.prefabWeapon->tag(), "Sword03");
    EXPECT_FALSE(b.prefabBow); // no bow anchors and none made
}

TEST(ArmouryLoadout, SelectingInsideAMissionClosesTheShopAndRebuildsTheHero) {
    GameWorld g;
    testing::seed_store(g, 500, 1000, 2);
    // Marks the shop as opened from a running mission, where a selection has to close it again.
    g.store().set_int(keys::ingame, 1);
    Hero h(g);
    // Opening the shop replaces the scene, so the hero and the controller must both be marked to
    // survive it.
    h.object->keep_across_scenes();
    nt::Object& gui = g.world().create_object("gui");
    gui.set_tag("gui");
    gui.keep_across_scenes();
    auto& closer = gui.add<testing::ShopCloser>();
    // The controller needs the hero by reference: it has to switch him on again while he is
    // inactive.
    closer.hero = h.object;
    g.step();
    // Records the sword before the selection, so that the later name proves a change.
    ASSERT_EQ(h.builder->prefabWeapon->name(), "Training Katana");
    g.open("shop");
    h.object->set_active(false); // the open shop switches the hero off
    // The digit 2 is the category stored above. Sword 46 belongs to the first-run weapons, so it
    // can be selected without buying it.
    testing::carousel(g, 2)->SelectIndex(46);
    g.click("Select");
    // One click must lead to one closing; a second call would build the loadout twice.
    EXPECT_EQ(closer.closed, 1);
    EXPECT_TRUE(h.object->active_self());
    EXPECT_EQ(g.store().get_int(keys::indexZbrane), 46);
    // Checked before any further step: the rebuild belongs to the click and does not wait for the
    // next frame.
    ASSERT_TRUE(h.builder->prefabWeapon);
    EXPECT_EQ(h.builder->prefabWeapon->name(), ArmouryCatalogue::of(g.world()).at("swords", 46)->name);
    g.step();
    // After the step the old pair is gone and only the new holstered sword and bow show.
    EXPECT_EQ(built_weapon_objects(h), 2);
    EXPECT_EQ(g.world().scene_name(), "shop"); // the mission controller unloads it, not the armoury
}

} // namespace
} // namespace game
