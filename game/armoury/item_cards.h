#pragma once
// The armoury's shop window around the live carousel: a strip of item cards (icon, name,
// price, lock by level, owned and equipped marks) centred on the selection, the selected
// item's status badge, damage bar and counter, the labels of the buy and equip buttons, and
// the highlight of the category bar. A tap on a card selects that item.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"

namespace game {

class SelectorManager;

class ItemCards : public nt::Component {
    NT_COMPONENT(ItemCards)
public:
    std::vector<nt::CompRef<SelectorManager>> carousels; // by category
    std::vector<nt::ObjRef> cards;                        // left to right; the middle one is the selection
    nt::CompRef<nt::Label> status;
    nt::CompRef<nt::Picture> statusBadge;
    nt::CompRef<nt::Picture> statBar;
    nt::CompRef<nt::Label> statCaption;
    nt::CompRef<nt::Label> counter;
    nt::CompRef<nt::Label> buyLabel;
    nt::CompRef<nt::Label> equipLabel;
    nt::CompRef<nt::Picture> buyFace;
    nt::CompRef<nt::Picture> equipFace;
    std::vector<nt::ObjRef> tabs;                         // category bar entries 0..4
    nt::CompRef<nt::Label> note;                          // a line on what to do with the item

    void on_frame() override;

    // Selects the item shown on card `slot`.
    void PickCard(int slot);

    // What a card says about an item (for tests and the dump).
    enum class Mark { ForSale, LowLevel, Owned, Equipped, Ammunition };
    static Mark mark_of(const SelectorManager& carousel, int item);

    SelectorManager* live_carousel() const;

private:
    struct Shown {
        const SelectorManager* carousel = nullptr;
        int index = -1, gold = 0, luk = 0, melee = 0;
        nt::NameId zbran = 0;
        int data = 0;
        bool locked = false;
        int level = 0;
        bool operator==(const Shown&) const = default;
    };
    void show_card(nt::Object& card, const SelectorManager& carousel, int item, bool selected);
    void show_selection(const SelectorManager& carousel);
    Shown last_;
    bool shown_ = false;
};

// A 3D object kept at the screen position of a widget (a preview standing in a card).
class ModelOnWidget : public nt::Component {
    NT_COMPONENT(ModelOnWidget)
public:
    nt::ObjRef widget;
    nt::ObjRef camera;   // the object with the camera
    float distance = 4;  // along the ray through the widget's centre
    nt::Vec2 offset{0.0f}; // canvas units from the widget's centre

    void on_frame() override;
};

// Turns its object about an axis.
class Turntable : public nt::Component {
    NT_COMPONENT(Turntable)
public:
    float speed = 30; // degrees per second
    nt::Vec3 axis{0, 1, 0};
    void on_frame() override;
};

// The player's purse, level and loadout on the category chooser: gold, level, owned counts
// per category and a preview of the equipped (or best owned) weapon of each category.
class ArmouryStats : public nt::Component {
    NT_COMPONENT(ArmouryStats)
public:
    nt::CompRef<nt::Label> goldText, levelText, equippedText;
    std::vector<nt::CompRef<nt::Label>> ownedTexts; // categories 0..3
    std::vector<nt::ObjRef> previews;               // objects with a WeaponLook, categories 0..3
    std::vector<nt::CompRef<nt::Label>> previewNames;

    void on_start() override;
};

} // namespace game
