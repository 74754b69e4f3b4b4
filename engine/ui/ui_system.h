#pragma once
// The widget pass as an engine subsystem. Each frame, in the input phase, it lays out every
// canvas, routes the pointers (mouse as pointer 0, touches after it) to the widgets under them,
// and taps the buttons that replay "click" lines name. In a windowed world it draws the widgets
// through the renderer's overlay hook, after the 3D view.
//
//   auto& render = world.add_subsystem<nt::RenderSystem>(world, config);
//   world.add_subsystem<nt::InputSystem>(world);   // devices first (engine/input)
//   // ... the replay feeder, if any ...
//   world.add_subsystem<nt::UiSystem>(world);      // then the widgets
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/ui/shapes.h"
#include "engine/ui/widget.h"

namespace nt {

class Canvas;
class Painter;
class RenderSystem;
class World;

class UiSystem : public Subsystem {
public:
    // Picks up the canvases that exist already and hooks into the renderer, if one was added
    // before it.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void poll_input(World& world) override;

    // Screen size in pixels that canvases fill. It follows the renderer's window when there is
    // one; otherwise it stays as set (1280 x 720 by default).
    void set_screen_size(Vec2 pixels) { screen_ = pixels; }
    Vec2 screen_size() const { return screen_; }

    // Lays every canvas out now (the input phase does this each frame).
    void lay_out();
    // Lays out and paints every shown widget, canvases by sort order, over the scene's waypoint
    // markers as the main camera sees them.
    void paint(Painter& painter);
    void paint_markers(Painter& painter);

    // Placed widgets in drawing order, as of the last pass. Valid until the end of the frame.
    const std::vector<Widget*>& widgets() const { return order_; }
    // The topmost widget that stops the pointer at a screen point; null if none.
    Widget* widget_at(Vec2 screen) const;
    // Whether the mouse, or any pointer that is down, is over a widget.
    bool pointer_over_widget() const;

    // Taps the active, interactable button or toggle on an object of that name, the topmost if
    // there are several. False (and a log line) if there is none.
    bool tap(std::string_view object_name);

    // Called by Canvas.
    void add_canvas(Canvas& canvas);

    // The shapes pictures and on-screen controls draw by name; the game adds its icons.
    ShapeSet& shapes() { return shapes_; }
    const ShapeSet& shapes() const { return shapes_; }

private:
    struct Xform {
        Vec2 scale{1.0f};
        Vec2 offset{0.0f};
        Vec2 apply(Vec2 p) const { return offset + scale * p; }
    };
    struct Capture {
        int pointer = 0;
        CompRef<Widget> widget;
    };
    struct Seen {
        int pointer = 0;
        Vec2 position{0.0f};
    };
    void visit(Object& o, const Rect& parent, const Xform& xf, float alpha, bool interactable, bool blocks,
               float scale, bool root);
    void route_pointers();
    void update_screen_size();
    void draw_overlay();
    Widget* handler_for(Widget& hit) const;

    World& world_;
    ShapeSet shapes_;
    Vec2 screen_{1280, 720};
    std::vector<CompRef<Canvas>> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<Widget*> order_;
    std::vector<CompRef<Widget>> placed_;
    std::vector<Capture> captures_;
    std::vector<Seen> seen_;
    std::vector<UiPointer> pointers_;
    RenderSystem* render_ = nullptr; // added before this pass, so it outlives it
    int overlay_id_ = 0;
};

// The world's widget pass, or null.
UiSystem* ui_of(World& world);
// "Is the pointer over a widget": false when the world has no widget pass.
bool pointer_over_widget(World& world);
// Draws the named shape of the world's widget pass (the plain shapes without one); false when
// there is no shape of that name.
bool draw_named_shape(World& world, Painter& painter, NameId name, Vec2 min, Vec2 max, const ShapeStyle& style);

} // namespace nt
