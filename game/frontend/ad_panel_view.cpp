/*
 * Mirrors the advertising service's panel state into the UI by polling it every frame. `showing_`
 * holds the last visibility seen, so the texts are chosen once per showing while the countdown and
 * close button are refreshed throughout. Close and Click only forward to the service; the panel
 * disappears when a later poll finds it no longer visible.
 */
#include "game/frontend/ad_panel_view.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"

namespace game {

NT_DESCRIBE(AdPanelView, nt::Component) {
    NT_FIELD(panel);
    NT_FIELD(headline);
    NT_FIELD(body);
    NT_FIELD(countdown);
    NT_FIELD(closeButton);
    NT_FIELD(headlines);
    NT_FIELD(bodies);
    NT_FIELD(rewardedHeadline);
    NT_FIELD(rewardedBody);
    b.state("showing", &AdPanelView::showing_);
    b.method("Close", &AdPanelView::Close);
    b.method("Click", &AdPanelView::Click);
}

void AdPanelView::on_frame() {
    auto* services = world().subsystem<nt::Services>();
    if (!services) return;
    const nt::AdPanel& p = services->ads().panel();
    if (p.visible && !showing_) {
        std::string h, t;
        if (p.kind == nt::AdKind::Rewarded) {
            h = rewardedHeadline;
            t = rewardedBody;
        } else if (!headlines.empty()) {
            // The modulo keeps the index valid even if the list has become shorter. With three
            // headlines and next_ = 2, the third is shown and next_ returns to 0. Rewarded panels
            // leave the turn untouched.
            const auto i = static_cast<std::size_t>(next_) % headlines.size();
            h = headlines[i];
            // A headline without a matching body gets an empty line.
            t = i < bodies.size() ? bodies[i] : std::string();
            next_ = static_cast<int>((i + 1) % headlines.size());
        }
        if (nt::Label* l = headline.get()) l->set_text(h);
        if (nt::Label* l = body.get()) l->set_text(t);
    }
    showing_ = p.visible;
    if (panel) panel->set_active(p.visible);
    if (!p.visible) return;
    // Rounded up, so 2.1 seconds left reads 3, and 0 appears only when the time is up.
    const int left = static_cast<int>(std::ceil(std::max(p.remaining, 0.0f)));
    if (nt::Label* l = countdown.get()) {
        std::string text = p.kind == nt::AdKind::Rewarded ? "Reward in " + std::to_string(left) + " s"
                                                          : "Closes in " + std::to_string(left) + " s";
        if (p.test_mode) text += "  (test)";
        l->set_text(text);
    }
    if (closeButton) closeButton->set_active(p.can_skip);
}

void AdPanelView::Close() {
    if (auto* services = world().subsystem<nt::Services>()) services->ads().skip();
}

void AdPanelView::Click() {
    if (auto* services = world().subsystem<nt::Services>()) services->ads().click();
}

} // namespace game
