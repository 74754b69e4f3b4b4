/*
 * Runs the armoury screen between the saved store and the carousels. Set-up has two steps:
 * on_create opens the stored category and loads the ownership arrays, then ensure_started reads
 * level and gold and turns those arrays into Locked flags on the items. After that a purchase
 * writes the remaining gold to the store at once, while the ownership arrays reach it when
 * ulozitPole is called. The exit buttons either close the armoury over a running mission or load
 * another scene, depending on the stored "ingame" value.
 */
#include "game/armoury/game_manager_selector.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/render/model.h"
#include "engine/services/services.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/selector_manager.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/player_level.h"
#include "game/shared/pref_keys.h"
#include "game/shared/saved_arrays.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(GameManagerSelector, nt::Component) {
    NT_FIELD(Level);
    NT_FIELD(PosInMainScreen);
    NT_FIELD(Coins);
    NT_FIELD(CoinsSpent);
    NT_FIELD(ItemSelected);
    NT_FIELD(TurnTable);
    NT_FIELD(Speed);
    NT_FIELD(Bow);
    NT_FIELD(Axe);
    NT_FIELD(Mace);
    NT_FIELD(Sword);
    NT_FIELD(amazon);
    NT_FIELD(canvasy);
    NT_FIELD(tlacitka);
    NT_FIELD(weapontlacitko);
    NT_FIELD(QualitySlider);
    NT_FIELD(percentLabel);
    NT_FIELD(itemy);
    NT_FIELD(index);
    NT_FIELD(objSYbranema);
    NT_FIELD(SelectButton);
    NT_FIELD(categoryTabs);
    NT_STATE(bowsPoleX);
    NT_STATE(swordsPoleX);
    NT_STATE(macesPoleX);
    NT_STATE(axesPoleX);

    b.method("ulozitPole", &GameManagerSelector::ulozitPole);
    b.method("back", &GameManagerSelector::back);
    b.method("back2", &GameManagerSelector::back2);
    b.method("Purchase", &GameManagerSelector::Purchase);
    b.method("ResetPurshase", &GameManagerSelector::ResetPurshase);
    b.method("SelectedCharacter", &GameManagerSelector::SelectedCharacter);
    b.method("Children", &GameManagerSelector::Children);
    b.method("RotateCurrentItem", &GameManagerSelector::RotateCurrentItem);
    b.method("ChangeToScene", &GameManagerSelector::ChangeToScene);
    b.method("Play", &GameManagerSelector::Play);
    b.method("jedna", &GameManagerSelector::jedna);
    b.method("dva", &GameManagerSelector::dva);
    b.method("tri", &GameManagerSelector::tri);
    b.method("next", &GameManagerSelector::next);
    b.method("prev", &GameManagerSelector::prev);
    b.method("OnQualitySliderChange", &GameManagerSelector::OnQualitySliderChange);
    b.method("ShowCategory", &GameManagerSelector::ShowCategory);
}

// ---------------------------------------------------------------- set-up

void GameManagerSelector::on_create() {
    show_category(stored_category(world(), "GameManagerSelector"));
    nt::World& w = world();
    // These arrays must be filled before ensure_started runs. With an empty array its loop makes
    // no pass, and the items would keep whatever Locked value they came with.
    bowsPoleX = SavedArrays::GetIntArray(w, keys::bowsPole);
    swordsPoleX = SavedArrays::GetIntArray(w, keys::swordsPole);
    macesPoleX = SavedArrays::GetIntArray(w, keys::macesPole);
    axesPoleX = SavedArrays::GetIntArray(w, keys::axesPole);
    if (nt::Object* tabs = categoryTabs.get()) tabs->set_active(!in_mission());
}

void GameManagerSelector::on_start() { ensure_started(); }

