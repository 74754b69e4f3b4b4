#pragma once
// The tutorial's pointing finger, drawn on a canvas: its tip sits at the centre of its
// rectangle and it plays the gesture its object's animator holds in the int "FingerAction"
// (0 rest, 1 drag up, 2 .. 3 and 6 .. 10 tap, 4 .. 5 drag along a slider, 11 drag sideways).
// Gestures run in real time, so they keep moving over a paused game.
#include "engine/core/math.h"
#include "engine/ui/widget.h"

namespace game {

class FingerPointer : public nt::Widget {
    NT_COMPONENT(FingerPointer)
public:
    nt::Color color{1.0f, 0.86f, 0.72f, 1.0f};
    nt::Color outline{0.1f, 0.08f, 0.06f, 1.0f};
    float size = 64;          // canvas units from fingertip to wrist
    float period = 1.2f;      // seconds of one gesture

    int gesture() const;
    // Where the fingertip is drawn, relative to its rest point (canvas units), and how far it
    // is pressed (0 .. 1), at `t` seconds into the gesture.
    static nt::Vec2 tip_offset(int gesture, float t, float period);
    static float press(int gesture, float t, float period);

    void paint(nt::Painter& painter) override;
};

} // namespace game
