#include "game/frontend/procenta_slider.h"

#include <cmath>

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(ProcentaSlider, nt::Component) {
    NT_FIELD(textComponent);
    NT_FIELD(multipleCoof);
    b.method("SetSliderValue", &ProcentaSlider::SetSliderValue);
}

void ProcentaSlider::SetSliderValue(float sliderValue) {
    // The product in float, as the slider holds it; nearbyint rounds halves to even.
    const float x = static_cast<float>(multipleCoof) * sliderValue;
    if (!std::isfinite(x)) return;
    const double r = std::nearbyint(static_cast<double>(x));
    if (nt::Label* label = textComponent.get())
        label->set_text(std::to_string(static_cast<long long>(r)) + " %");
}

} // namespace game
