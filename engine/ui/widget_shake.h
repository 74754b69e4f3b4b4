#pragma once
// A short sideways shake of a widget (and its children), in real time: `play()` moves it back
// and forth `shakes` times over `duration` seconds, `amplitude` canvas units at first and less
// each swing, then leaves it where it was. It moves only the widget's effect offset, so it
// plays on top of a swelling WidgetEffect.
#include "engine/core/component.h"

namespace nt {

class WidgetRect;

class WidgetShake : public Component {
    NT_COMPONENT(WidgetShake)
public:
    float duration = 0.35f;
    float amplitude = 10;
    float shakes = 3;

    bool playing = false; // working state

    void play();
    void on_frame() override;
    void on_disable() override;

private:
    void settle();
    float elapsed_ = 0;
};

} // namespace nt
