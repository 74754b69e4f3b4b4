/*
 * Starts advertising once per run and keeps the player's consent in the world's store. on_create
 * settles which copy survives, shows the prompt if needed and calls InitializeAds, which passes
 * `this` to the service as the listener. The outcome comes back through the two on_initialization
 * methods, and success loads the first interstitial. Consent can be answered later without
 * initialising again.
 */
#include "game/frontend/ads_initializer.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"
#include "game/frontend/interstitial_ad.h"

namespace game {

namespace {
constexpr std::string_view kConsentKey = "adsConsent";

nt::Object& root_of(nt::Object& o) {
    nt::Object* r = &o;
    while (r->transform().parent()) r = &r->transform().parent()->object();
    return *r;
}
} // namespace

NT_DESCRIBE(AdsInitializer, nt::Component) {
    NT_FIELD(_androidGameId);
    NT_FIELD(_iOSGameId);
    NT_FIELD(_testMode);
    NT_FIELD(consentPrompt);
    b.state("_gameId", &AdsInitializer::_gameId);
    b.state("initialised", &AdsInitializer::initialised_);
    b.method("InitializeAds", &AdsInitializer::InitializeAds);
    b.method("Consent", &AdsInitializer::Consent);
}

bool AdsInitializer::consent_given(nt::World& world) { return world.store().get_int(kConsentKey) == 1; }
// The key has three states: absent means not asked yet, 0 refused and 1 agreed. A refusal
// therefore also keeps the prompt from returning.
bool AdsInitializer::consent_asked(nt::World& world) { return world.store().has(kConsentKey); }

void AdsInitializer::on_create() {
    // One per run: the world's first copy is the instance.
    for (AdsInitializer* other : world().find_all_components<AdsInitializer>(true))
        if (other != this && !other->destroyed()) {
            // A later copy removes its whole hierarchy and returns before it can initialise the
            // service a second time.
            world().destroy(root_of(object()));
            return;
        }
    // The root is kept, not just this object, because a child would go with its parent.
    root_of(object()).keep_across_scenes();
    if (nt::Object* prompt = consentPrompt.get()) prompt->set_active(!consent_asked(world()));
    InitializeAds();
}

void AdsInitializer::InitializeAds() {
    auto* services = world().subsystem<nt::Services>();
    if (!services) {
        world().log().write("AdsInitializer: no services, advertising is off");
        return;
    }
    nt::AdService& ads = services->ads();
    // Set before initialise so that the service starts with the stored answer; a player not asked
    // yet counts as "false".
    ads.set_metadata("gdpr", "consent", consent_given(world()) ? "true" : "false");
    // A desktop game: the Android identifier serves every platform but the iPhone.
    _gameId = _androidGameId;
    ads.initialise(_gameId, _testMode, this);
}

void AdsInitializer::Consent(bool yes) {
    world().store().set_int(kConsentKey, yes ? 1 : 0);
    // Passes the new answer on at once; without services it is still stored, and the next
    // InitializeAds reads it.
    if (auto* services = world().subsystem<nt::Services>())
        services->ads().set_metadata("gdpr", "consent", yes ? "true" : "false");
    if (nt::Object* prompt = consentPrompt.get()) prompt->set_active(false);
}

void AdsInitializer::on_initialization_complete() {
    world().log().info("Advertising initialised.");
    initialised_ = true;
    // The load waits for this callback because the service has to be initialised first; after a
    // failure no load is started here.
    if (auto* ad = object().get<InterstitialAd>()) ad->LoadAd();
}

void AdsInitializer::on_initialization_failed(nt::AdInitError error, std::string_view message) {
    world().log().write("Advertising could not be initialised: ", nt::name_of(error), " - ", message);
}

} // namespace game
