/*
 * Puts the bow and the melee weapon chosen in the store onto an object, one copy of each at a hand
 * anchor and one at a holster anchor. pocatek reads the choices, gets the anchors and lets
 * build_on hang a weapon on each; the four prefab references hold the results. show_drawn switches
 * between hand and holster copies, and smazat hides them all until the next pocatek. The catalogue
 * has to be installed before a step falls back on it. Create_Weapon_old instead loads one bow and
 * one melee weapon by template name when it starts.
 */
#include "game/armoury/create_weapon.h"

#include <cstdio>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/model.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/loader.h"
#include "game/armoury/weapon_look.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(Create_Weapon, nt::Component) {
    NT_FIELD(Luky);
    NT_FIELD(Mece);
    NT_FIELD(Sekery);
    NT_FIELD(Kladiva);
    NT_FIELD(LukyDrawHolster);
    NT_FIELD(MeceDrawHolster);
    NT_FIELD(SekeryDrawHolster);
    NT_FIELD(KladivaDrawHolster);
    NT_FIELD(makeAnchors);
    NT_FIELD(followHero);
    NT_FIELD(MeceBool);
    NT_FIELD(SekeryBool);
    NT_FIELD(KladivaBool);
    NT_FIELD(LukyBool);
    NT_FIELD(MeceDrawHolsterBool);
    NT_FIELD(SekeryDrawHolsterBool);
    NT_FIELD(LukyDrawHolsterBool);
    NT_FIELD(KladivaDrawHolsterBool);
    NT_STATE(prefabBow);
    NT_STATE(prefabHolsterBow);
    NT_STATE(prefabWeapon);
    NT_STATE(prefabHolsterWeapon);
    NT_STATE(Bow_Load);
    NT_STATE(weapon_Load);
    b.method("pocatek", &Create_Weapon::pocatek);
    b.method("smazat", &Create_Weapon::smazat);
}

namespace {

// Searches each child and everything below it before the next sibling. The root's own name is not
// tested.
nt::Object* find_below(nt::Object& root, std::string_view name) {
    for (nt::Object* child : root.transform().children()) {
        if (child->name() == name) return child;
        if (nt::Object* found = find_below(*child, name)) return found;
    }
    return nullptr;
}

// The first drawn mesh on an object or below it, depth first.
nt::Model* first_model(nt::Object& o) {
    if (auto* m = o.get<nt::Model>()) return m;
    for (nt::Object* child : o.transform().children())
        if (nt::Model* m = first_model(*child)) return m;
    return nullptr;
}

} // namespace

// The result points at this component's own lists, so it must not outlive the component. Any name
// not tested here, not just "swords", gives the swords.
Create_Weapon::Family Create_Weapon::family(std::string_view catalogue) {
    if (catalogue == "bows") return {"bows", &Luky, &LukyDrawHolster, "weapon_L", "holster_back"};
    if (catalogue == "axes") return {"axes", &Sekery, &SekeryDrawHolster, "weapon_R", "holster_hip"};
    if (catalogue == "maces") return {"maces", &Kladiva, &KladivaDrawHolster, "weapon_R", "holster_hip"};
    return {"swords", &Mece, &MeceDrawHolster, "weapon_R", "holster_hip"};
}

// Anchors listed in the hand list decide the size, even if the catalogue has more: with 3 anchors
// and 12 entries the size is 3. The catalogue counts only when the list is empty and makeAnchors
// is set.
int Create_Weapon::family_size(const Family& f) {
    if (!f.hand->empty()) return static_cast<int>(f.hand->size());
    if (!makeAnchors) return 0;
    return static_cast<int>(ArmouryCatalogue::of(world()).family(f.catalogue).size());
}

nt::Object* Create_Weapon::anchor(const Family& f, int index, bool holster) {
    std::vector<nt::ObjRef>& list = holster ? *f.holster : *f.hand;
    if (!list.empty()) {
        // The caller has checked the index against the hand list, and the holster list may be
        // shorter: with 4 hands and 2 holsters, index 3 uses holster 0. A negative index is not
        // tested here, so it must be ruled out before the call.
        if (index >= static_cast<int>(list.size())) {
            world().log().write("Create_Weapon on ", object().path(), ": no ", holster ? "holster" : "hand",
                                " anchor ", index, " for ", f.catalogue, "; using the first");
            index = 0;
        }
        return list[static_cast<std::size_t>(index)].get();
    }
    if (!makeAnchors) return nullptr;
    const WeaponEntry* entry = ArmouryCatalogue::of(world()).at(f.catalogue, index);
    if (!entry) return nullptr;
    // If no object below has the slot's name, the anchor is made directly under this object.
    nt::Object* slot = find_below(object(), holster ? f.holster_slot : f.hand_slot);
    nt::Object& parent = slot ? *slot : object();
    // An anchor from an earlier build is used again, so repeated calls do not pile up anchors. A
    // child with a WeaponLook is a weapon itself and is passed over even when the name fits.
    for (nt::Object* child : parent.transform().children())
        if (child->name() == entry->name && !child->get<WeaponLook>()) return child;
    nt::Object& a = world().create_object(entry->name, &parent.transform());
    if (holster) {
        // Held weapons point along +Z; on the back the bow hangs down, at the hip the melee
        // weapon points back, a little down.
        a.transform().set_local_rotation(nt::euler_degrees({f.catalogue == "bows" ? 90.0f : 168.0f, 0, 0}));
        if (f.catalogue == "bows") a.transform().set_local_position({0, 0, -0.04f});
    }
    return &a;
}

