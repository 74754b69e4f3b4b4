#pragma once
// The hero's loadout builder: turns the equipment in the store ("luk", "zbran",
// "indexZbrane") into weapon objects on the hero's hand and holster anchors. Each anchor's
// name is the name of the weapon to load: a template of that name when one exists, otherwise
// the catalogue weapon of that name built from primitives. Without anchor lists in the scene
// the builder makes the anchors it needs under the rig's weapon slots ("weapon_L" and
// "holster_back" for bows, "weapon_R" and "holster_hip" for melee weapons), named after the
// catalogue entries.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/hero/weapon_loadout.h"

namespace game {

class Create_Weapon : public nt::Component, public WeaponLoadout {
    NT_COMPONENT(Create_Weapon)
public:
    // Anchors in ownership-list order: hands, then the matching holsters.
    std::vector<nt::ObjRef> Luky, Mece, Sekery, Kladiva;
    std::vector<nt::ObjRef> LukyDrawHolster, MeceDrawHolster, SekeryDrawHolster, KladivaDrawHolster;
    bool makeAnchors = true;  // make missing anchors from the catalogue under the rig
    bool followHero = true;   // show the drawn or holstered pair by the hero's weapon state
    bool MeceBool = false, SekeryBool = false, KladivaBool = false, LukyBool = false; // not used
    bool MeceDrawHolsterBool = false, SekeryDrawHolsterBool = false, LukyDrawHolsterBool = false,
         KladivaDrawHolsterBool = false; // not used

    // Built objects.
    nt::ObjRef prefabBow, prefabHolsterBow, prefabWeapon, prefabHolsterWeapon;
    std::vector<nt::ObjRef> Weapons, WeaponsHolster; // 60 slots
    int Bow_Load = 0, weapon_Load = 0;

    void on_start() override { pocatek(); }

    // Builds the loadout from the store (replacing what an earlier call built).
    void pocatek();
    // Switches the four built objects off.
    void smazat();
    // Shows the melee weapon and bow in hand or holstered.
    void show_drawn(bool melee, bool bow);
    // The hero's weapon state, each frame: followed while followHero is set.
    void show_weapons_drawn(bool melee, bool bow) override;
    nt::Object* weapon_piece(Piece piece) const override;
    float melee_reach() const override;

    static constexpr std::size_t kSlots = 60;

private:
    struct Family {
        std::string_view catalogue;
        std::vector<nt::ObjRef>* hand;
        std::vector<nt::ObjRef>* holster;
        std::string_view hand_slot, holster_slot;
    };
    Family family(std::string_view catalogue);
    // How many items the family offers (anchors in the scene, or catalogue entries).
    int family_size(const Family& f);
    nt::Object* anchor(const Family& f, int index, bool holster);
    nt::Object* build_on(nt::Object& anchor);
    void clear_built();
    bool built_ = false;
    bool shown_melee_ = false, shown_bow_ = false;
};

// The older name-based builder: "Bow" + two digits of "luk" + 1, and "Sword", "Axe" or "Mace"
// + two digits of "indexZbrane" + 1, both placed on this object.
class Create_Weapon_old : public nt::Component {
    NT_COMPONENT(Create_Weapon_old)
public:
    nt::ObjRef bow, weapon;

    void on_start() override;

    static std::string bow_template(int luk);
    // Empty for an unknown family.
    static std::string melee_template(std::string_view zbran, int index);
};

} // namespace game
