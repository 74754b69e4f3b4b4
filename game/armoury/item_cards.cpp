/*
 * Draws the armoury's item cards, the details of the selected item, and the loadout summary with
 * its weapon previews. Each frame ItemCards finds the live carousel, compares a snapshot of what
 * it shows with the last one, and on a change repaints the tabs, the cards around the selection
 * and the details. A single Mark per item, worked out from its record, the store and the hero's
 * level, decides badges, colours and button texts. ArmouryStats instead fills its labels from the
 * store and catalogue at start. Two small components place an object over a widget and spin an
 * object.
 */
#include "game/armoury/item_cards.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/widget.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/selector_manager.h"
#include "game/armoury/weapon_look.h"
#include "game/shared/player_level.h"
#include "game/shared/pref_keys.h"
#include "game/shared/saved_arrays.h"

namespace game {

namespace {

// Searches depth first and does not test root itself. A child's whole subtree is searched before
// its next sibling, so when a name occurs twice, a deep match under an earlier child wins over a
// direct child further on.
nt::Object* child_named(nt::Object& root, std::string_view name) {
    for (nt::Object* c : root.transform().children()) {
        if (c->name() == name) return c;
        if (nt::Object* f = child_named(*c, name)) return f;
    }
    return nullptr;
}

// A missing name is ignored, so a card layout may leave out parts. The state is compared first to
// avoid switching an object that is already right.
void set_active(nt::Object& root, std::string_view name, bool on) {
    if (nt::Object* o = child_named(root, name); o && o->active_self() != on) o->set_active(on);
}

// Without a colour the label keeps the one it has. The text is set only when it differs, but a
// given colour is written on every call.
void set_label(nt::Object& root, std::string_view name, const std::string& text, const nt::Color* color = nullptr) {
    nt::Object* o = child_named(root, name);
    nt::Label* l = o ? o->get<nt::Label>() : nullptr;
    if (!l) return;
    if (l->text != text) l->set_text(text);
    if (color) l->color = *color;
}

void set_picture(nt::Object& root, std::string_view name, nt::Color c) {
    nt::Object* o = child_named(root, name);
    if (nt::Picture* p = o ? o->get<nt::Picture>() : nullptr) p->color = c;
}

constexpr nt::Color kGold{0.95f, 0.76f, 0.31f, 1};
constexpr nt::Color kCream{0.96f, 0.94f, 0.88f, 1};
constexpr nt::Color kGreen{0.45f, 0.85f, 0.55f, 1};
constexpr nt::Color kRed{0.93f, 0.42f, 0.36f, 1};
constexpr nt::Color kMuted{0.67f, 0.7f, 0.77f, 1};
constexpr nt::Color kBlue{0.42f, 0.64f, 0.95f, 1};

// Bows have their own stored index, while the melee families share one. Both the family and the
// index must therefore match: with axe 2 equipped, sword 2 must not show as equipped.
bool equipped(nt::World& w, int category, int item) {
    auto& store = w.store();
    if (category == 0) return store.get_int(keys::luk) == item;
    const ArmouryCategory* cat = armoury_category(category);
    if (!cat || cat->zbran.empty()) return false;
    return store.get_text(keys::zbran) == cat->zbran && store.get_int(keys::indexZbrane) == item;
}

} // namespace

// ---------------------------------------------------------------- item cards

NT_DESCRIBE(ItemCards, nt::Component) {
    NT_FIELD(carousels);
    NT_FIELD(cards);
    NT_FIELD(status);
    NT_FIELD(statusBadge);
    NT_FIELD(statBar);
    NT_FIELD(statCaption);
    NT_FIELD(counter);
    NT_FIELD(buyLabel);
    NT_FIELD(equipLabel);
    NT_FIELD(buyFace);
    NT_FIELD(equipFace);
    NT_FIELD(tabs);
    NT_FIELD(note);
    b.method("PickCard", &ItemCards::PickCard);
}

// Takes the first carousel that is both active and live, and gives null when none is. Callers must
// handle null, for example before a carousel has become live.
SelectorManager* ItemCards::live_carousel() const {
    for (const auto& ref : carousels)
        if (SelectorManager* c = ref.get(); c && c->object().active_in_hierarchy() && c->live()) return c;
    return nullptr;
}

// The order of the tests matters. Ammunition is settled before any lock is looked at, and an
// unlocked item counts as owned even if its required level is above the hero's. Without a
// controller the level is taken as 0, so a locked item that needs level 1 or more comes out as
// LowLevel.
ItemCards::Mark ItemCards::mark_of(const SelectorManager& carousel, int item) {
    if (carousel.category() == kAmmunitionCategory) return Mark::Ammunition;
    const ItemsManager* rec = carousel.item_record(item);
    if (!rec) return Mark::ForSale;
    if (!rec->Locked) return equipped(carousel.world(), carousel.category(), item) ? Mark::Equipped : Mark::Owned;
    const GameManagerSelector* gm = carousel.GlobalVariables.get();
    const int level = gm ? gm->Level : 0;
    return level < rec->AvailableAtLvl ? Mark::LowLevel : Mark::ForSale;
}

void ItemCards::PickCard(int slot) {
    SelectorManager* c = live_carousel();
    if (!c || c->count() == 0) return;
    const int shown = std::min<int>(static_cast<int>(cards.size()), c->count());
    // Centres the used cards on the middle slot, by the same sum as on_frame, and the two must
    // stay in step or clicks would land on hidden cards. With 5 cards and 3 items, first is 2 - 1
    // = 1, so slots 1 to 3 respond.
    const int first = static_cast<int>(cards.size()) / 2 - shown / 2;
    if (slot < first || slot >= first + shown) return;
    // The middle slot stands for the selected item, so the offset from it is the step to take. The
    // index is passed on unwrapped: with 5 cards and item 0 selected, slot 0 asks for -2.
    c->SelectIndex(c->IndexSelected + slot - static_cast<int>(cards.size()) / 2);
}

void ItemCards::show_card(nt::Object& card, const SelectorManager& carousel, int item, bool selected) {
    const ItemsManager* rec = carousel.item_record(item);
    nt::Object* obj = rec ? &rec->object() : nullptr;
    const std::string name = obj ? obj->name() : std::string();
    // The name of the item's object is the key into the catalogue. With no record or no entry,
    // kind stays empty, so all six icons are switched off below.
    const WeaponEntry* entry = ArmouryCatalogue::of(world()).find(name);
    const std::string kind = entry ? entry->shape.kind : std::string();
    const Mark mark = mark_of(carousel, item);

    for (const char* k : {"sword", "axe", "mace", "bow", "arrow", "shuriken"}) set_active(card, k, kind == k);
    if (nt::Object* icons = child_named(card, "Icons")) {
        nt::Color accent = entry ? entry->shape.metal : kCream;
        // entry needs no check here, because kind can only be "arrow" when an entry was found. The
        // grey for a level lock comes after this, so it overrides either accent.
        if (kind == "arrow") accent = entry->shape.trim;
        if (mark == Mark::LowLevel) accent = {0.32f, 0.34f, 0.4f, 1};
        for (nt::Picture* p : icons->get_all_in_children<nt::Picture>(true))
            if (p->object().name() == "Accent") p->color = accent;
    }
    set_label(card, "Name", name);
    set_active(card, "Glow", selected);
    set_active(card, "Dim", mark == Mark::LowLevel);
    set_active(card, "Lock", mark == Mark::LowLevel);
    set_active(card, "Check", mark == Mark::Owned || mark == Mark::Equipped);
    set_active(card, "Ribbon", mark == Mark::Equipped);
    set_active(card, "Coin", mark == Mark::ForSale || mark == Mark::Ammunition);
    const int price = rec ? rec->value : 0;
    switch (mark) {
    case Mark::ForSale:
    case Mark::Ammunition:
        // Red means the price is above the gold in the store; a price equal to the gold stays
        // gold, in line with can_buy in show_selection.
        set_label(card, "Price", std::to_string(price), price > world().store().get_int(keys::gold) ? &kRed : &kGold);
        break;
    case Mark::LowLevel: set_label(card, "Price", level_label(rec ? rec->AvailableAtLvl : 0), &kMuted); break;
    case Mark::Owned: set_label(card, "Price", "OWNED", &kGreen); break;
    case Mark::Equipped: set_label(card, "Price", "EQUIPPED", &kGold); break;
    }
    nt::Color face{0.09f, 0.11f, 0.16f, 0.94f};
    if (mark == Mark::Equipped) face = {0.2f, 0.16f, 0.07f, 0.96f};
    else if (mark == Mark::Owned) face = {0.09f, 0.16f, 0.13f, 0.94f};
    // Selection lightens whichever face the mark chose, so an owned or equipped card keeps its
    // tint. The plain face goes from 0.09, 0.11, 0.16 to 0.15, 0.17, 0.23.
    if (selected) face = {face.r + 0.06f, face.g + 0.06f, face.b + 0.07f, 0.98f};
    set_picture(card, "Face", face);
    nt::Color frame = selected ? kGold : nt::Color{0.24f, 0.28f, 0.37f, 1};
    // Selection wins over the equipped frame, so this darker gold appears only on unselected
    // cards.
    if (!selected && mark == Mark::Equipped) frame = {0.7f, 0.55f, 0.2f, 1};
    if (nt::Picture* edge = card.get<nt::Picture>()) edge->color = frame;
}

void ItemCards::show_selection(const SelectorManager& carousel) {
    const int i = carousel.IndexSelected;
    const Mark mark = mark_of(carousel, i);
    const ItemsManager* rec = carousel.item_record(i);
    auto text = [](nt::CompRef<nt::Label>& l, const std::string& t) {
        if (nt::Label* label = l.get(); label && label->text != t) label->set_text(t);
    };
    auto face = [](nt::CompRef<nt::Picture>& p, nt::Color c) {
        if (nt::Picture* pic = p.get()) pic->color = c;
    };
    const int price = rec ? rec->value : 0;
    switch (mark) {
    case Mark::Equipped:
        text(status, "EQUIPPED");
        face(statusBadge, {0.62f, 0.47f, 0.14f, 1});
        break;
    case Mark::Owned:
        text(status, "OWNED");
        face(statusBadge, {0.2f, 0.5f, 0.32f, 1});
        break;
    case Mark::LowLevel:
        text(status, "LOCKED");
        face(statusBadge, {0.6f, 0.22f, 0.2f, 1});
        break;
    case Mark::ForSale:
        text(status, "FOR SALE");
        face(statusBadge, {0.22f, 0.36f, 0.62f, 1});
        break;
    case Mark::Ammunition:
        text(status, "IN STOCK " + std::to_string(rec ? rec->ItemData : 0));
        face(statusBadge, {0.22f, 0.36f, 0.62f, 1});
        break;
    }
    const bool ammo = mark == Mark::Ammunition;
    const bool owned = mark == Mark::Owned || mark == Mark::Equipped;
    // Above zero is the gold still missing, zero or below means affordable. A price of 120 with
    // 100 gold gives 20.
    const int short_of = price - world().store().get_int(keys::gold);
    // Grey is a button that cannot act now; only a level lock says "LOCKED".
    constexpr nt::Color kGrey{0.25f, 0.28f, 0.34f, 1};
    const bool can_buy = (mark == Mark::ForSale || ammo) && short_of <= 0;
    text(buyLabel, owned ? "OWNED" : ammo ? "BUY 5  -  " + std::to_string(price) : "BUY  -  " + std::to_string(price));
    face(buyFace, can_buy ? nt::Color{0.76f, 0.23f, 0.18f, 1} : kGrey);
    text(equipLabel, mark == Mark::Equipped ? "EQUIPPED" : mark == Mark::LowLevel ? "LOCKED" : "EQUIP");
    face(equipFace, mark == Mark::Equipped ? nt::Color{0.55f, 0.42f, 0.13f, 1}
                    : owned               ? nt::Color{0.2f, 0.5f, 0.32f, 1}
                                          : kGrey);
    // Built whatever the balance, so the number is negative when there is gold to spare. The notes
    // below may use it only after testing short_of > 0.
    const std::string need_gold = "You need " + std::to_string(short_of) + " more gold.";
    switch (mark) {
    case Mark::Equipped: text(note, "Your hero carries this into every mission."); break;
    case Mark::Owned: text(note, "Yours. Equip it to carry it into your missions."); break;
    case Mark::ForSale: text(note, short_of > 0 ? need_gold : "Buy it to add it to your collection."); break;
    case Mark::LowLevel:
        text(note, "Gain experience to reach level " + std::to_string(rec ? rec->AvailableAtLvl : 0) + ".");
        break;
    case Mark::Ammunition: text(note, short_of > 0 ? need_gold : "Each purchase adds 5 to your stock."); break;
    }
    text(counter, std::to_string(i + 1) + " / " + std::to_string(carousel.count()));
    text(statCaption, ammo ? "STOCK" : carousel.category() == 0 ? "ARROW DAMAGE BONUS" : "DAMAGE");
    if (nt::Picture* bar = statBar.get()) {
        const ArmouryCategory* cat = armoury_category(carousel.category());
        // The divisor for the bar must stay above zero, hence the start at 1 and the lower bound
        // of 1 on the family's highest damage. Ammunition fills the bar at 50: a stock of 25 gives
        // 0.5, and 60 is clamped to a full bar.
        float best = 1;
        if (ammo) best = 50;
        else if (cat) best = static_cast<float>(std::max(1, ArmouryCatalogue::of(world()).max_damage(cat->family)));
        const float v = rec ? static_cast<float>(rec->ItemData) : 0.0f;
        bar->fill = std::clamp(v / best, 0.0f, 1.0f);
    }
}

void ItemCards::on_frame() {
    SelectorManager* c = live_carousel();
    const int live = c ? c->category() : -1;
    // Redraw only when something the cards show has changed.
    auto& store = world().store();
    const ItemsManager* rec = c ? c->item_record(c->IndexSelected) : nullptr;
    const std::string* zbran = store.find_text(keys::zbran);
    // Anything new that the cards come to show must also go into this snapshot, or a change in it
    // alone would not trigger a redraw. The carousel pointer is part of it, so switching category
    // redraws even when the index stays the same. A missing weapon family counts as hash 0.
    const Shown now{c, c ? c->IndexSelected : -1, store.get_int(keys::gold), store.get_int(keys::luk),
                    store.get_int(keys::indexZbrane), zbran ? nt::hash_name(*zbran) : 0, rec ? rec->ItemData : 0,
                    rec ? rec->Locked : false, c && c->GlobalVariables ? c->GlobalVariables->Level : 0};
    // shown_ forces the first draw, when last_ does not yet hold anything that was painted.
    if (shown_ && now == last_) return;
    shown_ = true;
    last_ = now;
    // The tabs are painted before the test for an empty carousel, so they are right in that case
    // too. Without a live carousel the category is -1, which matches no tab, and all are muted.
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        nt::Object* tab = tabs[t].get();
        if (!tab) continue;
        const bool on = static_cast<int>(t) == live;
        set_picture(*tab, "Face", on ? nt::Color{0.76f, 0.23f, 0.18f, 1} : nt::Color{0.09f, 0.11f, 0.16f, 0.85f});
        if (nt::Label* l = tab->get_in_children<nt::Label>(true)) l->color = on ? kCream : kMuted;
    }
    if (!c || c->count() == 0) {
        for (auto& card : cards)
            if (nt::Object* o = card.get()) o->set_active(false);
        return;
    }
    const int n = c->count();
    const int slots = static_cast<int>(cards.size());
    const int shown = std::min(slots, n);
    const int first = slots / 2 - shown / 2;
    for (int s = 0; s < slots; ++s) {
        nt::Object* card = cards[static_cast<std::size_t>(s)].get();
        if (!card) continue;
        const bool on = s >= first && s < first + shown;
        if (card->active_self() != on) card->set_active(on);
        if (!on) continue;
        // Wraps around the ends of the list. The remainder of a negative number is negative in
        // C++, so n is added and the remainder taken again: with 10 items, 5 slots and item 0
        // selected, slot 0 gives -2, then 8. As no more than n cards are shown, no item appears
        // twice.
        const int item = ((c->IndexSelected + s - slots / 2) % n + n) % n;
        show_card(*card, *c, item, s == slots / 2);
    }
    show_selection(*c);
}

