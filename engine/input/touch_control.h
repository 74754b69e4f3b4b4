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
    std::string control;          // the control name ("Jump", "FreeLookTouchPad", ...)
    bool visible = true;          // scene field "shown"
    std::string label;            // short text, drawn when there is no icon
    std::string icon = "None";    // a shape of the widget pass's set (engine/ui/shapes.h); "None" or empty: none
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

    bool has_icon() const { return !icon.empty() && icon != "None"; }

protected:
    // Draws the icon, or else the label, centred in a box.
    void paint_face(Painter& painter, Vec2 center, float half, Color color);
    // Draws the icon into a box; an unknown icon is logged once.
    void paint_icon(Painter& painter, Vec2 min, Vec2 max, const ShapeStyle& style);
    // While a keyboard or gamepad was used last, the control's key or pad button in a small tag
    // centred at `at`, `height` pixels tall.
    void paint_caption(Painter& painter, Vec2 at, float height, float alpha);

private:
    bool icon_reported_ = false;
};

} // namespace nt