nt::Object* Create_Weapon::build_on(nt::Object& a) {
    // This is looked up before the weapon is attached. Afterwards the search could go down into
    // the new weapon and the wrong mesh would be switched off.
    nt::Model* placeholder = first_model(a);
    nt::World& w = world();
    // A template comes first; the catalogue look is built only when Load gives nothing.
    nt::Object* built = Loader::Load(w, a.name());
    if (!built) {
        if (const WeaponEntry* entry = ArmouryCatalogue::of(w).find(a.name())) {
            // The batch stays open until item and upright are set, so keep both assignments inside
            // it.
            w.begin_batch();
            nt::Object& o = w.create_object(a.name());
            auto& look = o.add<WeaponLook>();
            look.item = entry->name;
            look.upright = false;
            w.end_batch();
            built = &o;
        }
    }
    if (!built) {
        w.log().write("Create_Weapon on ", object().path(), ": no template or catalogue weapon named \"", a.name(), "\"");
        return nullptr;
    }
    nt::Transform& t = built->transform();
    t.set_parent(&a.transform(), false);
    // The weapon takes the anchor's name whatever its template called it, and melee_reach later
    // finds the catalogue entry by that name.
    built->set_name(a.name());
    t.set_position_and_rotation(a.transform().position(), a.transform().rotation());
    t.set_local_scale(a.transform().local_scale());
    if (placeholder) placeholder->set_enabled(false);
    return built;
}

// Each reference is reset even if its object is already gone. A build that then finds no anchor
// leaves null and not the previous weapon.
void Create_Weapon::clear_built() {
    for (nt::ObjRef* r : {&prefabBow, &prefabHolsterBow, &prefabWeapon, &prefabHolsterWeapon}) {
        if (nt::Object* o = r->get()) {
            o->set_active(false);
            world().destroy(*o);
        }
        *r = nt::ObjRef();
    }
}

void Create_Weapon::pocatek() {
    nt::World& w = world();
    auto& store = w.store();
    clear_built();

    // bow
    const Family bows = family("bows");
    Bow_Load = store.get_int(keys::luk);
    const int bow_count = family_size(bows);
    // With no bows at all even index 0 is logged. The hand anchor is then null, and no bow is
    // built in the hand.
    if (Bow_Load < 0 || Bow_Load >= bow_count) {
        w.log().write("Create_Weapon: stored \"luk\" ", Bow_Load, " is outside the ", bow_count, " bows; using bow 0");
        Bow_Load = 0;
    }
    if (nt::Object* hand = anchor(bows, Bow_Load, false)) prefabBow = build_on(*hand);
    if (nt::Object* back = anchor(bows, Bow_Load, true)) prefabHolsterBow = build_on(*back);

    // melee weapon
    Weapons.assign(kSlots, nt::ObjRef());
    WeaponsHolster.assign(kSlots, nt::ObjRef());
    weapon_Load = store.get_int(keys::indexZbrane);
    const std::string zbran = store.get_text(keys::zbran);
    const ArmouryCategory* cat = melee_category(zbran);
    if (!cat) {
        // An empty store names no family yet: swords, as the first run would seed.
        if (zbran.empty()) w.log().info("Create_Weapon: no melee family stored; using swords");
        else w.log().warn("Create_Weapon: stored \"zbran\" \"", zbran, "\" is no melee family; using swords");
        // "mec" is a row of the category table, so cat is not null from here on.
        cat = melee_category("mec");
    }
    const Family melee = family(cat->family);
    const int melee_count = family_size(melee);
    if (weapon_Load < 0 || weapon_Load >= melee_count) {
        w.log().write("Create_Weapon: stored \"indexZbrane\" ", weapon_Load, " is outside the ", melee_count, " ",
                      cat->family, "; using the first");
        weapon_Load = 0;
    }
    // An index of kSlots or more grows both lists to index + 1, which keeps the writes below in
    // range. Only the chosen slot is filled; the others stay null.
    if (static_cast<std::size_t>(weapon_Load) >= Weapons.size()) {
        Weapons.resize(static_cast<std::size_t>(weapon_Load) + 1);
        WeaponsHolster.resize(static_cast<std::size_t>(weapon_Load) + 1);
    }
    Weapons[static_cast<std::size_t>(weapon_Load)] = anchor(melee, weapon_Load, false);
    WeaponsHolster[static_cast<std::size_t>(weapon_Load)] = anchor(melee, weapon_Load, true);
    if (nt::Object* hand = Weapons[static_cast<std::size_t>(weapon_Load)].get()) prefabWeapon = build_on(*hand);
    if (nt::Object* hip = WeaponsHolster[static_cast<std::size_t>(weapon_Load)].get()) prefabHolsterWeapon = build_on(*hip);

    // This has to be set before show_drawn, which otherwise returns early. The remembered state is
    // applied to the new pieces, so a rebuild while the weapon is drawn keeps it in the hand.
    built_ = true;
    if (followHero) show_drawn(shown_melee_, shown_bow_);
}

