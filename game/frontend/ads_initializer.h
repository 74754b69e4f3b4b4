#pragma once
// Starts the advertising service once per run. The first copy keeps its root object across
// scene changes; a copy in a later scene removes its own root. The first time, the player is
// asked whether advertisements may be shown ("adsConsent": 1 yes, 0 no); the answer is handed
// to the service and full-screen advertisements are shown only after a yes. Rewarded videos,
// which the player asks for, stay available either way.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/services/ad_service.h"

namespace game {

class AdsInitializer : public nt::Component, public nt::AdInitListener {
    NT_COMPONENT(AdsInitializer)
public:
    std::string _androidGameId;
    std::string _iOSGameId;
    bool _testMode = true;
    nt::ObjRef consentPrompt;   // shown while the player has not answered

    void on_create() override;
    void InitializeAds();
    // The consent prompt's buttons.
    void Consent(bool yes);

    void on_initialization_complete() override;
    void on_initialization_failed(nt::AdInitError error, std::string_view message) override;

    // True once the player allowed advertisements.
    static bool consent_given(nt::World& world);
    static bool consent_asked(nt::World& world);

private:
    std::string _gameId;
    bool initialised_ = false;
};

} // namespace game
