#pragma once
// Shows a slider's value as a percentage label: the value times `multipleCoof`, rounded to
// the nearest whole number (halves to the even one), then " %".
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

class ProcentaSlider : public nt::Component {
    NT_COMPONENT(ProcentaSlider)
public:
    nt::CompRef<nt::Label> textComponent;
    int multipleCoof = 100;

    void SetSliderValue(float sliderValue);
};

} // namespace game
