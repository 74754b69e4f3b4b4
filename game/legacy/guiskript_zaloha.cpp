/*
 * Runs the on-screen interface of the classic missions: it turns buttons and arrows into hero
 * actions and axis values, keeps the clock, pause, options and XP bar, and loads scenes. on_create
 * reads saved settings into the widgets and on_start finds the hero's components, which the
 * handlers then use through handles tested at each use. Two sets of arrow flags feed two axis
 * pairs; on_frame works the first pair out anew and refreshes the second only while the first is
 * idle. The world's store carries level, level-up parity and options from scene to scene.
 */
#include "game/legacy/guiskript_zaloha.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/render/camera.h"
#include "engine/ui/widget_effect.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_swim.h"
#include "game/progress/guiskript.h"
#include "game/progress/loading.h"
#include "game/shared/game_names.h"
#include "game/shared/level_parts.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/pref_keys.h"

namespace game {

// The position in the list is the level number: 1 to 13 are missions, and mainMenu stands at both
// ends, so advancing from 13 to 14 leads back to the menu. Inserting a name shifts the meaning of
// stored level numbers.
const std::vector<std::string>& classic_missions() {
    static const std::vector<std::string> list = {
        "mainMenu", "1_Home",  "2_Bridge", "3_Village", "4_Basement",  "5_Forest",  "6_Cave",  "7_Fortress",
        "8_Walls",  "9_Castle", "10_Cave", "11_2Towers", "12_Escape", "13_Docks", "mainMenu"};
    return list;
}

// Gives the part of the current thousand that is filled, rounded to hundredths. 3450 XP make v =
// 3.45 and band 3, so 0.45; below 2000 the band is 1, so 1500 gives 0.5. XP are capped at 8000,
// where the bar is back at 0.
float classic_xp_bar_value(float xp) {
    const float v = std::min(xp, 8000.0f) / 1000.0f;
    float band = 1;
    if (v >= 8) band = 8;
    else if (v >= 2) band = std::floor(v);
    return std::round((v - band) * 100.0f) / 100.0f;
}

// levelUP is a parity flag and not a level number. An even thousand expects 0 and returns 1, an
// odd one expects 1 and returns 0, and -1 means nothing new. At 2500 XP a flag of 0 gives 1, and
// asking again with 1 gives -1; at 3200 the 1 turns into 0. The bounds are strict, so exactly 3000
// matches no band.
int classic_level_up(float xp, int levelUP) {
    for (int L = 2; L <= 7; ++L) {
        const bool inside = xp > 1000.0f * static_cast<float>(L) && xp < 1000.0f * static_cast<float>(L + 1);
        const int before = L % 2 == 0 ? 0 : 1;
        if (inside && levelUP == before) return L % 2 == 0 ? 1 : 0;
    }
    return -1;
}

// A device reading up to 0.005 either way counts as idle and yields to the buttons: 0.003 with a
// held arrow gives the arrow's value, while 0.2 wins over it.
float pick_axis(float device, float buttons) { return std::abs(device) > 0.005f ? device : buttons; }

NT_DESCRIBE(guiskriptZaloha, nt::Component) {
    NT_FIELD(tlacitka);
    NT_FIELD(dalsiToasty);
    NT_FIELD(dalsiToasty2);
    NT_FIELD(casLabel2);
    NT_FIELD(attack);
    NT_FIELD(loadingBar);
    NT_FIELD(Music);
    NT_FIELD(VerticalFreeLook);
    NT_FIELD(HorizontalFreeLook);
    NT_FIELD(sightOfview);
    NT_FIELD(Options);
    NT_FIELD(CheckboxBloom);
    NT_FIELD(CrosHair);
    NT_FIELD(xpBar);
    NT_FIELD(TlacitkoNaSwitch);
    NT_FIELD(ObjPaky);
    NT_FIELD(textVgui);
    NT_FIELD(Bloom);
    NT_FIELD(sprity);
    NT_FIELD(casLabelKonec);
    NT_STATE(nazev);
    NT_STATE(cas);
    NT_STATE(cass);
    NT_STATE(sekundy);
    NT_STATE(minuty);
    NT_STATE(pauza);
    NT_STATE(gamepaused);
    NT_STATE(aktivni);
    NT_STATE(levelUP);
    NT_STATE(axisH);
    NT_STATE(axisV);
    NT_STATE(axisH2);
    NT_STATE(axisV2);
    NT_STATE(climbE);
    NT_STATE(forwardB);
    NT_STATE(backwardB);
    NT_STATE(leftB);
    NT_STATE(rightB);
    NT_STATE(on);
    // The string is the name used at run time: the delayed call in on_create asks for
    // "napovedaOFF" this way, so renaming a method means keeping its string or changing the uses
    // as well.
    b.method("forward", &guiskriptZaloha::forward);
    b.method("forward2", &guiskriptZaloha::forward2);
    b.method("backward", &guiskriptZaloha::backward);
    b.method("backward2", &guiskriptZaloha::backward2);
    b.method("left", &guiskriptZaloha::left);
    b.method("left2", &guiskriptZaloha::left2);
    b.method("right", &guiskriptZaloha::right);
    b.method("right2", &guiskriptZaloha::right2);
    b.method("RRforward", &guiskriptZaloha::RRforward);
    b.method("RRforward2", &guiskriptZaloha::RRforward2);
    b.method("RRbackward", &guiskriptZaloha::RRbackward);
    b.method("RRbackward2", &guiskriptZaloha::RRbackward2);
    b.method("RRleft", &guiskriptZaloha::RRleft);
    b.method("RRleft2", &guiskriptZaloha::RRleft2);
    b.method("RRright", &guiskriptZaloha::RRright);
    b.method("RRright2", &guiskriptZaloha::RRright2);
    b.method("Stop", &guiskriptZaloha::Stop);
    b.method("skokZacatek", &guiskriptZaloha::skokZacatek);
    b.method("skokKonec", &guiskriptZaloha::skokKonec);
    b.method("pull", &guiskriptZaloha::pull);
    b.method("pull2", &guiskriptZaloha::pull2);
    b.method("kick", &guiskriptZaloha::kick);
    b.method("punch", &guiskriptZaloha::punch);
    b.method("vytahnoutMec", &guiskriptZaloha::vytahnoutMec);
    b.method("vytahnoutLuk", &guiskriptZaloha::vytahnoutLuk);
    b.method("hoditShuriken", &guiskriptZaloha::hoditShuriken);
    b.method("TahnoutPakou", &guiskriptZaloha::TahnoutPakou);
    b.method("BloomOnOff", &guiskriptZaloha::BloomOnOff);
    b.method("Citlivost", &guiskriptZaloha::Citlivost);
    b.method("dohledKamery", &guiskriptZaloha::dohledKamery);
    b.method("OptionsMethod", &guiskriptZaloha::OptionsMethod);
    b.method("pauseGame", &guiskriptZaloha::pauseGame);
    b.method("toMainMenu", &guiskriptZaloha::toMainMenu);
    b.method("kampan", &guiskriptZaloha::kampan);
    b.method("NextLevel", &guiskriptZaloha::NextLevel);
    b.method("Restart", &guiskriptZaloha::Restart);
    b.method("napovedaOFF", &guiskriptZaloha::napovedaOFF);
    b.method("XPBarCheck", &guiskriptZaloha::XPBarCheck);
    b.method("LevelUp", &guiskriptZaloha::LevelUp);
    b.method("dead", &guiskriptZaloha::dead);
    b.method("CinematicCameraEvent", &guiskriptZaloha::CinematicCameraEvent);
}

guiskriptZaloha::guiskriptZaloha() : nazev(classic_missions()) {}

// An index past the end is logged, while an entry whose object is empty or gone is passed over
// silently, so lists may contain unfilled slots.
void guiskriptZaloha::show(const std::vector<nt::ObjRef>& list, std::size_t i, bool shown) {
    if (i < list.size()) {
        if (nt::Object* o = list[i].get()) o->set_active(shown);
    } else {
        world().log().write(object().path(), ": guiskriptZaloha list has no entry ", static_cast<int>(i));
    }
}

// A short list or an empty entry counts as not showing. The test takes in the parents, so a piece
// under a hidden panel does not count as showing either.
bool guiskriptZaloha::showing(const std::vector<nt::ObjRef>& list, std::size_t i) const {
    return i < list.size() && list[i] && list[i]->active_in_hierarchy();
}

void guiskriptZaloha::apply_view_distance(float d) {
    nt::Object* cam = world().find_with_tag(tags::MainCamera);
    nt::Camera* c = cam ? cam->get<nt::Camera>() : nullptr;
    // A far plane at or before the near plane would leave nothing to draw, so such a distance is
    // ignored and the camera keeps its old one.
    if (c && d > c->near_clip) c->far_clip = d;
}

void guiskriptZaloha::set_bloom(bool shown) {
    if (nt::Object* b = Bloom.get()) b->set_active(shown);
}

// ------------------------------------------------------------------ creation

void guiskriptZaloha::on_create() {
    nt::World& w = world();
    auto& store = w.store();
    // References set in the scene win; the searches by tag and by name only fill the empty ones.
    if (!CrosHair)
        if (nt::Object* c = w.find_with_tag(tags::CrosHair)) CrosHair = c->get<nt::Picture>();
    if (!Music) Music = nt::ObjRef(w.find_by_name("Music"));
    if (nt::AudioSource* m = Music ? Music->get<nt::AudioSource>() : nullptr) m->volume = store.get_float(keys::Music, 0.5f);
    store.set_int(keys::remindValue, store.get_int(keys::remindValue) + 1);
    if (nt::Slider* s = VerticalFreeLook.get()) s->set_value(store.get_float(keys::VerticalFreeLook, 1.3f));
    if (nt::Slider* s = HorizontalFreeLook.get()) s->set_value(store.get_float(keys::HorizontalFreeLook, 1.3f));
    const float view = store.get_float(keys::dohled, 300);
    if (nt::Slider* s = sightOfview.get()) s->set_value(view);
    apply_view_distance(view);
    // napoveda counts the runs of napovedaOFF. From 3 on the hint is put away at once; below that
    // it stays until the delayed call that follows.
    if (store.get_int(keys::napoveda) >= 3) napovedaOFF();
    else show(dalsiToasty2, 4, true);
    invoke("napovedaOFF", 3);
    const bool bloom = store.get_int(keys::Bloom) == 1;
    if (nt::Toggle* t = CheckboxBloom.get()) t->set_on(bloom);
    set_bloom(bloom);
    // `on` says what the next press of BloomOnOff will do, so it is the opposite of the state
    // being shown.
    on = !bloom;
    // Must be read before XPBarCheck, which compares the XP band with it. Left at 0 with 2500 XP,
    // the level-up effect would play again although it had been recorded.
    levelUP = store.get_int(keys::levelUP);
    XPBarCheck();
    // The mission being played is this scene's place in the list, whatever "level" said before
    // (a campaign entered from the menu or a scene started by name).
    const auto& list = nazev;
    const std::string& scene = w.scene_name();
    // The bounds leave out both mainMenu entries, so a match stores 1 to 13. A scene that is not
    // in the list leaves the stored level alone, unless it is the campaign scene, which stores 0.
    for (std::size_t i = 1; i + 1 < list.size(); ++i)
        if (list[i] == scene) store.set_int(keys::level, static_cast<int>(i));
    if (scene == scenes::campaign) store.set_int(keys::level, 0);
}

void guiskriptZaloha::on_start() {
    // Without a tagged player the three handles stay unset, and the handlers then skip whatever
    // concerns the hero.
    if (nt::Object* p = world().find_with_tag(tags::Player)) {
        heroanim = p->get<HeroAnim>();
        swim = p->get<HeroSwim>();
        motor = p->get<HeroMotor>();
    }
}

// ------------------------------------------------------------------ arrows

void guiskriptZaloha::press_arrow(bool& flag) {
    // counterr counts held arrows over both sets. The flag makes repeated presses of one arrow
    // count once, so that a single release balances them.
    if (!flag)
        if (HeroAnim* h = heroanim.get()) h->counterr += 1;
    flag = true;
}

void guiskriptZaloha::release_arrow(bool& flag) {
    // Stop releases every arrow whether it is held or not, so one that was not down must not lower
    // the count; the max also keeps the count from going below zero.
    if (flag)
        if (HeroAnim* h = heroanim.get()) h->counterr = std::max(0, h->counterr - 1);
    flag = false;
}

// The four presses of the first set share this order: report the tap to the motor, count the
// arrow, steer the swimmer, set the axis. The axis value written here lasts until on_frame derives
// it again from the flags.
void guiskriptZaloha::forward() {
    if (HeroMotor* m = motor.get()) m->DoubleTapMobile("dopredu");
    press_arrow(forwardB);
    if (HeroSwim* s = swim.get()) { s->plavat = true; s->dopredu = 1; }
    axisV = 1;
}
void guiskriptZaloha::backward() {
    if (HeroMotor* m = motor.get()) m->DoubleTapMobile("dozadu");
    press_arrow(backwardB);
    if (HeroSwim* s = swim.get()) { s->plavat = true; s->dopredu = -1; }
    axisV = -1;
}
void guiskriptZaloha::left() {
    if (HeroMotor* m = motor.get()) m->DoubleTapMobile("doleva");
    press_arrow(leftB);
    if (HeroSwim* s = swim.get()) { s->plavat = true; s->dostran = -1; }
    axisH = -1;
}
void guiskriptZaloha::right() {
    if (HeroMotor* m = motor.get()) m->DoubleTapMobile("doprava");
    press_arrow(rightB);
    if (HeroSwim* s = swim.get()) { s->plavat = true; s->dostran = 1; }
    axisH = 1;
}
void guiskriptZaloha::forward2() {
    // Read first because release_arrow clears the flag. The swimmer is halted only by an arrow
    // that was really down, so releasing an idle one leaves his course alone.
    const bool held = forwardB;
    release_arrow(forwardB);
    if (HeroSwim* s = swim.get(); s && held) { s->dopredu = 0; s->plavat = false; }
    axisV = 0;
}
void guiskriptZaloha::backward2() {
    const bool held = backwardB;
    release_arrow(backwardB);
    if (HeroSwim* s = swim.get(); s && held) { s->dopredu = 0; s->plavat = false; }
    axisV = 0;
}
void guiskriptZaloha::left2() {
    const bool held = leftB;
    release_arrow(leftB);
    if (HeroSwim* s = swim.get(); s && held) { s->dostran = 0; s->plavat = false; }
    axisH = 0;
}
void guiskriptZaloha::right2() {
    const bool held = rightB;
    release_arrow(rightB);
    if (HeroSwim* s = swim.get(); s && held) { s->dostran = 0; s->plavat = false; }
    axisH = 0;
}
// The second arrow set shares the held-arrow count but touches neither the motor's double tap nor
// the swimmer; apart from the count it feeds only the second axis pair.
void guiskriptZaloha::RRforward() { press_arrow(forwardB2); axisV2 = 1; }
void guiskriptZaloha::RRbackward() { press_arrow(backwardB2); axisV2 = -1; }
void guiskriptZaloha::RRleft() { press_arrow(leftB2); axisH2 = -1; }
void guiskriptZaloha::RRright() { press_arrow(rightB2); axisH2 = 1; }
void guiskriptZaloha::RRforward2() { release_arrow(forwardB2); axisV2 = 0; }
void guiskriptZaloha::RRbackward2() { release_arrow(backwardB2); axisV2 = 0; }
void guiskriptZaloha::RRleft2() { release_arrow(leftB2); axisH2 = 0; }
void guiskriptZaloha::RRright2() { release_arrow(rightB2); axisH2 = 0; }

// Can be called at any time: for arrows that are not held the count and the swimmer stay as they
// are, and just the axis values go to 0.
void guiskriptZaloha::Stop() {
    forward2();
    backward2();
    left2();
    right2();
    RRforward2();
    RRbackward2();
    RRleft2();
    RRright2();
}

// Releases the first arrow set alone; the second keeps its flags and axes, unlike in Stop.
void guiskriptZaloha::CinematicCameraEvent() {
    forward2();
    backward2();
    left2();
    right2();
}

// A moved device beats the arrows. Names other than the two movement axes have no arrow behind
// them, so for those a reading inside the dead zone comes back as 0.
float guiskriptZaloha::InputGetAxis(const std::string& name) const {
    const float device = world().input().axis(name);
    if (name == "Horizontal") return pick_axis(device, axisH);
    if (name == "Vertical") return pick_axis(device, axisV);
    return pick_axis(device, 0);
}

// Differs from InputGetAxis only in the arrow pair behind it. The device reading is the same, so
// both return equal values while the stick is moved.
float guiskriptZaloha::InputGetAxis2(const std::string& name) const {
    const float device = world().input().axis(name);
    if (name == "Horizontal") return pick_axis(device, axisH2);
    if (name == "Vertical") return pick_axis(device, axisV2);
    return pick_axis(device, 0);
}

// ------------------------------------------------------------------ buttons

void guiskriptZaloha::skokZacatek() {
    // Set on press and cleared by skokKonec on release, so the flag lasts as long as the button is
    // down.
    if (HeroMotor* m = motor.get()) m->skok = true;
}
void guiskriptZaloha::skokKonec() {
    if (HeroMotor* m = motor.get()) m->skok = false;
}
void guiskriptZaloha::pull() { climbE = true; }
void guiskriptZaloha::pull2() { climbE = false; }
void guiskriptZaloha::kick() {
    if (HeroAnim* h = heroanim.get()) h->kick();
}
void guiskriptZaloha::punch() {
    if (HeroAnim* h = heroanim.get()) h->punch();
}
void guiskriptZaloha::vytahnoutMec() {
    HeroMotor* m = motor.get();
    // While the motor has drawBow or kotoul set the request is dropped and not kept for later.
    // Without a motor there is nothing to block it.
    if (m && (m->drawBow || m->kotoul)) return;
    if (HeroAnim* h = heroanim.get()) h->vytahnoutMec();
}
void guiskriptZaloha::vytahnoutLuk() {
    HeroMotor* m = motor.get();
    if (m && (m->drawBow || m->kotoul)) return;
    if (HeroAnim* h = heroanim.get()) h->vytahnoutLuk();
}
void guiskriptZaloha::hoditShuriken() {
    HeroMotor* m = motor.get();
    // drawBow is not tested here, so a drawn bow does not hold up the throw as it does the two
    // weapon changes.
    if (m && m->kotoul) return;
    if (HeroAnim* h = heroanim.get()) h->hoditShuriken();
}

void guiskriptZaloha::TahnoutPakou() {
    // One button serves two kinds of target: an object with a ClipPlayer is worked as a lever,
    // anything else is treated as a sign whose text goes to the panel.
    nt::Object* target = ObjPaky.get();
    if (!target) return;
    if (nt::Object* button = TlacitkoNaSwitch.get()) button->set_active(false);
    if (nt::ClipPlayer* clips = target->get<nt::ClipPlayer>()) {
        if (nt::AudioSource* s = target->get<nt::AudioSource>()) s->play();
        // When play() reports that it started nothing, the first clip is started by name, provided
        // the player has one.
        if (!clips->play() && clips->clip_count() > 0) clips->play(clips->first_clip_name());
        target->set_name("SwitchDone");
        if (HeroAnim* h = heroanim.get()) h->zatahnoutPaku();
        // Ends the lever case here, so a target with clips does not open the text panel as well.
        return;
    }
    nt::Object* panel = textVgui.get();
    if (!panel) return;
    panel->set_active(true);
    const SignText* sign = target->get<SignText>();
    // A target without a SignText clears the label, so the text of the sign read before does not
    // stay on the panel.
    if (nt::Label* l = panel->get_in_children<nt::Label>(true)) l->set_text(sign ? sign->sign_text() : std::string());
}

// ------------------------------------------------------------------ each frame

void guiskriptZaloha::on_frame() {
    nt::World& w = world();
    const nt::InputState& in = w.input();

    // 1. the movement ring's edge buttons drive the first arrow set
    struct Edge {
        nt::NameId control;
        bool* guard;
        void (guiskriptZaloha::*press)();
        void (guiskriptZaloha::*release)();
    };
    // Each row pairs a control with its handlers and a guard that is true while the arrow is at
    // rest. Pressing clears the guard; the first frame with the button up runs the release and
    // sets it again, so the release is not repeated on every idle frame.
    const Edge edges[] = {{controls::Up, &f, &guiskriptZaloha::forward, &guiskriptZaloha::forward2},
                          {controls::Down, &b, &guiskriptZaloha::backward, &guiskriptZaloha::backward2},
                          {controls::Left, &l, &guiskriptZaloha::left, &guiskriptZaloha::left2},
                          {controls::Right, &r, &guiskriptZaloha::right, &guiskriptZaloha::right2}};
    for (const Edge& e : edges) {
        if (in.button_pressed(e.control)) {
            (this->*e.press)();
            *e.guard = false;
        } else if (!in.button_held(e.control) && !*e.guard) {
            // Clears both arrow sets, not just the released arrow; the row's own release after it
            // then finds its flag already down.
            Stop();
            (this->*e.release)();
            *e.guard = true;
        }
    }
    // The other on-screen buttons: jump, climb, kick, punch (attack with bare hands), weapons.
    if (in.button_pressed(controls::Jump)) skokZacatek();
    if (in.button_released(controls::Jump)) skokKonec();
    if (in.button_pressed(controls::Climb)) pull();
    if (in.button_released(controls::Climb)) pull2();
    if (in.button_pressed(controls::Kick)) kick();
    if (in.button_pressed(controls::Attack))
        if (HeroAnim* h = heroanim.get(); h && !h->zbran) punch();
    if (in.button_pressed(controls::Weapon)) vytahnoutMec();
    if (in.button_pressed(controls::WeaponLuk)) vytahnoutLuk();
    if (in.button_pressed(controls::PushButton)) TahnoutPakou();

    // 2. Escape pauses
    if (in.key_pressed(nt::Key::Escape) && !showing(dalsiToasty2, 1) && !showing(dalsiToasty2, 2) &&
        !showing(dalsiToasty2, 4))
        pauseGame();
    // 3.
    if (in.button_pressed(controls::weaponShuriken)) hoditShuriken();
    // 4. the mission clock
    const double now = w.clock().time;
    if (now - static_cast<double>(cas) > 1.0) {
        cass += 1;
        // 125 counted seconds become minuty 2 and sekundy 5.
        const int whole = static_cast<int>(cass);
        sekundy = whole % 60;
        minuty = whole / 60;
        if (nt::Label* lab = casLabel2.get()) lab->set_text(mission_clock_text(minuty, sekundy));
        cas = static_cast<float>(now);
    }
    if (showing(dalsiToasty2, 1))
        if (nt::Label* lab = casLabelKonec.get()) lab->set_text(mission_clock_text(minuty, sekundy));
    // 5. axes
    axisH = rightB ? 1.0f : leftB ? -1.0f : 0.0f;
    // The flags decide here, not the values the handlers wrote. With both directions held, forward
    // wins over backward, as right does over left above.
    if (forwardB) {
        axisV = 1;
    } else if (backwardB) {
        axisV = -1;
    } else {
        axisV = 0;
        // The second arrow set counts only when the first gives no movement at all; otherwise
        // axisH2 and axisV2 keep the values they last had.
        if (axisH == 0) {
            axisH2 = rightB2 ? 1.0f : leftB2 ? -1.0f : 0.0f;
            axisV2 = forwardB2 ? 1.0f : backwardB2 ? -1.0f : 0.0f;
        }
    }
}

// ------------------------------------------------------------------ pause and options

void guiskriptZaloha::pauseGame() {
    nt::World& w = world();
    gamepaused = !gamepaused;
    // Letting go of every arrow on both pausing and resuming keeps counterr from carrying a held
    // arrow across the pause.
    Stop();
    HeroAnim* h = heroanim.get();
    if (gamepaused) {
        if (h) h->pauza = true;
        // Starts at 1 because entry 0 is the pause panel shown below. The panels hidden here are
        // not remembered, so resuming does not bring them back.
        for (std::size_t i = 1; i < dalsiToasty2.size(); ++i)
            if (nt::Object* o = dalsiToasty2[i].get()) o->set_active(false);
        // aktivni records that the attack control was visible, so that resuming does not bring up
        // one that was hidden before the pause.
        if (attack && attack->active_in_hierarchy()) {
            aktivni = true;
            attack->set_active(false);
        }
        show(dalsiToasty2, 0, true);
        w.clock().time_scale = 0;
        pauza = true;
        // Button 3 is the counterpart of the other five: it shows during the pause and they show
        // during play, so the two groups must be switched together.
        for (std::size_t i : {0u, 1u, 2u, 4u, 5u}) show(tlacitka, i, false);
        show(tlacitka, 3, true);
        // Both branches put the options back to the button with the panel closed, so a panel left
        // open does not greet the player at the next pause.
        show(Options, 0, true);
        show(Options, 1, false);
        if (nt::Picture* c = CrosHair.get()) c->set_enabled(false);
    } else {
        if (h) h->pauza = false;
        if (aktivni) {
            aktivni = false;
            if (attack) attack->set_active(true);
        }
        show(dalsiToasty2, 0, false);
        w.clock().time_scale = 1;
        pauza = false;
        for (std::size_t i : {0u, 1u, 2u, 4u, 5u}) show(tlacitka, i, true);
        show(tlacitka, 3, false);
        show(Options, 0, true);
        show(Options, 1, false);
    }
}

void guiskriptZaloha::OptionsMethod() {
    // What is visible is the state, with no flag beside it, so it has to be read before either
    // entry is changed.
    const bool button = showing(Options, 0);
    show(Options, 1, button);
    show(Options, 0, !button);
}

void guiskriptZaloha::Citlivost(int volba) {
    auto& store = world().store();
    // 0 saves the vertical slider and any other number the horizontal one. ClassicCamera reads the
    // vertical value from the store at each update, so a change reaches it without a reload.
    if (volba != 0) {
        if (nt::Slider* s = HorizontalFreeLook.get()) store.set_float(keys::HorizontalFreeLook, s->value);
    } else if (nt::Slider* s = VerticalFreeLook.get()) {
        store.set_float(keys::VerticalFreeLook, s->value);
    }
}

void guiskriptZaloha::dohledKamery() {
    if (nt::Slider* s = sightOfview.get()) {
        // Saved for the next on_create, then applied at once to the current camera.
        world().store().set_float(keys::dohled, s->value);
        apply_view_distance(s->value);
    }
}

void guiskriptZaloha::BloomOnOff() {
    auto& store = world().store();
    if (on) {
        store.set_int(keys::Bloom, 1);
        set_bloom(true);
        on = false;
    } else {
        set_bloom(false);
        store.set_int(keys::Bloom, 0);
        on = true;
    }
}

void guiskriptZaloha::napovedaOFF() {
    show(dalsiToasty2, 4, false);
    auto& store = world().store();
    // Counts every run, from the timer as well as from on_create. A start that finds 2 still shows
    // the hint, the timer makes it 3, and the next start puts it away at once.
    store.set_int(keys::napoveda, store.get_int(keys::napoveda) + 1);
}

void guiskriptZaloha::XPBarCheck() {
    const float xp = world().store().get_float(keys::xp);
    const int parity = classic_level_up(xp, levelUP);
    // LevelUp stores the new parity, so a second check with the same XP gets -1 and the effect
    // does not play twice.
    if (parity >= 0) LevelUp(parity);
    if (nt::Slider* bar = xpBar.get()) bar->set_value(classic_xp_bar_value(xp));
}

// n is the parity from classic_level_up and not a level number; it is kept both here and in the
// store so that the next scene starts from it.
void guiskriptZaloha::LevelUp(int n) {
    levelUP = n;
    world().store().set_int(keys::levelUP, n);
    if (nt::Slider* bar = xpBar.get())
        for (nt::WidgetEffect* e : bar->object().get_all<nt::WidgetEffect>()) e->play();
    // A sound that is still playing is left to finish rather than started over.
    if (nt::AudioSource* a = object().get<nt::AudioSource>(); a && !a->is_playing()) a->play();
}

void guiskriptZaloha::dead() {
    if (nt::Picture* c = CrosHair.get()) c->set_enabled(false);
    // A hero already marked dead is not sent into deadState again, but the panel below still comes
    // up.
    if (HeroAnim* h = heroanim.get(); h && !h->dead) h->deadState();
    world().clock().time_scale = 0;
    show(dalsiToasty2, 2, true);
    // The size test ends the loop on a short list, where show would otherwise write a log line for
    // each absent entry.
    for (std::size_t i = 0; i <= 5 && i < dalsiToasty.size(); ++i) show(dalsiToasty, i, false);
}

// ------------------------------------------------------------------ mission flow

void guiskriptZaloha::toMainMenu() {
    // pauseGame and dead set the time scale to 0, so each way out of a mission sets it back to 1
    // before loading; otherwise the stopped clock could carry over.
    world().clock().time_scale = 1;
    if (auto* m = world().subsystem<nt::SceneManager>()) m->load(scenes::mainMenu);
}

void guiskriptZaloha::kampan() {
    world().clock().time_scale = 1;
    if (auto* m = world().subsystem<nt::SceneManager>()) m->load_async(scenes::campaign);
}

void guiskriptZaloha::Restart() {
    world().clock().time_scale = 1;
    if (auto* m = world().subsystem<nt::SceneManager>()) m->load(world().scene_name());
}

void guiskriptZaloha::NextLevel() {
    nt::World& w = world();
    w.clock().time_scale = 1;
    auto& store = w.store();
    const int level = store.get_int(keys::level) + 1;
    // Stored before the load starts, so the number is already there when the next scene reads it.
    // From the campaign scene's 0 this leads to 1, and after mission 13 to 14, the closing
    // mainMenu entry.
    store.set_int(keys::level, level);
    std::string scene;
    if (level >= 0 && level < static_cast<int>(nazev.size())) {
        scene = nazev[static_cast<std::size_t>(level)];
    } else {
        // Reached when the stored number lies outside the list, for example 14 + 1 = 15; the menu
        // is loaded instead and the number is logged.
        scene = std::string(scenes::mainMenu);
        w.log().write("No classic mission ", level, "; loading '", scene, "'");
    }
    start_routine(PlayLoading(w, loadingBar, scene, true));
}

} // namespace game
