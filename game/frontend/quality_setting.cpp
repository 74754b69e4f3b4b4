/*
 * Keeps the slider, the engine's level, the saved setting and the label in step: on_create reads
 * the level into the slider, and a move goes to the engine first, then to the store, then to the
 * label.
 */
#include "game/frontend/quality_setting.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(QualitySetting, nt::Component) {
    NT_FIELD(slider);
    NT_FIELD(label);
    b.method("OnQualityChange", &QualitySetting::OnQualityChange);
}

void QualitySetting::on_create() {
    auto* services = world().subsystem<nt::Services>();
    if (nt::Slider* s = slider.get(); s && services) s->set_value_silently(static_cast<float>(services->quality().current()));
    show_level();
}

void QualitySetting::OnQualityChange(float value) {
    // Truncates toward zero, so a slider value of 2.9 selects level 2.
    const int level = static_cast<int>(std::trunc(value));
    if (auto* services = world().subsystem<nt::Services>()) services->set_quality_level(level);
    world().store().set_int(keys::SetQualityLevel, level);
    show_level();
}

void QualitySetting::show_level() {
    auto* services = world().subsystem<nt::Services>();
    // Levels 0 to 3 have a terrain profile, which QualityScript applies at creation, hence the
    // suffix for them.
    if (nt::Label* l = label.get(); l && services)
        l->set_text(services->quality().current_name() + (services->quality().current() > 3 ? "" : " (applies from the next mission)"));
}

} // namespace game