void GameManagerSelector::ensure_started() {
    if (started_up_) return;
    // Set before the work, so a later call returns at once and cannot overwrite Coins or the
    // Locked flags from the start again.
    started_up_ = true;
    nt::World& w = world();
    w.clock().time_scale = 1;
    Level = player_level(w.store().get_float(keys::xp));
    Coins = w.store().get_int(keys::gold);
    // Stops short of the ammunition category: ownership() and items() give null beyond category 3,
    // and both results are dereferenced here without a check.
    for (int c = 0; c < kAmmunitionCategory; ++c) {
        std::vector<int>& owned = *ownership(c);
        std::vector<nt::CompRef<ItemsManager>>& list = *items(c);
        if (owned.size() > list.size())
            w.log().write("GameManagerSelector: ", armoury_category(c)->family, " has ", list.size(),
                          " items for ", owned.size(), " ownership entries; the rest are left out");
        // Only pairs present in both lists are applied. With ownership {1, 0} and three items,
        // item 0 is unlocked, item 1 is locked and item 2 keeps its own Locked value.
        const std::size_t n = std::min(owned.size(), list.size());
        for (std::size_t i = 0; i < n; ++i)
            if (ItemsManager* item = list[i].get()) item->Locked = owned[i] != 1;
    }
}

void GameManagerSelector::show_category(int vyber) {
    // Covers a stored category with no carousel in this scene. With an empty carousel list vyber
    // still becomes 0, so the code below has to test for that again.
    if (vyber < 0 || vyber >= static_cast<int>(objSYbranema.size())) {
        world().log().write("GameManagerSelector: no carousel for category ", vyber, "; showing the first");
        vyber = 0;
    }
    // The others go off before the chosen one goes on, so two carousels are not active together.
    // The chosen one is skipped here, which spares it an off and on switch if it is already
    // showing.
    for (std::size_t i = 0; i < objSYbranema.size(); ++i)
        if (nt::Object* o = objSYbranema[i].get(); o && static_cast<int>(i) != vyber) o->set_active(false);
    if (!objSYbranema.empty())
        if (nt::Object* o = objSYbranema[static_cast<std::size_t>(vyber)].get()) o->set_active(true);
    if (nt::Object* select = SelectButton.get()) select->set_active(vyber != kAmmunitionCategory);
}

// Rejects an unknown category before the store is touched, so a bad button argument cannot become
// the stored choice.
void GameManagerSelector::ShowCategory(int vyber) {
    if (!armoury_category(vyber)) {
        world().log().write("GameManagerSelector.ShowCategory: ", vyber, " is not a category");
        return;
    }
    world().store().set_int(keys::vyber, vyber);
    show_category(vyber);
    // The range is checked again because show_category falls back to the first carousel on its own
    // copy of vyber. A carousel that has not started yet is left alone; only a started one is
    // refreshed here.
    if (vyber < static_cast<int>(objSYbranema.size()))
        if (nt::Object* o = objSYbranema[static_cast<std::size_t>(vyber)].get())
            if (auto* carousel = o->get<SelectorManager>(); carousel && carousel->started()) carousel->UpdateValues();
}

// The numbering is bows, axes, swords, maces, which differs from the order the fields are declared
// in. items() must keep the same order, since ensure_started pairs the two by category. The
// pointer leads to the live member, so a change made through it is what ulozitPole later saves.
std::vector<int>* GameManagerSelector::ownership(int vyber) {
    switch (vyber) {
    case 0: return &bowsPoleX;
    case 1: return &axesPoleX;
    case 2: return &swordsPoleX;
    case 3: return &macesPoleX;
    default: return nullptr;
    }
}