// Only hides the pieces. The references stay, so the next pocatek can destroy the objects, and
// clearing built_ keeps show_drawn from switching them on again in between.
void Create_Weapon::smazat() {
    for (nt::ObjRef* r : {&prefabBow, &prefabHolsterBow, &prefabWeapon, &prefabHolsterWeapon})
        if (nt::Object* o = r->get()) o->set_active(false);
    built_ = false;
}

void Create_Weapon::show_drawn(bool melee, bool bow) {
    // The state is kept even when nothing is built yet, so pocatek can apply it later. With melee
    // true and bow false, the melee weapon shows in the hand and the bow in its holster.
    shown_melee_ = melee;
    shown_bow_ = bow;
    if (!built_) return;
    auto set = [](nt::ObjRef& r, bool on) {
        if (nt::Object* o = r.get(); o && o->active_self() != on) o->set_active(on);
    };
    set(prefabWeapon, melee);
    set(prefabHolsterWeapon, !melee);
    set(prefabBow, bow);
    set(prefabHolsterBow, !bow);
}

void Create_Weapon::show_weapons_drawn(bool melee, bool bow) {
    // A call made while nothing is built is dropped here, without being remembered as show_drawn
    // would do. The comparison below makes repeated calls with the same state cost nothing more.
    if (!followHero || !built_) return;
    if (melee != shown_melee_ || bow != shown_bow_) show_drawn(melee, bow);
}

// Gives null for a piece that was not built. After smazat it still gives the hidden object, so a
// result does not mean that the piece is visible.
nt::Object* Create_Weapon::weapon_piece(Piece piece) const {
    switch (piece) {
    case Piece::MeleeHand: return prefabWeapon.get();
    case Piece::MeleeHolster: return prefabHolsterWeapon.get();
    case Piece::BowHand: return prefabBow.get();
    case Piece::BowHolster: return prefabHolsterBow.get();
    }
    return nullptr;
}

// The reach is the length of the catalogue shape. It is 0 when no melee weapon is built, or when
// the weapon came from a template whose name the catalogue lacks.
float Create_Weapon::melee_reach() const {
    const nt::Object* weapon = prefabWeapon.get();
    if (!weapon) return 0;
    const WeaponEntry* entry = ArmouryCatalogue::of(world()).find(weapon->name());
    return entry ? entry->shape.length : 0;
}

// ---------------------------------------------------------------- older builder

NT_DESCRIBE(Create_Weapon_old, nt::Component) {
    NT_STATE(bow);
    NT_STATE(weapon);
}

namespace {
std::string two_digits(int n) {
    char buf[16];
    // Pads to at least two digits: 7 gives "07" and 123 stays "123". The buffer has room for the
    // longest 32-bit value, 11 characters and the end mark.
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
} // namespace

// Stored indices start at 0 and template names at 1, so 0 gives "Bow01" and 9 gives "Bow10".
std::string Create_Weapon_old::bow_template(int luk) { return "Bow" + two_digits(luk + 1); }

// "sekera" with index 2 gives "Axe03". An unknown zbran gives an empty name, which on_start logs
// without trying to load it.
std::string Create_Weapon_old::melee_template(std::string_view zbran, int index) {
    std::string prefix;
    if (zbran == "mec") prefix = "Sword";
    else if (zbran == "sekera") prefix = "Axe";
    else if (zbran == "kladivo") prefix = "Mace";
    else return {};
    return prefix + two_digits(index + 1);
}

void Create_Weapon_old::on_start() {
    nt::World& w = world();
    // A failed load gives an empty reference, so the bow and the melee weapon succeed or fail
    // independently of each other.
    auto place = [&](const std::string& name) -> nt::ObjRef {
        nt::Object* o = name.empty() ? nullptr : Loader::Load(w, name);
        if (!o) {
            w.log().write("Create_Weapon_old on ", object().path(), ": no template \"", name, "\"");
            return {};
        }
        o->transform().set_parent(&transform(), false);
        o->transform().set_position_and_rotation(transform().position(), transform().rotation());
        return o;
    };
    bow = place(bow_template(w.store().get_int(keys::luk)));
    weapon = place(melee_template(w.store().get_text(keys::zbran), w.store().get_int(keys::indexZbrane)));
}

} // namespace game
