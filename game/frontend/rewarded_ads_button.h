#pragma once
// Shows a rewarded video on a button press and pays 100 gold (ShowAd(false)) or 100
// experience (ShowAd(true)) when it was watched to the end; one closed early pays nothing.
// The unit is loaded again 1 s after every show.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/services/ad_service.h"

namespace nt {
class AudioSource;
}

namespace game {

class RewardedAdsButton : public nt::Component, public nt::AdLoadListener, public nt::AdShowListener {
    NT_COMPONENT(RewardedAdsButton)
public:
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    bool Coins = true; // the pending reward is gold (true) or experience (false)

    void on_create() override;
    void on_start() override;

    void LoadAd();
    void ShowAd(bool set);
    void rew();

    void on_ad_loaded(std::string_view unit) override;
    void on_ad_load_failed(std::string_view unit, nt::AdLoadError error, std::string_view message) override;
    void on_show_failed(std::string_view unit, nt::AdShowError error, std::string_view message) override;
    void on_show_start(std::string_view) override {}
    void on_show_click(std::string_view) override {}
    void on_show_complete(std::string_view unit, nt::AdCompletion completion) override;

private:
    std::string _adUnitId;
    nt::CompRef<nt::AudioSource> audioSource;
};

} // namespace game