std::vector<nt::CompRef<ItemsManager>>* GameManagerSelector::items(int vyber) {
    switch (vyber) {
    case 0: return &Bow;
    case 1: return &Axe;
    case 2: return &Sword;
    case 3: return &Mace;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- actions

void GameManagerSelector::ulozitPole() {
    nt::World& w = world();
    SavedArrays::SetIntArray(w, keys::bowsPole, bowsPoleX);
    SavedArrays::SetIntArray(w, keys::swordsPole, swordsPoleX);
    SavedArrays::SetIntArray(w, keys::macesPole, macesPoleX);
    SavedArrays::SetIntArray(w, keys::axesPole, axesPoleX);
}

bool GameManagerSelector::in_mission() const { return world().store().get_int(keys::ingame) == 1; }

// Returns false both when no object has the tag and when the message is not accepted. The callers
// in this file ignore the result, so the log line is then the only trace.
bool GameManagerSelector::close_over_mission() {
    nt::Object* gui = world().find_with_tag(tags::gui);
    if (!gui || !gui->send_message("closeShop")) {
        world().log().write("GameManagerSelector: no mission controller (tag \"gui\") to close the armoury");
        return false;
    }
    return true;
}

void GameManagerSelector::leave(std::string_view scene) {
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(scene);
}

void GameManagerSelector::back() {
    if (in_mission()) close_over_mission();
    else leave(scenes::mainMenu);
}

void GameManagerSelector::back2() {
    if (in_mission()) close_over_mission();
    else leave(scenes::predvyber);
}

// Spending the exact balance is allowed: 50 coins less 50 leaves 0. A refusal changes nothing and
// is silent, so a caller that has to know must compare the coins itself.
void GameManagerSelector::Purchase(int amount) {
    if (Coins - amount < 0) return;
    Coins -= amount;
    CoinsSpent += amount;
    world().store().set_int(keys::gold, Coins);
}

// Clearing CoinsSpent makes a second call in a row add nothing.
void GameManagerSelector::ResetPurshase() {
    Coins += CoinsSpent;
    CoinsSpent = 0;
}

// Acts on the first child alone; any state other than 0 switches it on.
void GameManagerSelector::Children(int state) {
    auto& kids = object().transform().children();
    if (!kids.empty()) kids.front()->set_active(state != 0);
}

void GameManagerSelector::RotateCurrentItem() {
    if (object().transform().child_count() == 0 || !TurnTable) return;
    nt::Object* item = ItemSelected.get();
    if (!item) return;
    nt::Model* mesh = item->get_in_children<nt::Model>();
    if (!mesh || !mesh->drawable()) return;
    // The pivot is the mesh centre taken into world space, not the item's origin, so a model built
    // off-centre turns on the spot instead of circling its origin.
    const nt::Vec3 centre = mesh->transform().transform_point(mesh->center);
    item->transform().rotate_around(centre, nt::kUp, Speed * world().clock().delta * 10.0f);
}

void GameManagerSelector::on_frame() { RotateCurrentItem(); }

void GameManagerSelector::ChangeToScene(const std::string& SceneName) { leave(SceneName); }

void GameManagerSelector::Play() {
    if (nt::Object* o = weapontlacitko.get()) o->set_active(false);
    if (canvasy.size() > 2)
        if (nt::Object* o = canvasy[2].get()) o->set_active(false);
    if (nt::Object* o = tlacitka.get()) o->set_active(true);
}

void GameManagerSelector::jedna() { world().store().set_int(keys::zmacklytlacitko, 0); }
void GameManagerSelector::dva() { world().store().set_int(keys::zmacklytlacitko, 1); }
void GameManagerSelector::tri() { world().store().set_int(keys::zmacklytlacitko, 2); }

// Switches off the first two pages, then switches on the one at index. An index outside the list
// leaves both hidden.
void GameManagerSelector::show_page() {
    for (std::size_t i = 0; i < std::min<std::size_t>(2, itemy.size()); ++i)
        if (nt::Object* o = itemy[i].get()) o->set_active(false);
    if (index >= 0 && index < static_cast<int>(itemy.size()))
        if (nt::Object* o = itemy[static_cast<std::size_t>(index)].get()) o->set_active(true);
}

// Expects index to be 0 or 1. With two pages next and prev come to the same flip, 0 to 1 and 1 to
// 0.
void GameManagerSelector::next() {
    index = index == 1 ? 0 : index + 1;
    show_page();
}

void GameManagerSelector::prev() {
    index = index == 0 ? 1 : index - 1;
    show_page();
}

// The level drops the fraction while the label keeps it: 3.7 sets level 3 but shows 74%, and 5
// shows 100%.
void GameManagerSelector::OnQualitySliderChange(float val) {
    const int level = static_cast<int>(std::trunc(val));
    if (auto* services = world().subsystem<nt::Services>()) services->set_quality_level(level);
    world().store().set_int(keys::SetQualityLevel, level);
    if (nt::Label* label = percentLabel.get())
        label->set_text(std::to_string(static_cast<int>(std::lround(val * 20.0f))) + "%");
}

} // namespace game
