#pragma once
// Small widget animations, in real time (they keep running while the game is paused):
// - Highlight: the widget swells and shrinks by `strength` once per `period`;
// - Flash: the widget blinks, fading to `strength` alpha and back once per `period`;
// - FlyTo: the widget flies from where it is to the `target` widget over `duration` seconds,
//   shrinking a little, then snaps back (and is deactivated with `hide_when_done`).
// Highlight and flash run for `duration` seconds, or until stopped when it is 0.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {

class WidgetRect;

class WidgetEffect : public Component {
    NT_COMPONENT(WidgetEffect)
public:
    enum class Kind { Highlight, Flash, FlyTo };
    Kind kind = Kind::Highlight;
    bool play_on_enable = true;
    float period = 0.8f;
    float strength = 0.15f;
    float duration = 0;
    ObjRef target;
    bool hide_when_done = false;

    bool playing = false; // working state

    void play();
    void stop();

    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

private:
    void apply(float t);
    void reset_rect();
    WidgetRect* rect() const;
    float elapsed_ = 0;
    Vec2 fly_from_{0.0f}, fly_to_{0.0f};
};

} // namespace nt
