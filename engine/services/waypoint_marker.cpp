/*
 * Describes the marker's fields for the component registry, formats its timer and works out where
 * and whether it is drawn. set_timer() and set_timer_text() both switch the timer on and write the
 * same text, so the later call wins. remove() sets a flag that visible() tests, which hides the
 * marker before the component is destroyed.
 */
#include "engine/services/waypoint_marker.h"

#include <cmath>
#include <cstdio>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"

namespace nt {

NT_DESCRIBE(WaypointMarker, Component) {
    NT_ENUM(style, {"Off", "Normal", "Pulsing"});
    NT_FIELD(label);
    NT_FIELD(icon);
    NT_FIELD(color);
    NT_FIELD(offset);
    NT_FIELD(show_timer);
    NT_FIELD(timer_text);
    NT_FIELD(timer_color);
    NT_STATE(removed);
    b.method("remove", &WaypointMarker::remove);
}

std::string WaypointMarker::format_timer(float seconds) {
    long total = 0;
    // The small offset absorbs float noise: 9.00005 reads "0:09", not "0:10", while 8.2 still
    // rounds up to "0:09". Negative, NaN and infinite input leave 0.
    if (seconds > 0 && std::isfinite(seconds)) total = static_cast<long>(std::ceil(seconds - 1e-4f));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

void WaypointMarker::set_timer(float seconds) {
    show_timer = true;
    timer_text = format_timer(seconds);
}

void WaypointMarker::set_timer_text(std::string text) {
    show_timer = true;
    timer_text = std::move(text);
}

void WaypointMarker::remove() {
    // A second call stops here, so destruction is requested once.
    if (removed) return;
    removed = true;
    style = Style::Off;
    world().destroy(*this);
}

Vec3 WaypointMarker::world_position() const { return transform().position() + offset; }

bool WaypointMarker::visible() const { return !removed && style != Style::Off && active_and_enabled(); }

void register_services_components(ComponentRegistry& registry) { registry.add<WaypointMarker>(); }

} // namespace nt
