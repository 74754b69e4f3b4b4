/*
 * Runs a mission's display by switching objects on and off by their index in the scene's lists,
 * and keeps settings and progress in the store. Creation applies the settings and the experience;
 * after that each frame handles Escape first and the mission clock second. pauseGame turns the
 * pause state over and the map goes through it, so both share gamepaused and the clock's time
 * scale. The actions that leave the mission set time running again. Mission buttons and NextLevel
 * store the level first, and hra then turns it into a scene name and starts the load.
 */
#include "game/progress/guiskript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_effect.h"
#include "game/progress/loading.h"
#include "game/progress/mission_actions.h"
#include "game/progress/mission_hero.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"
#include "game/shared/level_parts.h"

namespace game {

// ------------------------------------------------------------------ formats and rules

std::string mission_clock_text(int minutes, int seconds) {
    // Only the seconds are padded, and minutes are not folded into hours: 65 seconds arrive as 1
    // and 5 and give "1:05", 3725 seconds as 62 and 5 and give "62:05".
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

float xp_bar_value(float xp) {
    // Works in thousands of xp. 3250 gives v = 3.25 in band 3, so the bar shows 0.25; 1500 stays
    // in band 1 and shows 0.5. The cap makes v exactly 21 from 21000 up, which gives 0.
    const float v = std::min(xp, 21000.0f) / 1000.0f;
    float band = 1;
    if (v >= 21) band = 21;
    else if (v >= 2) band = std::floor(v);
    // Rounding can fill the bar just before a level: 2999 leaves 0.999, which becomes 1.
    return std::round((v - band) * 100.0f) / 100.0f;
}

int level_up_parity(float xp, int levelUP) {
    for (int L = 2; L <= 20; ++L) {
        // Both ends are open, so an xp of exactly 3000 matches no band and a level-up is reported
        // only from above the threshold.
        const bool inside = xp > 1000.0f * static_cast<float>(L) && xp < 1000.0f * static_cast<float>(L + 1);
        const int before = L % 2 == 0 ? 0 : 1; // parity of level L - 1
        // With xp 3200 and a stored 1, band 3 matches and 0 is returned. Once the caller has
        // stored that 0, the same xp gives -1, which keeps a level from being announced twice.
        if (inside && levelUP == before) return L % 2 == 0 ? 1 : 0;
    }
    return -1;
}

namespace {

constexpr float kLevelUpShown = 2.5f; // seconds the level-up announcement stays up

// A float setting: the stored value, or the first-run value when the store has none yet (a
// mission started without the menu having seeded the store).
float setting(nt::World& w, std::string_view key) {
    auto& store = w.store();
    // A stored value wins even when it is 0; the table is asked only when the key is absent, and a
    // key the table does not know gives 0.
    if (store.has(key)) return store.get_float(key);
    const PrefKey* k = find_pref_key(key);
    return k ? k->float_value : 0.0f;
}

bool hero_dead(nt::Object* player) {
    const MissionHero* hero = player ? player->get<MissionHero>() : nullptr;
    return hero && hero->hero_dead();
}

} // namespace

// ------------------------------------------------------------------ class table

NT_DESCRIBE(guiskript, nt::Component) {
    NT_FIELD(tlacitka);
    NT_FIELD(dalsiToasty);
    NT_FIELD(dalsiToasty2);
    NT_FIELD(casLabel2);
    NT_STATE(cass);
    NT_STATE(sekundy);
    NT_STATE(minuty);
    NT_STATE(cas);
    NT_STATE(nazev);
    NT_FIELD(loadingBar);
    NT_STATE(Startlevel);
    NT_STATE(done);
    NT_FIELD(Music);
    NT_FIELD(VerticalFreeLook);
    NT_FIELD(HorizontalFreeLook);
    NT_FIELD(sightOfview);
    NT_FIELD(Options);
    NT_FIELD(CheckboxBloom);
    NT_FIELD(CrosHair);
    NT_FIELD(attack);
    NT_STATE(aktivni);
    NT_STATE(pauza);
    NT_STATE(gamepaused);
    NT_FIELD(xpBar);
    NT_FIELD(xpLevel);
    NT_STATE(levelUP);
    NT_FIELD(levelUpText);
    NT_FIELD(TlacitkoNaSwitch);
    NT_FIELD(ObjPaky);
    NT_FIELD(textVgui);
    NT_FIELD(shopButton);
    NT_FIELD(shopObj);
    NT_STATE(player);
    NT_STATE(shopOtevreny);
    NT_FIELD(mapaObj);
    NT_FIELD(coinLabel);
    NT_FIELD(nazevLevelu);
    NT_FIELD(casLabelKonec);

    // The strings are the names these methods are called by. levelUpOff, napovedaOFF and hra are
    // also passed as strings to invoke further down, so a rename has to change both places.
    b.method("pauseGame", &guiskript::pauseGame);
    b.method("OptionsMethod", &guiskript::OptionsMethod);
    b.method("Citlivost", &guiskript::Citlivost);
    b.method("dohledKamery", &guiskript::dohledKamery);
    b.method("XPBarCheck", &guiskript::XPBarCheck);
    b.method("LevelUp", &guiskript::LevelUp);
    b.method("levelUpOff", &guiskript::levelUpOff);
    b.method("napovedaOFF", &guiskript::napovedaOFF);
    b.method("TahnoutPakou", &guiskript::TahnoutPakou);
    b.method("openShop", &guiskript::openShop);
    b.method("closeShop", &guiskript::closeShop);
    b.method("mapa", &guiskript::mapa);
    b.method("dead", &guiskript::dead);
    b.method("Restart", &guiskript::Restart);
    b.method("toMainMenu", &guiskript::toMainMenu);
    b.method("kampan", &guiskript::kampan);
    add_mission_actions(b);
    b.method("hra", &guiskript::hra);
    b.method("NextLevel", &guiskript::NextLevel);
}

// The catalogue is in place from construction, so hra can index it by mission number.
guiskript::guiskript() : nazev(scene_catalogue()) {}

// ------------------------------------------------------------------ lists

nt::Object* guiskript::entry(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name) const {
    // An entry that exists but refers to nothing also gives null, without a log line; only a list
    // that is too short is reported.
    if (i < list.size()) return list[i].get();
    world().log().write(object().path(), ": guiskript.", list_name, " has no entry ", static_cast<int>(i));
    return nullptr;
}

void guiskript::show(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name, bool on) {
    if (nt::Object* o = entry(list, i, list_name)) o->set_active(on);
}

bool guiskript::showing(const std::vector<nt::ObjRef>& list, std::size_t i) const {
    // Stays silent on a short list, unlike entry, because on_frame asks this every frame. An
    // object that is on under a switched-off parent counts as not showing.
    return i < list.size() && list[i] && list[i]->active_in_hierarchy();
}

// ------------------------------------------------------------------ set-up

nt::Camera* guiskript::main_camera() const {
    if (nt::Object* cam = world().find_with_tag(tags::MainCamera))
        if (nt::Camera* c = cam->get<nt::Camera>()) return c;
    // Reached when no object has the tag, and also when the tagged object has no camera component.
    return nt::Camera::main(world());
}

void guiskript::apply_view_distance(float distance) {
    nt::Camera* cam = main_camera();
    if (!cam) return;
    // A far plane at or before the near plane would show nothing at all.
    if (!(distance > cam->near_clip)) {
        world().log().write("guiskript: view distance ", distance, " not applied");
        return;
    }
    // Changes the camera only; storing the setting is left to the caller.
    cam->far_clip = distance;
}

void guiskript::on_create() {
    nt::World& w = world();
    auto& store = w.store();
    audio_ = object().get<nt::AudioSource>();

    // 1. aiming cross, music and the overall volume
    if (!CrosHair)
        if (nt::Object* cross = w.find_with_tag(tags::CrosHair)) CrosHair = cross->get<nt::Picture>();
    // A reference already set in the scene is kept; the search by name is only the fallback, as
    // with the tag search for the cross above.
    if (!Music) Music = w.find_by_name("Music");
    if (nt::AudioSource* music = Music ? Music->get<nt::AudioSource>() : nullptr) {
        music->is_music = true;
        music->volume = setting(w, keys::Music);
    }
    nt::set_listener_volume(w, setting(w, keys::Sound));

    // 2. sensitivity and view distance; the sliders' change actions store what they show. The
    // hero and the camera read the sensitivities from the store, so a store the menu has not
    // seeded yet gets the first-run values.
    for (std::string_view key : {keys::VerticalFreeLook, keys::HorizontalFreeLook, keys::dohled})
        if (!store.has(key)) store.set_float(key, setting(w, key));
    const float vertical = setting(w, keys::VerticalFreeLook);
    const float horizontal = setting(w, keys::HorizontalFreeLook);
    if (nt::Slider* s = VerticalFreeLook.get()) s->set_value(vertical);
    if (nt::Slider* s = HorizontalFreeLook.get()) s->set_value(horizontal);
    w.log().info("VerticalFreeLook ", vertical);
    w.log().info("HorizontalFreeLook ", horizontal);
    if (nt::Slider* s = sightOfview.get()) s->set_value(setting(w, keys::dohled));
    apply_view_distance(setting(w, keys::dohled));

    // 3, 4. the hint window, for the first missions after the menu
    if (w.scene_name() != scenes::tutorial) {
        // With a count of 0, 1 or 2 the window is shown; from 3 on it is hidden at once, and that
        // call raises the count too.
        if (store.get_int(keys::napoveda) >= 3) napovedaOFF();
        else show(dalsiToasty2, 4, "dalsiToasty2", true);
    }
    // Scheduled in every scene, training included, so the count also rises where this method did
    // not show the window.
    invoke("napovedaOFF", 3);

    // 5. the bloom switch starts off
    if (nt::Toggle* t = CheckboxBloom.get()) t->set_on(false);

    // 6. experience
    levelUP = store.get_int(keys::levelUP);
    XPBarCheck();

    if (nt::Label* l = nazevLevelu.get()) {
        // A level outside 1 to kMissionCount leaves the label with the text it already has.
        const int level = store.get_int(keys::level);
        if (w.scene_name() == scenes::tutorial) l->set_text("TRAINING");
        else if (level >= 1 && level <= kMissionCount) l->set_text("MISSION " + std::to_string(level));
    }
}

// ------------------------------------------------------------------ each frame

void guiskript::on_frame() {
    back_key();
    mission_clock();

    // The result panel shows the time the evaluation stored.
    if (!casKonecZapsan && showing(dalsiToasty2, 1))
        if (nt::Label* l = casLabelKonec.get()) {
            const int t = static_cast<int>(cass);
            l->set_text(mission_clock_text(t / 60, t % 60));
            // Written once per scene, so the label keeps this time even if the clock ticks on
            // behind the panel.
            casKonecZapsan = true;
        }
}

void guiskript::on_after_animation() {
    // The map is a paused view: whatever restarted time behind it this frame (the board's
    // highlight does), it stays stopped until the map closes.
    if (gamepaused && mapaObj && mapaObj->active_in_hierarchy()) world().clock().time_scale = 0;
}

void guiskript::back_key() {
    // The checks below run in order, and each one that applies ends the handling, so one press
    // does one thing.
    if (!world().input().key_pressed(nt::Key::Escape)) return;
    if (world().clock().held) return; // a full-screen advertisement covers the mission
    // The result, death and hint panels swallow the key; a pause here would hide them, since
    // pauseGame switches off overlays 1 and up.
    if (showing(dalsiToasty2, 1) || showing(dalsiToasty2, 2) || showing(dalsiToasty2, 4)) return;
    if (shopOtevreny) return; // the armoury has its own back action
    // A dead hero's death panel is on its way (it shows 2 s after the death).
    if (hero_dead(world().find_with_tag(tags::Player))) return;
    // The phone's back button closes the map or the sign first; over the pause panel, the
    // options window included, it resumes.
    if (mapaObj && mapaObj->active_in_hierarchy()) {
        // Has to come before pauseGame: the open map has gamepaused set too, so a plain toggle
        // would resume the mission and leave the map on screen.
        mapa();
        return;
    }
    if (textVgui && textVgui->active_in_hierarchy()) {
        // Closing a sign does not touch the pause state or the clock.
        textVgui->set_active(false);
        return;
    }
    pauseGame();
}

void guiskript::mission_clock() {
    const double now = world().clock().time;
    // A tick needs more than one second since the last one, and each call adds at most one, so a
    // long frame also counts as a single second.
    if (now - static_cast<double>(cas) <= 1.0) return;
    cass += 1;
    const int whole = static_cast<int>(cass);
    // Derived anew from the total each time: 125 gives 2 minutes and 5 seconds.
    sekundy = whole % 60;
    minuty = whole / 60;
    if (nt::Label* l = casLabel2.get()) l->set_text(mission_clock_text(minuty, sekundy));
    cas = static_cast<float>(now);
}

// ------------------------------------------------------------------ pause and options

void guiskript::pauseGame() {
    nt::World& w = world();
    // Turned over first; the branches below then bring the display in line with the new value.
    // mapa reads the same flag after its call to learn which way it went.
    gamepaused = !gamepaused;
    if (gamepaused) {
        // Starts at 1 because entry 0 is the pause panel. What is hidden here is not remembered,
        // so resuming does not bring these overlays back.
        for (std::size_t i = 1; i < dalsiToasty2.size(); ++i)
            if (nt::Object* o = dalsiToasty2[i].get()) o->set_active(false);
        // Remembered only if the button could be seen, so that resuming does not show an attack
        // button that was hidden before the pause.
        if (attack && nt::widget_visible(*attack)) {
            aktivni = true;
            attack->set_active(false);
        }
        show(dalsiToasty2, 0, "dalsiToasty2", true);
        w.clock().time_scale = 0;
        pauza = true;
        // Index 3 is left out because it works the other way round from the play controls and is
        // switched separately.
        for (std::size_t i : {0u, 1u, 2u, 4u, 5u}) show(tlacitka, i, "tlacitka", false);
        show(tlacitka, 3, "tlacitka", true);
        // Back to button shown and window closed, both here and on resuming, so each pause begins
        // without an open options window.
        show(Options, 0, "Options", true);
        show(Options, 1, "Options", false);
        if (nt::Picture* cross = CrosHair.get()) cross->set_enabled(false);
    } else {
        if (aktivni) {
            // Cleared once used, so a later pause with the button hidden does not restore it by
            // mistake.
            aktivni = false;
            if (attack) attack->set_active(true);
        }
        show(dalsiToasty2, 0, "dalsiToasty2", false);
        w.clock().time_scale = 1;
        pauza = false;
        for (std::size_t i : {0u, 1u, 2u, 4u, 5u}) show(tlacitka, i, "tlacitka", true);
        show(tlacitka, 3, "tlacitka", false);
        show(Options, 0, "Options", true);
        show(Options, 1, "Options", false);
    }
}

void guiskript::OptionsMethod() {
    // Read once before either object changes; asking again after the first switch could give a
    // different answer and leave both on or both off.
    const bool button_showing = showing(Options, 0);
    show(Options, 1, "Options", button_showing);
    show(Options, 0, "Options", !button_showing);
}

void guiskript::Citlivost(int volba) {
    auto& store = world().store();
    if (volba != 0) {
        // A display without this slider leaves the stored value as it is.
        if (nt::Slider* s = HorizontalFreeLook.get()) store.set_float(keys::HorizontalFreeLook, s->value);
    } else {
        if (nt::Slider* s = VerticalFreeLook.get()) store.set_float(keys::VerticalFreeLook, s->value);
    }
}

void guiskript::dohledKamery() {
    nt::Slider* s = sightOfview.get();
    if (!s) return;
    // Stored before it is applied, so a distance that apply_view_distance refuses still stays in
    // the store.
    world().store().set_float(keys::dohled, s->value);
    apply_view_distance(s->value);
}

// ------------------------------------------------------------------ experience

void guiskript::XPBarCheck() {
    const float xp = world().store().get_float(keys::xp);
    if (nt::Label* l = xpLevel.get()) l->set_text(level_label(player_level(xp)));
    // Compares the xp with the field, not with the store, so the field must hold the last recorded
    // parity by now.
    const int parity = level_up_parity(xp, levelUP);
    // -1 means no new level. With xp 3200 and levelUP at 1 this calls LevelUp(0), and the bar
    // below is then set to 0.2.
    if (parity >= 0) LevelUp(parity);
    if (nt::Slider* bar = xpBar.get()) bar->set_value(xp_bar_value(xp));
}

void guiskript::LevelUp(int num) {
    // The field stops the next XPBarCheck in this scene from repeating the level-up, and the
    // stored copy does the same for later scenes.
    levelUP = num;
    world().store().set_int(keys::levelUP, num);
    if (nt::Slider* bar = xpBar.get())
        for (nt::WidgetEffect* effect : bar->object().get_all<nt::WidgetEffect>()) effect->play();
    if (nt::Object* text = levelUpText.get()) {
        text->set_active(true);
        // Drops the hide still pending from an earlier level-up, which would otherwise cut the new
        // announcement short of its 2.5 seconds.
        cancel_invoke("levelUpOff");
        invoke("levelUpOff", kLevelUpShown);
    }
    // A sound still playing is left to finish instead of being started over.
    if (nt::AudioSource* a = audio_.get(); a && !a->is_playing()) a->play();
}

void guiskript::levelUpOff() {
    if (nt::Object* text = levelUpText.get()) text->set_active(false);
}

void guiskript::napovedaOFF() {
    show(dalsiToasty2, 4, "dalsiToasty2", false);
    auto& store = world().store();
    // Counts each call, whether or not the window was showing.
    store.set_int(keys::napoveda, store.get_int(keys::napoveda) + 1);
}

// ------------------------------------------------------------------ switches and signs

void guiskript::TahnoutPakou() {
    nt::Object* target = ObjPaky.get();
    // With nothing in reach the call does nothing, and the operate button keeps its state.
    if (!target) return;
    if (nt::Object* button = TlacitkoNaSwitch.get()) button->set_active(false);
    // A clip player marks the target as a switch; a target without one is read as a sign.
    if (nt::ClipPlayer* clips = target->get<nt::ClipPlayer>()) {
        // A switch outside any lever group still plays its clip and is used up; it just counts for
        // no group.
        if (LeverGroup* group = lever_group_above(*target)) group->count_switch();
        if (nt::AudioSource* sound = target->get<nt::AudioSource>()) sound->play();
        // If play() without a name starts nothing, the first clip is played by name, provided
        // there is one.
        if (!clips->play() && clips->clip_count() > 0) clips->play(clips->first_clip_name());
        target->set_name("SwitchDone");
        // Used up: the operate key must not work it a second time.
        ObjPaky = nt::ObjRef();
        return;
    }
    nt::Object* panel = textVgui.get();
    if (!panel) return;
    panel->set_active(true);
    const SignText* sign = target->get<SignText>();
    // A target without SignText gives an empty string, which clears the text of the sign read
    // before.
    const std::string text = sign ? sign->sign_text() : std::string();
    // Assigned inside the loop condition: the search stops at the first child that yields a label,
    // and with no children or no match it stays null.
    nt::Label* label = nullptr;
    for (nt::Object* child : panel->transform().children())
        if ((label = child->get_in_children<nt::Label>(true))) break;
    if (label) label->set_text(text);
    else world().log().write(panel->path(), ": sign panel has no text");
}

// ------------------------------------------------------------------ armoury

void guiskript::openShop() {
    nt::World& w = world();
    if (shopOtevreny) return;
    auto* manager = w.subsystem<nt::SceneManager>();
    // Loaded before anything is hidden, so a failed load returns with the hero, the buttons and
    // the display untouched.
    if (!manager || !manager->load_additive(scenes::shop)) {
        w.log().write("guiskript: no armoury scene '", scenes::shop, "'; the mission goes on");
        return;
    }
    shopOtevreny = true;
    show(shopObj, 0, "shopObj", false);
    show(shopObj, 1, "shopObj", false);
    show(tlacitka, 1, "tlacitka", false);
    // Kept in the field so that closeShop can switch the same hero on again.
    player = w.find_with_tag(tags::Player);
    if (nt::Object* hero = player.get()) hero->set_active(false);
    // Only the canvas is switched off; the object, and this component with it, stays active.
    if (nt::Canvas* canvas = object().get<nt::Canvas>()) canvas->set_enabled(false);
}

void guiskript::closeShop() {
    nt::World& w = world();
    show(shopObj, 0, "shopObj", true);
    show(shopObj, 1, "shopObj", true);
    show(tlacitka, 1, "tlacitka", true);
    if (nt::Object* hero = player.get()) {
        hero->set_active(true);
        // The stocks in the store may have changed in the armoury, so the hero reads them again
        // once he is back on.
        for (MissionHero* h : hero->get_all<MissionHero>()) h->reload_ammunition();
    }
    if (nt::Canvas* canvas = object().get<nt::Canvas>()) canvas->set_enabled(true);
    if (nt::Label* l = coinLabel.get()) l->set_text(std::to_string(w.store().get_int(keys::gold)));
    if (auto* manager = w.subsystem<nt::SceneManager>()) manager->unload(scenes::shop);
    // Until this is cleared, openShop returns at once and Escape is ignored by the mission.
    shopOtevreny = false;
}

// ------------------------------------------------------------------ map and death

void guiskript::mapa() {
    // With the display hidden (a cutscene plays) the map could not be seen nor closed.
    if (!gamepaused && !object().active_in_hierarchy()) return;
    show(dalsiToasty2, 1, "dalsiToasty2", false);
    // The direction comes from the pause toggle, not from the panel: called while the game is
    // already paused, it resumes and hides the map.
    pauseGame();
    if (gamepaused) {
        // pauseGame has just shown this button; it is taken away again while the map is open.
        show(tlacitka, 3, "tlacitka", false);
        if (nt::Object* map = mapaObj.get()) map->set_active(true);
    } else {
        world().clock().time_scale = 1;
        if (nt::Object* map = mapaObj.get()) map->set_active(false);
        show(dalsiToasty, 5, "dalsiToasty", true);
    }
}

void guiskript::dead() {
    if (nt::Picture* cross = CrosHair.get()) cross->set_enabled(false);
    // Stops time without setting gamepaused. Escape cannot restart it while the death panel shows,
    // because back_key returns for overlay 2.
    world().clock().time_scale = 0;
    show(dalsiToasty2, 2, "dalsiToasty2", true);
    for (std::size_t i = 0; i <= 5; ++i) show(dalsiToasty, i, "dalsiToasty", false);
}

// ------------------------------------------------------------------ leaving the mission

void guiskript::leave_to(std::string_view scene) {
    // Pause, map and death leave the scale at 0, so time is set running before the next scene is
    // asked for.
    world().clock().time_scale = 1;
    if (auto* manager = world().subsystem<nt::SceneManager>()) manager->load(scene);
    else world().log().write("guiskript: no scene manager to load '", scene, "'");
}

// Loads the running scene again by name; the stored level stays as it is.
void guiskript::Restart() { leave_to(world().scene_name()); }

void guiskript::toMainMenu() { leave_to(scenes::mainMenu); }

void guiskript::kampan() {
    // Sets the scale itself because it does not go through leave_to, which loads with load instead
    // of load_async.
    world().clock().time_scale = 1;
    if (auto* manager = world().subsystem<nt::SceneManager>()) manager->load_async(scenes::campaign);
}

void guiskript::choose_mission(int mission) {
    if (done) return;
    done = true;
    world().clock().time_scale = 1;
    // Stored at once, because hra takes no argument and reads the level back half a second later:
    // button a7 stores 7, and hra then loads entry 7.
    world().store().set_int(keys::level, mission);
    invoke("hra", 0.5f);
}

void guiskript::hra() {
    const int level = world().store().get_int(keys::level);
    std::string scene;
    // Entry 0 is accepted too. A negative level or one past the end falls back to the first entry,
    // or to the main menu if the catalogue is empty.
    if (level >= 0 && level < static_cast<int>(nazev.size())) {
        scene = nazev[static_cast<std::size_t>(level)];
    } else {
        scene = nazev.empty() ? std::string(scenes::mainMenu) : nazev.front();
        world().log().write("No scene for mission ", level, "; loading '", scene, "'");
    }
    start_routine(PlayLoading(world(), loadingBar, scene, true));
}

void guiskript::NextLevel() {
    // A second press would raise the stored level again and skip a mission.
    if (Startlevel) return;
    Startlevel = true;
    world().clock().time_scale = 1;
    auto& store = world().store();
    // Must come before hra, which reads the level back: finishing mission 4 stores 5 and loads
    // entry 5.
    store.set_int(keys::level, store.get_int(keys::level) + 1);
    hra();
}

} // namespace game
