#pragma once
// One carousel of the armoury: its items stand on a circle (or a line) that turns to bring the
// selected item in front of the camera. It shows the selected item's name, level requirement,
// price and damage or count in the armoury's text fields, buys it through the armoury
// controller and selects it as the hero's equipment. Only the carousel whose object name
// starts with the digit of the current category ("vyber") takes input.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/label.h"
#include "game/armoury/game_manager_selector.h"
#include "game/armoury/items_manager.h"
#include "game/armoury/selector_editor.h"

namespace nt {
class Camera;
}

namespace game {

class SelectorManager : public nt::Component {
    NT_COMPONENT(SelectorManager)
public:
    enum class ActionOnCLick { ChangeMaterial = 0, PlayAnimation = 1, SelectSelected = 2 };

    nt::CompRef<GameManagerSelector> GlobalVariables;
    nt::ObjRef Menu;
    ActionOnCLick Onclick = ActionOnCLick::ChangeMaterial;
    float SelectionSpeed = 7;      // easing rate towards the selected item, per second
    float DragSpeed = 0.25f;       // degrees (or units) per pixel of drag
    float RotationItem = 35;       // turntable speed, degrees per second
    int FirstItem = 1;             // 1-based; 0 opens on the equipped item
    nt::Color LockMaterial{0.07f, 0.08f, 0.11f, 1};
    bool FrameCamera = true;
    bool RotateItem = true;
    nt::Vec3 RotationVector{0, 1, 0};
    std::string AnimToPlay;

    // Working state.
    nt::CompRef<SelectorEditor> circleS;
    nt::Vec3 linear{0.0f};
    std::vector<nt::ObjRef> Items;
    int IndexSelected = 0;
    nt::CompRef<nt::Label> TextSelectedName, ItemData, ItemPrice, TextTotalCoins, TextLevel, TextSelected,
        TextError, TextTypVyberu;
    nt::CompRef<nt::Camera> cam;
    bool pressed = false;
    float startRot = 0;
    nt::Vec3 startPos{0.0f};
    nt::Vec2 startPointer{0.0f};
    float rot = 0;                 // the carousel's yaw (circle) or offset along the line
    nt::Vec2 Deltamouse{0.0f};
    float angle = 0;
    float distance = 0;
    nt::Vec3 InitialPosCam{0.0f};
    nt::CompRef<ItemsManager> current;
    int dmgData = 0;

    void on_create() override;
    void on_start() override;
    void on_enable() override;
    void on_frame() override;

    void UpdateValues();
    void Pressed(bool next);
    void Action();
    void Purchase();
    void Select();
    void ResetPurchase();
    void back();
    void dalsiVeci();
    void poChviliVypni();
    bool isLocked() const;
    void SwapMaterial(bool up);

    // Makes item i the selection (wrapped into the list) and refreshes the texts.
    void SelectIndex(int i);
    // The carousel of the current category.
    bool live() const;
    // The category digit of this carousel (its name's first character), -1 without one.
    int category() const;
    int count() const { return static_cast<int>(Items.size()); }
    ItemsManager* item_record(int i) const;
    // Index of the item the hero carries in this category (0 when none or out of range).
    int equipped_index() const;
    // The item under a screen point (pixels from the top left), -1 for none.
    int item_at(nt::Vec2 screen) const;

private:
    void start_up();
    void find_texts();
    void CheckLockItem();
    void SelectbyClick();
    void Selector(float dt);
    void TurnTableItem(float dt);
    void CameraFix(float dt);
    void set_text(nt::CompRef<nt::Label>& label, const std::string& text);
    float target_rot() const;
    void apply_rot();

    bool started_up_ = false;
    bool pointer_down_ = false;
    bool dragged_ = false;
    nt::Vec3 base_position_{0.0f};
    nt::Quat base_rotation_{1, 0, 0, 0};
    float cam_back_ = 0;
    nt::Vec3 front_{0.0f};     // the front slot in the world
    float front_distance_ = 0; // camera to the front slot when the carousel starts
};

} // namespace game
