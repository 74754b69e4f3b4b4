/*
 * Prepares the menu at creation, then reacts to button and slider actions registered by name.
 * Creation fills the widgets from the preference store, so first-run values have to be written
 * before that. Panels are entries of lists and are switched through show, which tolerates short
 * lists and empty entries. A mission choice stores the level, sets nazev and reaches the loading
 * routine through hra. The rating path opens the store page and pays its gold from a routine a few
 * seconds later.
 */
#include "game/frontend/main_menu.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/render/bloom_effect.h"
#include "engine/services/services.h"
#include "engine/ui/widget_rect.h"
#include "game/progress/loading.h"
#include "game/progress/mission_actions.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/pref_keys.h"
#include "game/progress/quit_game.h"
#include "game/shared/saved_arrays.h"
#include "game/shared/game_names.h"
#include "game/shared/shared_content.h"

namespace game {

namespace {
// Puts 1 at the listed indices and 0 elsewhere: ownership(5, {0, 3}) gives 1, 0, 0, 1, 0. Indices
// are not checked, so each must be below length.
std::vector<int> ownership(int length, std::initializer_list<int> owned) {
    std::vector<int> v(static_cast<std::size_t>(length), 0);
    for (int i : owned) v[static_cast<std::size_t>(i)] = 1;
    return v;
}
} // namespace

NT_DESCRIBE(mainMenu, nt::Component) {
    NT_FIELD(obj);
    NT_FIELD(nazev);
    NT_FIELD(loadingBar);
    NT_FIELD(MusicSlider);
    NT_FIELD(SoundSlider);
    NT_FIELD(Music);
    NT_FIELD(poutac);
    NT_FIELD(tutorialOkno);
    NT_FIELD(postavy);
    NT_FIELD(slider);
    NT_FIELD(goldLabel);
    NT_FIELD(OptionsWindows);
    NT_FIELD(tutorialTlacitko);
    NT_FIELD(CheckboxBloom);
    NT_STATE(Bloom);
    NT_STATE(zacatek);

    b.method("play", &mainMenu::play);
    b.method("back", &mainMenu::back);
    b.method("vyberPostavu", &mainMenu::vyberPostavu);
    b.method("postava0", &mainMenu::postava0);
    b.method("postava1", &mainMenu::postava1);
    b.method("backPostavy", &mainMenu::backPostavy);
    b.method("Options", &mainMenu::Options);
    b.method("cancel", &mainMenu::cancel);
    b.method("reset", &mainMenu::reset);
    add_mission_actions(b);
    b.method("hra", &mainMenu::hra);
    b.method("shop", &mainMenu::shop);
    b.method("tutorial", &mainMenu::tutorial);
    b.method("tutorialOknoVypnout", &mainMenu::tutorialOknoVypnout);
    b.method("exitgame", &mainMenu::exitgame);
    b.method("leaderboards", &mainMenu::leaderboards);
    b.method("MusicVolume", &mainMenu::MusicVolume);
    b.method("SoundVolume", &mainMenu::SoundVolume);
    b.method("obtiznost", &mainMenu::obtiznost);
    b.method("BloomOnOff", &mainMenu::BloomOnOff);
    // The delayed call in on_create uses this name; change both together. The same holds for "hra"
    // and choose_mission.
    b.method("zacatekk", &mainMenu::zacatekk);
    b.method("oknoRate", &mainMenu::oknoRate);
    b.method("rate", &mainMenu::rate);
    b.method("moregames", &mainMenu::moregames);
    b.method("facebook", &mainMenu::facebook);
    b.method("youtube", &mainMenu::youtube);
}

mainMenu::mainMenu()
    : bowsPole(ownership(17, {0})),
      swordsPole(ownership(52, {0, 46})),
      macesPole(ownership(40, {0})),
      axesPole(ownership(30, {0})) {}

// --- creation ---

void mainMenu::seed_first_run() {
    seed_first_run_values(world());
    SavedArrays::SetIntArray(world(), keys::bowsPole, bowsPole);
    SavedArrays::SetIntArray(world(), keys::swordsPole, swordsPole);
    SavedArrays::SetIntArray(world(), keys::macesPole, macesPole);
    SavedArrays::SetIntArray(world(), keys::axesPole, axesPole);
}

void mainMenu::on_create() {
    nt::World& w = world();
    auto& store = w.store();

    w.clock().time_scale = 1;
    if (auto* services = w.subsystem<nt::Services>()) services->set_keep_screen_awake(true);

    // A store without this key counts as a first run, so the erase in reset leads back here when
    // the scene reloads. Seeding comes before the reads below, which take difficulty, gold and
    // volumes from the store.
    if (!store.has(keys::ad)) seed_first_run();

    store.set_int(keys::ingame, 0);

    if (nt::Slider* s = slider.get()) s->set_value(static_cast<float>(store.get_int(keys::diff)));
    // Until this fires, obtiznost ignores the slider, so setting its value above cannot write the
    // difficulty back.
    invoke("zacatekk", 0.5f);

    if (nt::Label* label = goldLabel.get()) label->set_text("Gold: " + std::to_string(store.get_int(keys::gold)));

    if (nt::AudioSource* source = music_source()) source->is_music = true;
    if (nt::Slider* s = MusicSlider.get()) s->set_value(store.get_float(keys::Music));
    if (nt::Slider* s = SoundSlider.get()) s->set_value(store.get_float(keys::Sound));
    // The sliders' change actions apply their values; apply them also when the slider
    // already stood there.
    MusicVolume();
    SoundVolume();

    store.set_int(keys::napoveda, 0);

    if (nt::Object* cam = w.find_with_tag(tags::MainCamera)) Bloom = cam->get<nt::BloomEffect>();
    if (nt::BloomEffect* bloom = Bloom.get()) bloom->set_enabled(false);

    // The rating prompt comes up while showToast is 0 and the time under time_key(2) is no longer
    // the never-finished value. Accepting the prompt sets showToast to 1, which ends this.
    if (store.get_int(keys::showToast) == 0 && store.get_int(time_key(2)) != kNeverFinishedTime)
        show(obj, 4, "obj", true);
}

void mainMenu::on_frame() {
    // Escape quits only from the bare main panel: that panel has to be showing, with none of the
    // panels tested below open over it.
    if (!world().input().key_pressed(nt::Key::Escape)) return;
    const auto shown = [](const nt::ObjRef& o) { return o && o->active_in_hierarchy(); };
    if (!showing(obj, 1)) return;
    if (showing(obj, 2) || showing(OptionsWindows, 0) || showing(obj, 3) || shown(tutorialOkno) || shown(poutac))
        return;
    exitgame();
}

// --- panels ---

nt::Object* mainMenu::entry(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name) const {
    if (i >= list.size()) {
        world().log().write(object().path(), ": mainMenu.", list_name, " has no entry ", i);
        return nullptr;
    }
    // An entry inside the list may still be empty; that also gives null, but without a log line.
    return list[i].get();
}

void mainMenu::show(const std::vector<nt::ObjRef>& list, std::size_t i, const char* list_name, bool on) {
    if (nt::Object* o = entry(list, i, list_name)) o->set_active(on);
}

// Unlike entry, this is silent about a short list and simply answers false. A panel switched on
// under an inactive parent also counts as not showing.
bool mainMenu::showing(const std::vector<nt::ObjRef>& list, std::size_t i) const {
    return i < list.size() && list[i] && list[i]->active_in_hierarchy();
}

void mainMenu::play() {
    show(obj, 0, "obj", true);
    show(obj, 1, "obj", false);
}

void mainMenu::back() {
    show(obj, 0, "obj", false);
    show(obj, 1, "obj", true);
}

// The hero displays are switched separately from the choice panel, so backPostavy has to turn off
// the same two entries as well as swap the panels back.
void mainMenu::vyberPostavu() {
    show(postavy, 0, "postavy", true);
    show(postavy, 1, "postavy", true);
    show(obj, 1, "obj", false);
    show(obj, 3, "obj", true);
}

void mainMenu::postava0() {
    // The number in the action's name is not the stored index: postava0 stores 1 and postava1
    // stores 0.
    world().store().set_int(keys::postava, 1);
    backPostavy();
}

void mainMenu::postava1() {
    world().store().set_int(keys::postava, 0);
    backPostavy();
}

void mainMenu::backPostavy() {
    show(obj, 1, "obj", true);
    show(obj, 3, "obj", false);
    show(postavy, 0, "postavy", false);
    show(postavy, 1, "postavy", false);
}

// One action serves several buttons and tells them apart by object name, so renaming a button in
// the scene breaks its link. Any other name does nothing.
void mainMenu::Options(nt::ObjRef button) {
    if (!button) return;
    const std::string& name = button->name();
    if (name == "Back") {
        show(OptionsWindows, 0, "OptionsWindows", false);
    } else if (name == "EnableOptions") {
        show(OptionsWindows, 0, "OptionsWindows", true);
        show(OptionsWindows, 1, "OptionsWindows", true);
    }
}

void mainMenu::cancel() { show(obj, 2, "obj", false); }

// Works in two presses: the first opens the confirmation, and a second while it is showing erases
// the store. cancel closes the confirmation and leaves the store alone.
void mainMenu::reset() {
    if (!showing(obj, 2)) {
        show(obj, 2, "obj", true);
        return;
    }
    show(obj, 2, "obj", false);
    world().log().info("reset");
    world().store().erase_all();
    // Reloading the same scene runs on_create again, which seeds the emptied store. The erase
    // therefore has to come before the load.
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(world().scene_name());
}

// --- missions and leaving ---

void mainMenu::choose_mission(int mission) {
    world().store().set_int(keys::level, mission);
    nazev = std::string(world_scene_of(mission));
    // A second choice within the half second restarts the wait: presses at 0 s and 0.3 s start one
    // load at 0.8 s, for the later mission.
    cancel_invoke("hra");
    invoke("hra", 0.5f);
}

// nazev must be set beforehand; choose_mission and tutorial both do so.
void mainMenu::hra() { start_routine(PlayLoading(world(), loadingBar, nazev, true)); }

void mainMenu::shop() {
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(scenes::predvyber);
}

void mainMenu::tutorial() {
    auto& store = world().store();
    store.set_int(keys::tutorialOkno, 1);
    nazev = std::string(scenes::tutorial);
    store.set_int(keys::tutorialDone, 1);
    // Starts loading at once, without the half-second delay of a mission choice. The stored level
    // is left unchanged.
    hra();
}

// Declining stores the same tutorialOkno flag as accepting, but leaves tutorialDone alone and goes
// on to mission select.
void mainMenu::tutorialOknoVypnout() {
    world().store().set_int(keys::tutorialOkno, 1);
    if (tutorialOkno) tutorialOkno->set_active(false);
    play();
}

void mainMenu::exitgame() { quit_application(world()); }

// --- settings ---

nt::AudioSource* mainMenu::music_source() const { return Music ? Music->get<nt::AudioSource>() : nullptr; }

// Runs both from the slider and from on_create. Without a slider nothing is applied or stored;
// without an audio source the value is still stored.
void mainMenu::MusicVolume() {
    nt::Slider* s = MusicSlider.get();
    if (!s) return;
    if (nt::AudioSource* source = music_source()) source->volume = s->value;
    world().store().set_float(keys::Music, s->value);
}

void mainMenu::SoundVolume() {
    nt::Slider* s = SoundSlider.get();
    if (!s) return;
    // Sets the world's listener volume, where MusicVolume changes only the menu music's own
    // source.
    nt::set_listener_volume(world(), s->value);
    world().store().set_float(keys::Sound, s->value);
}

void mainMenu::obtiznost() {
    if (zacatek) return;
    // The fraction is dropped, so 1.9 is stored as 1.
    if (nt::Slider* s = slider.get()) world().store().set_int(keys::diff, static_cast<int>(std::trunc(s->value)));
}

void mainMenu::BloomOnOff() {
    // The effect's current state decides the direction, not the stored value. If the camera has no
    // bloom, the second branch runs each time and stores 1.
    nt::BloomEffect* bloom = Bloom.get();
    if (bloom && bloom->enabled()) {
        bloom->set_enabled(false);
        world().store().set_int(keys::Bloom, 0);
    } else {
        world().store().set_int(keys::Bloom, 1);
        if (bloom) bloom->set_enabled(true);
    }
}

} // namespace game

