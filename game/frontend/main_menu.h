#pragma once
// The controller of the scene "mainMenu": seeds the saved state on the first run, shows the
// gold, and carries the actions of the menu's buttons, sliders and switches (mission select,
// armoury, hero choice, options, reset, tutorial, quitting). Everything that must last goes
// to the preference store.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace nt {
class BloomEffect;
class AudioSource;
}

namespace game {

class mainMenu : public nt::Component {
    NT_COMPONENT(mainMenu)
public:
    mainMenu();

    // Panels: 0 mission select, 1 main panel, 2 reset confirmation, 3 hero choice,
    // 4 rating prompt, 5 and 6 used by the rating reward.
    std::vector<nt::ObjRef> obj;
    std::string nazev;                       // scene of the chosen mission
    nt::CompRef<nt::Slider> loadingBar;
    nt::CompRef<nt::Slider> MusicSlider;
    nt::CompRef<nt::Slider> SoundSlider;
    nt::ObjRef Music;                        // carries the menu music's audio source
    nt::ObjRef poutac;                       // cross-promotion panel
    nt::ObjRef tutorialOkno;                 // tutorial prompt
    std::vector<nt::ObjRef> postavy;         // the two hero displays
    nt::CompRef<nt::Slider> slider;          // difficulty, whole values 0..2
    nt::CompRef<nt::Label> goldLabel;
    std::vector<nt::ObjRef> OptionsWindows;  // 0 the options window, 1 a part shown with it
    nt::ObjRef tutorialTlacitko;             // not used by the menu's code
    nt::CompRef<nt::Toggle> CheckboxBloom;   // not used by the menu's code

    // Working state.
    nt::CompRef<nt::BloomEffect> Bloom;      // the main camera's bloom, found at creation
    std::vector<int> bowsPole, swordsPole, macesPole, axesPole; // first-run ownership lists
    bool zacatek = true;                     // until 0.5 s after creation: difficulty not stored

    void on_create() override;
    void on_frame() override;

    // Panels.
    void play();
    void back();
    void vyberPostavu();
    void postava0();
    void postava1();
    void backPostavy();
    void Options(nt::ObjRef button);
    void cancel();
    void reset();

    // Missions and leaving the menu.
    template <int N>
    void a() { choose_mission(N); }
    void choose_mission(int mission);
    void hra();
    void shop();
    void tutorial();
    void tutorialOknoVypnout();
    void exitgame();
    void leaderboards() {}

    // Settings.
    void MusicVolume();
    void SoundVolume();
    void obtiznost();
    void BloomOnOff();
    void zacatekk() { zacatek = false; }

    // Rating prompt and outside links.
    void oknoRate(bool akce);
    nt::Routine oknoRateWait();
    void rate();
    void moregames();
    void facebook();
    void youtube();

private:
    // Entry i of a scene list, or null (and a log line) when the list is too short.
    nt::Object* entry(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name) const;
    void show(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name, bool on);
    bool showing(const std::vector<nt::ObjRef>& list, std::size_t i) const;
    nt::AudioSource* music_source() const;
    void seed_first_run();
    void open(const std::string& address);
};

} // namespace game