// ---------------------------------------------------------------- 3D object on a widget

NT_DESCRIBE(ModelOnWidget, nt::Component) {
    NT_FIELD(widget);
    NT_FIELD(camera);
    NT_FIELD(distance);
    NT_FIELD(offset);
}

void ModelOnWidget::on_frame() {
    nt::Object* w = widget.get();
    nt::Object* cam_object = camera.get();
    nt::Camera* cam = cam_object ? cam_object->get<nt::Camera>() : nullptr;
    if (!w || !cam) return;
    const nt::Widget* widget_part = w->get<nt::Widget>();
    // The layout is read only once the widget has been placed; until then the object stays where
    // it is.
    if (!widget_part || !widget_part->placed()) return;
    const nt::WidgetLayout& l = widget_part->layout();
    // The offset is added in the layout's own units, before to_screen, so it goes through the same
    // conversion as the widget's rectangle. The object then sits at the given distance along the
    // camera ray through that point, following the widget when it moves.
    const nt::Vec2 centre = (l.rect.min + l.rect.max) * 0.5f + offset;
    const nt::Ray ray = cam->screen_ray(l.to_screen(centre));
    transform().set_position(ray.point(distance));
}

// ---------------------------------------------------------------- turntable

NT_DESCRIBE(Turntable, nt::Component) {
    NT_FIELD(speed);
    NT_FIELD(axis);
}

