#pragma once
// A marker shown over a scene object (a checkpoint, a countdown): a display style, a label,
// an optional timer text with its own font colour. Only data; the interface draws it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class WaypointMarker : public Component {
    NT_COMPONENT(WaypointMarker)
public:
    enum class Style { Off, Normal, Pulsing };

    // Scene fields.
    Style style = Style::Normal;
    std::string label;
    std::string icon;
    Color color{1, 1, 1, 1};
    Vec3 offset{0.0f, 2.0f, 0.0f};   // from the object's position
    bool show_timer = false;
    std::string timer_text;
    Color timer_color{1, 1, 1, 1};   // font colour of the timer text

    // Working state.
    bool removed = false;

    void set_style(Style s) { style = s; }
    // Shows the timer as minutes and seconds, rounded up ("2:00", "0:09"); below 0 it reads "0:00".
    void set_timer(float seconds);
    void set_timer_text(std::string text);
    void set_timer_color(const Color& c) { timer_color = c; }
    // Takes the marker away: hidden at once, the component removed at the end of the frame.
    void remove();

    Vec3 world_position() const;
    // Whether the interface should draw it now.
    bool visible() const;

    static std::string format_timer(float seconds);
};

class ComponentRegistry;
// Adds WaypointMarker to a registry for scene loading.
void register_services_components(ComponentRegistry& registry);

} // namespace nt
