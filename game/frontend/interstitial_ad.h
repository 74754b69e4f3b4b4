#pragma once
// A full-screen advertisement each time a play scene loads, at most once a minute, and only
// when the player allowed advertisements. Sits on the advertising starter's surviving object.
#include <string>

#include "engine/core/component.h"
#include "engine/services/ad_service.h"

namespace game {

class InterstitialAd : public nt::Component, public nt::AdLoadListener, public nt::AdShowListener {
    NT_COMPONENT(InterstitialAd)
public:
    std::string _androidAdUnitId = "video";
    std::string _iOsAdUnitId = "video";
    bool load = false;      // cleared whenever a load or show ends
    bool reklamaa = false;  // an interstitial was shown less than 60 s ago

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    void LoadAd();
    void ShowAd();
    void reklamaOn() { reklamaa = false; }
    void OnSceneLoaded(const std::string& scene, bool additive);

    void on_ad_loaded(std::string_view unit) override;
    void on_ad_load_failed(std::string_view unit, nt::AdLoadError error, std::string_view message) override;
    void on_show_failed(std::string_view unit, nt::AdShowError error, std::string_view message) override;
    void on_show_start(std::string_view) override {}
    void on_show_click(std::string_view) override {}
    void on_show_complete(std::string_view unit, nt::AdCompletion completion) override;

private:
    void listen(bool on);
    std::string _adUnitId;
    int listener_ = 0;
};

} // namespace game
