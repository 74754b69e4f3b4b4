#pragma once
// The quality row of the options: a slider over the engine's quality levels that starts at
// the level in force, and a label naming it. Moving it sets the level for the running game
// and stores "SetQualityLevel" like the armoury's quality slider.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

class QualitySetting : public nt::Component {
    NT_COMPONENT(QualitySetting)
public:
    nt::CompRef<nt::Slider> slider;
    nt::CompRef<nt::Label> label;

    void on_create() override;
    void OnQualityChange(float value);

private:
    void show_level();
};

} // namespace game