namespace game {

// --- rating prompt and outside links ---

namespace {
// The studio's pages; the store search lists its games.
constexpr const char* kMoreGames = "market://search?q=pub:Ninja+Trail+Studio";
constexpr const char* kSocialPage = "https://www.facebook.com/ninjatrailgame";
constexpr const char* kVideoChannel = "https://www.youtube.com/@ninjatrailgame";
} // namespace

void mainMenu::open(const std::string& address) {
    if (auto* services = world().subsystem<nt::Services>()) services->open_address(address);
}

// Builds the address from the running application's id, falling back to kApplicationId when there
// are no services or the id is empty.
static std::string own_store_page(nt::World& world) {
    auto* services = world.subsystem<nt::Services>();
    const std::string id = services && !services->application_id().empty() ? std::string(services->application_id())
                                                                            : std::string(kApplicationId);
    return "market://details?id=" + id;
}

// Declining only closes the prompt; showToast stays 0, so it can return the next time the menu is
// created. Accepting leaves the panel open until the reward routine closes it.
void mainMenu::oknoRate(bool akce) {
    if (!akce) {
        show(obj, 4, "obj", false);
        return;
    }
    open(own_store_page(world()));
    world().store().set_int(keys::showToast, 1);
    start_routine(oknoRateWait());
}

// Waits 2 s, moves the reward for about 1 s, then adds the gold and closes the prompt. If an entry
// is missing, the movement is skipped but the gold is still paid.
nt::Routine mainMenu::oknoRateWait() {
    co_await nt::wait_seconds(2);
    nt::Object* reward = entry(obj, 5, "obj");
    nt::Object* marker = entry(obj, 6, "obj");
    nt::WidgetRect* from = reward ? reward->get<nt::WidgetRect>() : nullptr;
    nt::WidgetRect* to = marker ? marker->get<nt::WidgetRect>() : nullptr;
    if (from && to) {
        // Widgets: the reward's rectangle flies over the canvas to the marker's.
        const nt::Vec2 start = from->position;
        // Measured between the rectangles' centres and added to position, so the centres meet even
        // if position refers to another point of the widget.
        const nt::Vec2 shift = to->rect().center() - from->rect().center();
        for (float t = 0; t < 1.0f;) {
            co_await nt::next_frame();
            // The reward may be destroyed while the routine is suspended, and from points into it.
            // Ending here also means no gold is added.
            if (!reward->alive()) co_return;
            // Capped at 1 so that the last step ends the flight exactly: 0.95 plus a frame of 0.1
            // gives 1, not 1.05.
            t = std::min(t + world().clock().delta, 1.0f);
            from->position = start + shift * nt::ease(nt::Ease::ExponentialInOut, t);
        }
    } else {
        if (auto* services = world().subsystem<nt::Services>(); services && reward && marker)
            services->tweens().move_to(*reward, marker->transform().position(), 1.0f, nt::Ease::ExponentialInOut);
        // Matches the tween's 1 s duration, so the gold arrives as the movement ends.
        co_await nt::wait_seconds(1);
    }
    auto& store = world().store();
    // Reads the balance now rather than before the waits, so gold changed meanwhile is kept: 1200
    // becomes 1700.
    store.set_int(keys::gold, store.get_int(keys::gold) + 500);
    if (nt::Label* label = goldLabel.get()) label->set_text("Gold: " + std::to_string(store.get_int(keys::gold)));
    if (auto* source = object().get<nt::AudioSource>()) source->play();
    show(obj, 4, "obj", false);
}

// Opens the page only; unlike oknoRate it pays nothing and leaves showToast alone.
void mainMenu::rate() { open(own_store_page(world())); }
void mainMenu::moregames() { open(kMoreGames); }
void mainMenu::facebook() { open(kSocialPage); }
void mainMenu::youtube() { open(kVideoChannel); }

} // namespace game
