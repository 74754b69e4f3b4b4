#pragma once
// The mission controller on the display object tagged "gui" of a mission scene: the mission
// clock, pause and the pause menu, the options of a mission (look sensitivity, view distance),
// the experience bar and level-up, the hint window, the switch and sign button, the armoury
// laid over the mission, the map, the death panel, and the actions that leave the mission.
// Panels and buttons are addressed by their position in the lists set in the scene.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/shared/player_level.h"

namespace nt {
class AudioSource;
class Camera;
}

namespace game {

// The mission clock as shown: whole minutes, ":" and two-digit seconds ("0:05", "12:34").
std::string mission_clock_text(int minutes, int seconds);

// The experience bar: the fraction of the current thousand, rounded to two decimals, from
// level 2 to level 20; xp from 21 000 up shows an empty bar. Below 2000 the band is 1 (the
// value may fall below 0 for xp under 1000; the bar clamps it).
float xp_bar_value(float xp);
// The parity a level-up records ("levelUP": 1 for an even level, 0 for an odd one), or -1 when
// xp lies strictly inside no band 2 .. 20 whose previous level still has the stored parity.
int level_up_parity(float xp, int levelUP);

class guiskript : public nt::Component {
    NT_COMPONENT(guiskript)
public:
    guiskript();

    // --- display lists ---
    // On-screen buttons: 0, 1, 2, 4, 5 play controls hidden while paused; 3 shown only while
    // paused; 1 also hidden while the armoury is open.
    std::vector<nt::ObjRef> tlacitka;
    // Notices of the play view; the death panel hides 0 .. 5, closing the map shows 5 again.
    std::vector<nt::ObjRef> dalsiToasty;
    // Overlay panels: 0 pause, 1 mission complete (hidden when the map opens), 2 death,
    // 3 jump-down hint, 4 hint window, 5 .. 7 the result panel's stars.
    std::vector<nt::ObjRef> dalsiToasty2;

    // --- mission clock ---
    nt::CompRef<nt::Label> casLabel2;
    float cass = 0;   // mission time in whole seconds
    int sekundy = 0;  // as last shown
    int minuty = 0;
    float cas = 0;    // game time of the last tick

    // --- loading and leaving ---
    std::vector<std::string> nazev; // scene catalogue indexed by mission number, 32 entries
    nt::CompRef<nt::Slider> loadingBar;
    bool Startlevel = false;        // next mission chosen
    bool done = false;              // another mission chosen

    // --- options ---
    nt::ObjRef Music;               // found by the name "Music" at creation
    nt::CompRef<nt::Slider> VerticalFreeLook;
    nt::CompRef<nt::Slider> HorizontalFreeLook;
    nt::CompRef<nt::Slider> sightOfview;
    std::vector<nt::ObjRef> Options; // 0 the options button, 1 the options window
    nt::CompRef<nt::Toggle> CheckboxBloom;

    // --- pause ---
    nt::CompRef<nt::Picture> CrosHair; // found by the tag "CrosHair" at creation
    nt::ObjRef attack;                 // the attack button
    bool aktivni = false;              // the attack button was showing when the game paused
    bool pauza = false;                // paused, as others see it
    bool gamepaused = false;           // the pause toggle (shared with the map)

    // --- experience ---
    nt::CompRef<nt::Slider> xpBar;     // its object's widget effects are the level-up animation
    nt::CompRef<nt::Label> xpLevel;
    int levelUP = 0;                   // parity of the last level reached, as in "levelUP"
    nt::ObjRef levelUpText;            // announcement shown for a moment at a level-up

    // --- switches, signs, armoury, map ---
    nt::ObjRef TlacitkoNaSwitch;       // operate button, shown by the hero
    nt::ObjRef ObjPaky;                // the switch or sign in reach, set by the hero
    nt::ObjRef textVgui;               // sign panel; its first text shows the sign's text
    nt::ObjRef shopButton;             // opens the armoury, shown by the hero in a shop volume
    std::vector<nt::ObjRef> shopObj;   // 0 and 1 hidden while the armoury is open
    nt::ObjRef player;                 // the hero, found when the armoury opens
    bool shopOtevreny = false;         // the armoury is laid over the mission
    nt::ObjRef mapaObj;                // map panel

    // --- labels ---
    nt::CompRef<nt::Label> coinLabel;      // gold counter, also written by the hero
    nt::CompRef<nt::Label> nazevLevelu;    // the mission's name on the pause panel
    nt::CompRef<nt::Label> casLabelKonec;  // the mission time on the result panel
    bool casKonecZapsan = false;

    void on_create() override;
    void on_frame() override;
    void on_after_animation() override;

    // Pause toggle (the pause button, the resume button, Escape).
    void pauseGame();
    // Shows the options window in place of its button, or the button in place of the window.
    void OptionsMethod();
    // Stores a sensitivity slider: volba != 0 the horizontal one, 0 the vertical one.
    void Citlivost(int volba);
    // Stores the view-distance slider in "dohled" and applies it to the main camera.
    void dohledKamery();
    // Refreshes the level label and the bar from "xp" and plays a level-up once per level.
    void XPBarCheck();
    void LevelUp(int num);
    void levelUpOff();
    // Hides the hint window and counts one more hint shown.
    void napovedaOFF();
    // Operates the switch or reads the sign in reach.
    void TahnoutPakou();
    // The armoury scene "shop" laid over the mission, and closing it again.
    void openShop();
    void closeShop();
    // Opens the map, or closes it when it is open.
    void mapa();
    // The death panel.
    void dead();
    void Restart();
    void toMainMenu();
    void kampan();

    // Mission buttons: the first press chooses mission N and loads it 0.5 s later; later
    // presses in this scene do nothing.
    template <int N>
    void a() { choose_mission(N); }
    void choose_mission(int mission);
    // Loads the catalogue entry of "level" behind the progress bar.
    void hra();
    // Goes on to the next mission at once (once per scene).
    void NextLevel();

private:
    // Entry i of a list, or null (and a log line) when the list is too short.
    nt::Object* entry(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name) const;
    void show(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name, bool on);
    bool showing(const std::vector<nt::ObjRef>& list, std::size_t i) const;
    nt::Camera* main_camera() const;
    void apply_view_distance(float distance);
    void leave_to(std::string_view scene);
    void mission_clock();
    void back_key();

    nt::CompRef<nt::AudioSource> audio_;
};

} // namespace game
