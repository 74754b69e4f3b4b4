#pragma once
// The base of the on-screen controls of the virtual-controls package: a widget that writes
// named controls of the input state (source Screen). A hidden control is neither drawn nor hit
// and takes no new press from any device; a press it had when it was hidden lasts until the
// finger (or key) lets go.
#include <string>

#include "engine/core/name.h"
#include "engine/ui/shapes.h"
#include "engine/ui/widget.h"

namespace nt {

class TouchControl : public Widget {
    NT_COMPONENT(TouchControl)
public:
    enum class Icon {
        None, Rect, RoundedRect, Circle, Ring, Star, Lock, Arrow, Check, Cross, Pause,
        Sword, Bow, Shuriken, Fist, Kick, Jump, Climb, Hand, Next, Look,
    };

    std::string control;          // the control name ("Jump", "FreeLookTouchPad", ...)
    bool visible = true;          // scene field "shown"
    std::string label;            // short text, drawn when there is no icon
    Icon icon = Icon::None;
    float icon_rotation = 0;      // degrees
    Color accent{1, 1, 1, 1};     // ring and icon colour

    NameId id() const { return hash_name(control); }
    // Whether this control answers to a name (its control name, or an axis it drives).
    virtual bool answers_to(NameId name) const { return name == id(); }
    void set_visible(bool on) { visible = on; }
    bool shown() const override { return visible; }
    // Held by a finger now.
    virtual bool touched() const { return false; }

    void on_create() override;

protected:
    // Draws the icon, or else the label, centred in a box.
    void paint_face(Painter& painter, Vec2 center, float half, Color color) const;
};

std::string_view icon_name(TouchControl::Icon icon);

} // namespace nt
