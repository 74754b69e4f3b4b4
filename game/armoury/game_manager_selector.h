#pragma once
// The armoury controller of the scene "shop": the player's level and gold, the four
// ownership lists, which carousel is shown, and the armoury's own buttons. The carousels
// (SelectorManager) buy and select through it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/armoury/items_manager.h"

namespace game {

class GameManagerSelector : public nt::Component {
    NT_COMPONENT(GameManagerSelector)
public:
    int Level = 0;
    nt::ObjRef PosInMainScreen;        // not used
    int Coins = 0;
    int CoinsSpent = 0;
    nt::ObjRef ItemSelected;
    bool TurnTable = false;
    float Speed = 10;
    std::vector<nt::CompRef<ItemsManager>> Bow, Axe, Mace, Sword;
    bool amazon = false;               // not used
    std::vector<nt::ObjRef> canvasy;   // screens; Play() hides entry 2
    nt::ObjRef tlacitka;               // shown by Play()
    nt::ObjRef weapontlacitko;         // hidden by Play()
    nt::CompRef<nt::Slider> QualitySlider;
    nt::CompRef<nt::Label> percentLabel;
    std::vector<nt::ObjRef> itemy;     // two pages, one shown at a time
    int index = 0;
    std::vector<int> bowsPoleX, swordsPoleX, macesPoleX, axesPoleX;
    std::vector<nt::ObjRef> objSYbranema; // one carousel per category 0..4
    nt::ObjRef SelectButton;
    nt::ObjRef categoryTabs;           // the category switch bar; hidden inside a mission

    void on_create() override;         // set-up 1
    void on_start() override;          // set-up 2
    void on_frame() override;

    // Set-up 2, once: safe to call from the carousels' start-up, which may run first.
    void ensure_started();
    bool set_up() const { return started_up_; }

    void ulozitPole();
    void back();
    void back2();
    void Purchase(int amount);
    void ResetPurshase();
    void SelectedCharacter(nt::ObjRef item) { (void)item; }
    void Children(int state);
    void RotateCurrentItem();
    void ChangeToScene(const std::string& SceneName);
    void Play();
    void jedna();
    void dva();
    void tri();
    void next();
    void prev();
    void OnQualitySliderChange(float val);
    // Shows another category's carousel (the category bar of the armoury outside missions).
    void ShowCategory(int vyber);

    // The ownership array and item list of a category (0..3); null for others.
    std::vector<int>* ownership(int vyber);
    std::vector<nt::CompRef<ItemsManager>>* items(int vyber);
    // "ingame" is 1: the armoury lies over a running mission.
    bool in_mission() const;
    // Closes the laid-over armoury through the mission controller; false without one.
    bool close_over_mission();

private:
    void show_category(int vyber);
    void leave(std::string_view scene);
    void show_page();
    bool started_up_ = false;
};

} // namespace game
