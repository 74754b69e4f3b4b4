/*
 * Runs a rewarded video in a cycle of load, show, pay and load again, driven by timers and the ad
 * service's callbacks. on_create settles the unit id, on_start schedules the first load, and
 * ShowAd notes the kind of reward in Coins before it asks for the video. on_show_complete pays
 * through rew, which reads Coins, and schedules the next load; either failure callback schedules
 * one after 10 s.
 */
#include "game/frontend/rewarded_ads_button.h"

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(RewardedAdsButton, nt::Component) {
    NT_FIELD(_androidAdUnitId);
    NT_FIELD(_iOSAdUnitId);
    NT_FIELD(Coins);
    b.state("_adUnitId", &RewardedAdsButton::_adUnitId);
    b.method("LoadAd", &RewardedAdsButton::LoadAd);
    b.method("ShowAd", &RewardedAdsButton::ShowAd);
    b.method("rew", &RewardedAdsButton::rew);
}

void RewardedAdsButton::on_create() { _adUnitId = _androidAdUnitId; }

void RewardedAdsButton::on_start() {
    audioSource = object().get<nt::AudioSource>();
    // After the advertising starter has had its half second.
    invoke("LoadAd", 1.0f);
}

void RewardedAdsButton::LoadAd() {
    auto* services = world().subsystem<nt::Services>();
    if (!services) return;
    world().log().info("Loading Ad: ", _adUnitId);
    services->ads().load(_adUnitId, this);
}

void RewardedAdsButton::on_ad_loaded(std::string_view unit) { world().log().info("Ad Loaded: ", unit); }

void RewardedAdsButton::ShowAd(bool set) {
    auto* services = world().subsystem<nt::Services>();
    if (!services) return;
    // The reward is chosen before the video starts: its notices come in later frames.
    Coins = !set;
    services->ads().show(_adUnitId, this);
}

// The reward needs both the right unit and a full viewing, but the reload is scheduled whenever
// this is called, also for a video closed early.
void RewardedAdsButton::on_show_complete(std::string_view unit, nt::AdCompletion completion) {
    if (unit == _adUnitId && completion == nt::AdCompletion::Completed) {
        world().log().info("Rewarded video watched to the end");
        rew();
    }
    // Dropping a load that is still waiting keeps it from running beside the new one.
    cancel_invoke("LoadAd");
    invoke("LoadAd", 1.0f);
}

// Also exposed as a bound method, so a direct call pays whichever reward Coins holds at that
// moment. Gold is a whole number and experience a float: 250 gold becomes 350.
void RewardedAdsButton::rew() {
    auto& store = world().store();
    if (Coins) store.set_int(keys::gold, store.get_int(keys::gold) + 100);
    else store.set_float(keys::xp, store.get_float(keys::xp) + 100.0f);
    if (nt::AudioSource* a = audioSource.get()) a->play();
}

void RewardedAdsButton::on_ad_load_failed(std::string_view unit, nt::AdLoadError error, std::string_view message) {
    invoke("LoadAd", 10.0f);
    world().log().write("Error loading Ad Unit ", unit, ": ", nt::name_of(error), " - ", message);
}

void RewardedAdsButton::on_show_failed(std::string_view unit, nt::AdShowError error, std::string_view message) {
    invoke("LoadAd", 10.0f);
    world().log().write("Error showing Ad Unit ", unit, ": ", nt::name_of(error), " - ", message);
}

} // namespace game
