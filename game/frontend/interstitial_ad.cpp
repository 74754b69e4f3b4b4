/*
 * Listens for loaded scenes while enabled and asks the advertising service for a full-screen
 * advertisement after each one that is not a menu scene. ShowAd holds the conditions: the
 * one-minute latch, the player's consent and a present service. The service reports back through
 * the listener methods, and those schedule the next LoadAd.
 */
#include "game/frontend/interstitial_ad.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/services/services.h"
#include "game/frontend/ads_initializer.h"
#include "game/shared/mission_catalogue.h"

namespace game {

NT_DESCRIBE(InterstitialAd, nt::Component) {
    NT_FIELD(_androidAdUnitId);
    NT_FIELD(_iOsAdUnitId);
    NT_STATE(load);
    NT_STATE(reklamaa);
    b.state("_adUnitId", &InterstitialAd::_adUnitId);
    b.method("LoadAd", &InterstitialAd::LoadAd);
    b.method("ShowAd", &InterstitialAd::ShowAd);
    b.method("reklamaOn", &InterstitialAd::reklamaOn);
}

void InterstitialAd::on_create() {
    _adUnitId = _androidAdUnitId;
    listen(active_and_enabled());
}

// A listener_ of 0 means not subscribed. Both on_create and on_enable may ask to subscribe, and
// the check keeps one registration; a second would overwrite the id needed to remove the first.
// The callback captures this, so it has to be removed before the component goes.
void InterstitialAd::listen(bool on) {
    auto* scenes = world().subsystem<nt::SceneManager>();
    if (!scenes) return;
    if (on && listener_ == 0)
        listener_ = scenes->add_loaded_listener([this](const std::string& name, bool additive) { OnSceneLoaded(name, additive); });
    else if (!on && listener_ != 0) {
        scenes->remove_loaded_listener(listener_);
        listener_ = 0;
    }
}

void InterstitialAd::on_enable() { listen(true); }
void InterstitialAd::on_disable() { listen(false); }
void InterstitialAd::on_destroy() { listen(false); }

void InterstitialAd::OnSceneLoaded(const std::string& scene, bool) {
    if (scene == scenes::mainMenu || scene == scenes::shop || scene == scenes::predvyber) {
        world().log().info("zadna reklama ", scene);
        return;
    }
    ShowAd();
}

void InterstitialAd::ShowAd() {
    if (reklamaa) return;
    if (!AdsInitializer::consent_given(world())) {
        world().log().info("No advertisement: the player has not allowed them");
        return;
    }
    auto* services = world().subsystem<nt::Services>();
    if (!services) return;
    // The minute starts only here, after the checks, so a refused attempt does not use it up. It
    // runs even if the show then fails.
    invoke("reklamaOn", 60.0f);
    reklamaa = true;
    world().log().info("Showing Ad: ", _adUnitId);
    services->ads().show(_adUnitId, this);
}

void InterstitialAd::LoadAd() {
    auto* services = world().subsystem<nt::Services>();
    if (!services) return;
    world().log().info("Loading Ad: ", _adUnitId);
    services->ads().load(_adUnitId, this);
}

void InterstitialAd::on_ad_loaded(std::string_view) {}

// Each failed load queues another in 10 s, so attempts go on until one succeeds. A completed show
// waits 5 s instead.
void InterstitialAd::on_ad_load_failed(std::string_view unit, nt::AdLoadError error, std::string_view message) {
    load = false;
    invoke("LoadAd", 10.0f);
    world().log().write("Error loading Ad Unit: ", unit, " - ", nt::name_of(error), " - ", message);
}

void InterstitialAd::on_show_failed(std::string_view unit, nt::AdShowError error, std::string_view message) {
    load = false;
    invoke("LoadAd", 10.0f);
    world().log().write("Error showing Ad Unit ", unit, ": ", nt::name_of(error), " - ", message);
}

void InterstitialAd::on_show_complete(std::string_view, nt::AdCompletion) {
    load = false;
    invoke("LoadAd", 5.0f);
}

} // namespace game
