#pragma once
// Draws the advertising service's full-screen panel with the studio's own content: a
// headline and a line of text per showing (this game's worlds, the armoury's best items),
// the countdown, and a close button once the panel may be closed. A rewarded panel says what
// it pays and may be closed at any time, paying nothing then.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

class AdPanelView : public nt::Component {
    NT_COMPONENT(AdPanelView)
public:
    nt::ObjRef panel;                    // shown while an advertisement is up
    nt::CompRef<nt::Label> headline;
    nt::CompRef<nt::Label> body;
    nt::CompRef<nt::Label> countdown;
    nt::ObjRef closeButton;
    std::vector<std::string> headlines;  // one showing each, in turn
    std::vector<std::string> bodies;     // parallel to headlines
    std::string rewardedHeadline = "WATCH TO THE END";
    std::string rewardedBody = "Stay to the end of the countdown for your reward.";

    void on_frame() override;
    void Close();   // the close button
    void Click();   // a tap on the panel

private:
    bool showing_ = false;
    int next_ = 0;  // the next headline
};

} // namespace game
