#pragma once
// The legacy hero's mission controller on the display object tagged "gui": the mission clock,
// pause, options, experience bar, switch and sign button and death panel as in guiskript, and
// the on-screen arrow, jump, climb, kick, punch, weapon and sprint buttons that feed the
// hero's movement axes, with the older list of thirteen missions.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace game {

class HeroAnim;
class HeroSwim;
class HeroMotor;

// The older mission list: 0 and 14 the main menu, 1 .. 13 the classic scenes.
const std::vector<std::string>& classic_missions();
// The experience bar of the older controller: bands 2 .. 8 (xp capped at 8000).
float classic_xp_bar_value(float xp);
// The "levelUP" parity a level-up records for this xp, or -1 for none (bands 2000 .. 8000).
int classic_level_up(float xp, int levelUP);
// InputGetAxis: the device axis when beyond +-0.005, otherwise the button axis.
float pick_axis(float device, float buttons);

class guiskriptZaloha : public nt::Component {
    NT_COMPONENT(guiskriptZaloha)
public:
    guiskriptZaloha();

    // --- shared with the mission controller ---
    std::vector<nt::ObjRef> tlacitka, dalsiToasty, dalsiToasty2;
    nt::CompRef<nt::Label> casLabel2;
    float cas = 0, cass = 0;
    int sekundy = 0, minuty = 0;
    bool pauza = false, gamepaused = false, aktivni = false;
    nt::ObjRef attack;
    nt::CompRef<nt::Slider> loadingBar;
    nt::ObjRef Music;
    nt::CompRef<nt::Slider> VerticalFreeLook, HorizontalFreeLook, sightOfview;
    std::vector<nt::ObjRef> Options;
    nt::CompRef<nt::Toggle> CheckboxBloom;
    nt::CompRef<nt::Picture> CrosHair;
    nt::CompRef<nt::Slider> xpBar;
    int levelUP = 0;
    nt::ObjRef TlacitkoNaSwitch, ObjPaky, textVgui;
    std::vector<std::string> nazev;
    nt::ObjRef Bloom; // the main camera's bloom effect object

    // --- its own ---
    float axisH = 0, axisV = 0, axisH2 = 0, axisV2 = 0;
    bool climbE = false;
    bool rightB = false, leftB = false, forwardB = false, backwardB = false;
    bool rightB2 = false, leftB2 = false, forwardB2 = false, backwardB2 = false;
    bool f = true, b = true, l = true, r = true;
    nt::CompRef<HeroAnim> heroanim;
    nt::CompRef<HeroSwim> swim;
    nt::CompRef<HeroMotor> motor;
    bool on = false;
    std::vector<std::string> sprity; // the sprint button's colours: 0 off, 1 on
    nt::CompRef<nt::Label> casLabelKonec;

    void on_create() override;
    void on_start() override;
    void on_frame() override;

    // Arrows, first set.
    void forward(); void forward2(); void backward(); void backward2();
    void left(); void left2(); void right(); void right2();
    // Arrows, second set.
    void RRforward(); void RRforward2(); void RRbackward(); void RRbackward2();
    void RRleft(); void RRleft2(); void RRright(); void RRright2();
    void Stop();
    void skokZacatek(); void skokKonec();
    void pull(); void pull2();
    void kick(); void punch();
    void vytahnoutMec(); void vytahnoutLuk(); void hoditShuriken();
    void TahnoutPakou();
    void BloomOnOff();
    void Citlivost(int volba);
    void dohledKamery();
    void OptionsMethod();
    void pauseGame();
    void toMainMenu();
    void kampan();
    void NextLevel();
    void Restart();
    void napovedaOFF();
    void XPBarCheck();
    void LevelUp(int n);

    float InputGetAxis(const std::string& name) const;
    float InputGetAxis2(const std::string& name) const;
    bool key(const std::string& name) const { (void)name; return climbE; }
    void dead();
    void CinematicCameraEvent();
    int mission_seconds() const { return static_cast<int>(cass); }

private:
    void show(const std::vector<nt::ObjRef>& list, std::size_t i, bool on);
    bool showing(const std::vector<nt::ObjRef>& list, std::size_t i) const;
    void arrow(bool& flag, bool down, int& count_change);
    void release_arrow(bool& flag);
    void press_arrow(bool& flag);
    void apply_view_distance(float d);
    void set_bloom(bool on);
};

} // namespace game
