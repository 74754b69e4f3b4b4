#pragma once
// Registration of the widget components for scene loading, and the widget part of the state
// dump.
#include <nlohmann/json_fwd.hpp>

namespace nt {

class ComponentRegistry;
class World;

// Canvas, ScreenScaler, WidgetRect, FadeGroup, Label, Picture, Button, Slider, Toggle,
// ToggleGroup, WidgetEffect.
void register_ui_components(ComponentRegistry& registry);

// Writes out["widgets"]: one entry per object that carries a widget, in creation order, with
// its path, widget kinds, "visible", and the label text, slider value or toggle state it has.
void dump_widgets(World& world, nlohmann::json& out);

} // namespace nt
