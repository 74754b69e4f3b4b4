/*
 * Watches the engine's list of addresses that failed to open and shows the newest in a label for a
 * while. on_start counts the existing failures as seen; on_frame compares the list's length with
 * that count and, when it has grown, writes the message and restarts the countdown. Several
 * failures within one frame give one message, for the last of them.
 */
#include "game/frontend/store_link_notice.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"

namespace game {

NT_DESCRIBE(StoreLinkNotice, nt::Component) {
    NT_FIELD(label);
    NT_FIELD(seconds);
    b.state("seen", &StoreLinkNotice::seen_);
}

void StoreLinkNotice::on_start() {
    // Failures from before this screen are old news.
    if (auto* services = world().subsystem<nt::Services>()) seen_ = static_cast<int>(services->open_failures().size());
}

void StoreLinkNotice::on_frame() {
    nt::Label* l = label.get();
    auto* services = world().subsystem<nt::Services>();
    if (!l || !services) return;
    const auto& failures = services->open_failures();
    if (static_cast<int>(failures.size()) > seen_) {
        const auto& f = failures.back();
        // rfind with position 0 can match only at the very start, so this tests the address's
        // scheme.
        const bool store = f.address.rfind("market://", 0) == 0 || f.address.rfind("tizenstore://", 0) == 0;
        l->set_text(std::string(store ? "No app store on this computer opens " : "Nothing on this computer opens ") +
                    f.address);
        l->object().set_active(true);
        seen_ = static_cast<int>(failures.size());
        left_ = seconds;
    } else if (left_ > 0) {
        // Unscaled time lets the countdown run on while the game's time scale is 0. seconds must
        // be above 0, since only this branch hides the label.
        left_ -= world().clock().unscaled_delta;
        if (left_ <= 0) l->object().set_active(false);
    }
}

} // namespace game