void Turntable::on_frame() {
    // A zero axis cannot be normalised, so it falls back to up.
    const nt::Vec3 axis_n = glm::length(axis) > 0 ? glm::normalize(axis) : nt::kUp;
    // Speed is in degrees per second: 90 makes a full turn in 4 seconds. The new step is
    // multiplied on the left, so the axis is read in the parent's frame and does not tilt with the
    // object.
    transform().set_local_rotation(glm::angleAxis(glm::radians(speed * world().clock().delta), axis_n) *
                                   transform().local_rotation());
}

// ---------------------------------------------------------------- purse and loadout

NT_DESCRIBE(ArmouryStats, nt::Component) {
    NT_FIELD(goldText);
    NT_FIELD(levelText);
    NT_FIELD(equippedText);
    NT_FIELD(ownedTexts);
    NT_FIELD(previews);
    NT_FIELD(previewNames);
}

void ArmouryStats::on_start() {
    nt::World& w = world();
    auto& store = w.store();
    const ArmouryCatalogue& catalogue = ArmouryCatalogue::of(w);
    if (nt::Label* l = goldText.get()) l->set_text(std::to_string(store.get_int(keys::gold)));
    if (nt::Label* l = levelText.get())
        l->set_text(level_label(player_level(store.get_float(keys::xp))));

    const std::string zbran = store.get_text(keys::zbran);
    // A stored family that matches no melee category gives null, which leads to "bare hands"
    // below. A null bow likewise becomes "no bow".
    const ArmouryCategory* melee = melee_category(zbran);
    const WeaponEntry* bow = catalogue.at("bows", store.get_int(keys::luk));
    const WeaponEntry* blade = melee ? catalogue.at(melee->family, store.get_int(keys::indexZbrane)) : nullptr;
    if (nt::Label* l = equippedText.get())
        l->set_text("Equipped:  " + (blade ? blade->name : std::string("bare hands")) + "   +   " +
                    (bow ? bow->name : std::string("no bow")));

    for (int c = 0; c < kAmmunitionCategory; ++c) {
        const ArmouryCategory* cat = armoury_category(c);
        const std::vector<int> owned = SavedArrays::GetIntArray(w, cat->pole_key);
        const auto family = catalogue.family(cat->family);
        const int total = static_cast<int>(family.size());
        int have = 0, best = -1;
        // Bounded by both lists, so saved entries beyond the catalogue are not counted. best ends
        // as the highest owned position, which is the best weapon only as far as the catalogue is
        // sorted that way: {1, 0, 1, 0} gives have 2 and best 2.
        for (int i = 0; i < static_cast<int>(owned.size()) && i < total; ++i)
            if (owned[static_cast<std::size_t>(i)] == 1) {
                ++have;
                best = i;
            }
        if (c < static_cast<int>(ownedTexts.size()))
            if (nt::Label* l = ownedTexts[static_cast<std::size_t>(c)].get())
                l->set_text(std::to_string(have) + " / " + std::to_string(total) + " OWNED");
        // The preview: the equipped weapon of this category, else the best one owned.
        const WeaponEntry* show = nullptr;
        // An equipped weapon missing from the catalogue leaves show null and drops through to the
        // owned one.
        if (c == 0) show = bow;
        else if (melee && melee->vyber == c) show = blade;
        if (!show && best >= 0) show = &family[static_cast<std::size_t>(best)];
        // With nothing owned the family's first entry is shown. An empty family leaves show null,
        // and the preview and its name keep what they had.
        if (!show && total > 0) show = &family[0];
        if (c < static_cast<int>(previews.size()) && show)
            if (nt::Object* o = previews[static_cast<std::size_t>(c)].get())
                if (auto* look = o->get<WeaponLook>()) look->set_item(show->name);
        if (c < static_cast<int>(previewNames.size()) && show)
            if (nt::Label* l = previewNames[static_cast<std::size_t>(c)].get()) l->set_text(show->name);
    }
}

} // namespace game
