/*
 * Lays out the widgets of all canvases, sends pointers and named taps to them, and paints them
 * with the waypoint markers. A layout pass walks each root canvas depth first and fills order_
 * from back to front, so painting runs forwards through it and hit tests run backwards. poll_input
 * lays out, routes pointers and then performs queued clicks; the renderer's overlay callback lays
 * out again and paints. Presses are captured: the widget that took one gets its drags and its
 * release wherever the pointer goes. Without a renderer, layout and input still work at the last
 * known screen size.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/services/waypoint_marker.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/imgui_painter.h"
#include "engine/ui/screen_scaler.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_rect.h"

namespace nt {

UiSystem::UiSystem(World& world) : world_(world) {
    // Picks up canvases that existed before this subsystem did.
    for (Object* o : world.objects())
        if (o->alive())
            for (Canvas* c : o->get_all<Canvas>()) add_canvas(*c);
    if (auto* render = world.subsystem<RenderSystem>()) {
        render_ = render;
        const ScreenSize s = render->window_size();
        if (s.width > 0 && s.height > 0) screen_ = Vec2(static_cast<float>(s.width), static_cast<float>(s.height));
        overlay_id_ = render->add_overlay([this](World&) { draw_overlay(); }, 0);
    }
}

// Subsystems go last-added first, so the renderer is still there.
UiSystem::~UiSystem() {
    // The overlay callback holds a pointer to this object, so it must not outlive it.
    if (render_ && overlay_id_) render_->remove_overlay(overlay_id_);
}

UiSystem* ui_of(World& world) { return world.subsystem<UiSystem>(); }

bool pointer_over_widget(World& world) {
    UiSystem* ui = ui_of(world);
    return ui && ui->pointer_over_widget();
}

bool draw_named_shape(World& world, Painter& painter, NameId name, Vec2 min, Vec2 max, const ShapeStyle& style) {
    // Lets the plain shapes be drawn in a world that has no UiSystem.
    static const ShapeSet plain; // read only
    const UiSystem* ui = ui_of(world);
    return draw_shape(painter, ui ? ui->shapes() : plain, name, min, max, style);
}

void UiSystem::add_canvas(Canvas& canvas) {
    for (const auto& c : canvases_)
        if (c.get() == &canvas) return;
    std::erase_if(canvases_, [](const CompRef<Canvas>& c) { return !c; });
    canvases_.push_back(CompRef<Canvas>(&canvas));
}

void UiSystem::update_screen_size() {
    if (render_) {
        const ScreenSize s = render_->window_size();
        // A window reporting zero size keeps the previous screen size.
        if (s.width > 0 && s.height > 0) screen_ = Vec2(static_cast<float>(s.width), static_cast<float>(s.height));
    }
}

void UiSystem::lay_out() {
    // Clears the flags of the last pass first, so a widget this pass does not reach counts as not
    // placed. The references are weak, as widgets may have been destroyed since.
    for (const auto& w : placed_)
        if (Widget* widget = w.get()) widget->placed_ = false;
    placed_.clear();
    order_.clear();

    roots_.clear();
    bool stale = false;
    for (const auto& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c) { stale = true; continue; }
        if (!c->active_and_enabled()) continue;
        // A canvas inside another one is laid out as part of it.
        Transform* parent = c->object().transform().parent();
        if (parent && parent->object().get_in_parents<Canvas>()) continue;
        roots_.push_back(c);
    }
    if (stale) std::erase_if(canvases_, [](const CompRef<Canvas>& c) { return !c; });
    // Lower sort_order comes first and so lies behind; canvases with equal order keep the order
    // they were added in.
    std::stable_sort(roots_.begin(), roots_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });

    for (Canvas* c : roots_) {
        const ScreenScaler* scaler = c->object().get<ScreenScaler>();
        float scale = scaler && scaler->enabled() ? scaler->scale_for(screen_) : 1.0f;
        // Written as a negation so that NaN is caught as well as zero and negative scales.
        if (!(scale > 0)) scale = 1;
        // The canvas is measured in its own units: at scale 2 a 1920 by 1080 screen is a 960 by
        // 540 canvas.
        const Rect canvas_rect{Vec2(0.0f), screen_ / scale};
        visit(c->object(), canvas_rect, Xform{}, 1.0f, true, true, scale, true);
    }
}

// Places one object, then its children with the state it worked out. An inactive object or a
// disabled nested canvas ends the walk for its whole subtree.
void UiSystem::visit(Object& o, const Rect& parent, const Xform& xf, float alpha, bool interactable, bool blocks,
                     float scale, bool root) {
    if (!o.active_in_hierarchy()) return;
    if (!root)
        if (Canvas* nested = o.get<Canvas>(); nested && !nested->enabled()) return;

    WidgetRect* wr = o.get<WidgetRect>();
    // The root canvas fills the screen whatever its rectangle says.
    const Rect local = wr && !root ? place_in_parent(parent, wr->anchoring()) : parent;

    Vec2 s(o.transform().local_scale().x, o.transform().local_scale().y);
    Vec2 shift(0.0f);
    Vec2 pivot = local.min + local.size() * 0.5f;
    if (wr) {
        s *= wr->effect_scale;
        shift = wr->effect_offset;
        pivot = local.min + local.size() * wr->pivot;
    }
    Xform node;
    node.scale = xf.scale * s;
    // Chosen so the pivot stays put while the rest scales around it: with an identity parent, no
    // shift, pivot 50 and s 0.5, the offset is 25, so 50 maps to 50 and 0 maps to 25.
    node.offset = xf.offset + xf.scale * (pivot + shift - s * pivot);
    const Vec2 a = node.apply(local.min), b = node.apply(local.max);
    // A negative scale swaps the corners, so they are sorted again.
    const Rect placed{glm::min(a, b), glm::max(a, b)};
    if (wr) wr->rect_ = placed;

    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<FadeGroup*>(c.get());
        if (!g || !g->active_and_enabled()) continue;
        // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. One that ignores its parents
        // starts afresh from its own values, for this object and those below.
        if (g->ignore_parent_groups) {
            alpha = g->alpha;
            interactable = g->interactable;
            blocks = g->blocks_pointer;
        } else {
            alpha *= g->alpha;
            interactable = interactable && g->interactable;
            blocks = blocks && g->blocks_pointer;
        }
    }
    if (wr) alpha *= wr->effect_alpha;

    // The button's tint colours the widgets on this same object; children start again from the
    // default.
    Color tint{};
    if (Button* button = o.get<Button>(); button && button->active_and_enabled()) {
        // The tint needs this pass's interactable state.
        button->layout_.interactable = interactable;
        tint = button->current_tint();
    }

    for (const auto& c : o.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w || !w->active_and_enabled()) continue;
        WidgetLayout& l = w->layout_;
        l.rect = placed;
        l.scale = scale;
        l.screen_height = screen_.y;
        l.alpha = alpha;
        l.tint = tint;
        l.interactable = interactable;
        l.group_blocks = blocks;
        w->placed_ = true;
        placed_.push_back(CompRef<Widget>(w));
        order_.push_back(w);
    }

    // Children lay out in the unscaled rectangle and inherit this node's scaling.
    const auto& children = o.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        visit(*children[i], local, node, alpha, interactable, blocks, scale, false);
}

// Searches from the end of order_, so the widget painted last, on top, wins.
Widget* UiSystem::widget_at(Vec2 screen) const {
    for (std::size_t i = order_.size(); i-- > 0;) {
        Widget* w = order_[i];
        if (w->blocks_pointer && w->layout_.group_blocks && w->shown() && w->hit(screen)) return w;
    }
    return nullptr;
}

bool UiSystem::pointer_over_widget() const {
    const InputState& in = world_.input();
    // The mouse counts even with no button held; other pointers count only while down. The answer
    // reflects the latest layout pass.
    if (widget_at(in.mouse_position())) return true;
    for (const Pointer& p : in.pointers())
        if (p.down && widget_at(p.position)) return true;
    return false;
}

// Lets a press on a plain widget, such as a label inside a button, reach the control around it.
// Widgets left out of this pass's layout are skipped.
Widget* UiSystem::handler_for(Widget& hit) const {
    // The press goes to the nearest widget that takes presses, on the hit object or above it.
    for (Object* o = &hit.object(); o;) {
        for (const auto& c : o->components()) {
            auto* w = dynamic_cast<Widget*>(c.get());
            if (w && w->placed() && w->handles_pointer()) return w;
        }
        Transform* parent = o->transform().parent();
        o = parent ? &parent->object() : nullptr;
    }
    return nullptr;
}

// Works in a fixed order: build this frame's pointers, cancel broken captures, deliver presses,
// drags and releases, then let the placed widgets see all pointers.
void UiSystem::route_pointers() {
    const std::vector<Pointer>& input = world_.input().pointers();
    pointers_.clear();
    for (const Pointer& p : input) {
        UiPointer u;
        u.id = p.id;
        u.position = p.position;
        u.previous = p.position;
        for (const Seen& s : seen_)
            if (s.pointer == p.id) { u.previous = s.position; break; }
        // A new press starts with no movement, even if the same id was last seen elsewhere.
        if (p.pressed) u.previous = p.position;
        u.down = p.down;
        u.pressed = p.pressed;
        u.released = p.released;
        pointers_.push_back(u);
    }

    // Captures whose pointer vanished, or whose widget left the layout, end without a release.
    for (std::size_t i = 0; i < captures_.size();) {
        Capture& cap = captures_[i];
        Widget* w = cap.widget.get();
        const UiPointer* up = nullptr;
        for (const UiPointer& u : pointers_)
            if (u.id == cap.pointer) { up = &u; break; }
        if (!w || !w->placed() || !up) {
            if (w) w->pointer_cancel(up ? *up : UiPointer{cap.pointer});
            captures_.erase(captures_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    for (UiPointer& u : pointers_) {
        std::ptrdiff_t cap = -1;
        for (std::size_t i = 0; i < captures_.size(); ++i)
            if (captures_[i].pointer == u.id) { cap = static_cast<std::ptrdiff_t>(i); break; }
        // Marks a capture made in this frame, so pointer_down is not followed by a drag at once. A
        // press and release within one frame still gets both its down and its up.
        bool fresh = false;
        if (u.pressed && cap < 0) {
            if (Widget* hit = widget_at(u.position))
                if (Widget* handler = handler_for(*hit)) {
                    captures_.push_back(Capture{u.id, CompRef<Widget>(handler)});
                    cap = static_cast<std::ptrdiff_t>(captures_.size() - 1);
                    u.captured = handler;
                    handler->pointer_down(u);
                    fresh = true;
                }
        }
        if (cap < 0) continue;
        Widget* w = captures_[static_cast<std::size_t>(cap)].widget.get();
        u.captured = w;
        // pointer_down may have destroyed the widget; the capture is then cleared by the next
        // frame's check.
        if (!w) continue;
        if (!fresh && u.position != u.previous) w->pointer_drag(u);
        if (u.released || !u.down) {
            // Hidden controls keep the press they had; the release is judged where it happens.
            const bool inside = w->hit(u.position);
            // Removed before the call, so the capture is already over when the release handler
            // runs.
            captures_.erase(captures_.begin() + cap);
            w->pointer_up(u, inside);
        }
    }

    // Kept for the next frame, where they become the previous positions; ids that are gone drop
    // out.
    seen_.clear();
    for (const UiPointer& u : pointers_) seen_.push_back(Seen{u.id, u.position});

    // Handlers above may deactivate widgets; only those still placed hear about the pointers.
    const std::size_t count = order_.size();
    // Both bounds are checked, so the loop stays in range should order_ shrink during a call.
    for (std::size_t i = 0; i < count && i < order_.size(); ++i)
        if (order_[i]->placed() && order_[i]->active_and_enabled()) order_[i]->after_pointers(pointers_);
}

// Acts on the topmost usable widget of that name, without a pointer or a hit test. A button that
// refuses taps counts as handled only if it has on_refused bindings; otherwise the search goes on
// to widgets further back. Returns false, with a log line, when nothing took the tap.
bool UiSystem::tap(std::string_view name) {
    for (std::size_t i = order_.size(); i-- > 0;) {
        Widget* w = order_[i];
        if (w->object().name() != name || !w->shown() || !w->active_and_enabled()) continue;
        if (auto* b = dynamic_cast<Button*>(w); b && b->accepts_taps()) {
            b->click();
            return true;
        }
        if (auto* b = dynamic_cast<Button*>(w); b && b->refuses_taps() && !b->on_refused.empty()) {
            b->refuse();
            return true;
        }
        if (auto* t = dynamic_cast<Toggle*>(w); t && t->accepts_taps()) {
            t->tap();
            return true;
        }
    }
    world_.log().write("click: no active button named ", name);
    return false;
}

// The layout must come before routing, since hit tests and captures rely on the placed widgets.
void UiSystem::poll_input(World& world) {
    update_screen_size();
    lay_out();
    route_pointers();
    auto& pending = world.input().pending_clicks();
    if (!pending.empty()) {
        // Taps may queue more (a binding that replays); those wait for the next frame.
        std::vector<std::string> names;
        names.swap(pending);
        for (const std::string& name : names) {
            lay_out(); // the previous tap may have switched panels
            tap(name);
        }
    }
}

// A marker is a ring with a dot, pulsing when its style asks; its timer above, its label below.
// One in front of the camera but off screen sits on the nearest edge; one behind is not drawn.
void UiSystem::paint_markers(Painter& painter) {
    const Camera* cam = Camera::main(world_);
    if (!cam) return;
    constexpr float kRadius = 14, kMargin = 24, kTimerSize = 22, kLabelSize = 16;
    const float t = static_cast<float>(world_.clock().time);
    for (WaypointMarker* m : world_.find_all_components<WaypointMarker>()) {
        if (!m->visible()) continue;
        const Vec3 p = cam->world_to_screen(m->world_position());
        if (p.z <= 0) continue;
        // On an 800 pixel wide screen, x 1000 becomes 776. The inner max keeps the upper bound
        // from falling below the lower one on screens under 48 pixels, which std::clamp does not
        // allow.
        const Vec2 at(std::clamp(p.x, kMargin, std::max(kMargin, screen_.x - kMargin)),
                      std::clamp(p.y, kMargin, std::max(kMargin, screen_.y - kMargin)));
        float r = kRadius;
        Color ring = m->color;
        if (m->style == WaypointMarker::Style::Pulsing) {
            // k swings between 0 and 1, taking the radius from 14 to 17.5 and the opacity from 60%
            // to 100% of the marker's own.
            const float k = 0.5f + 0.5f * std::sin(t * 6.0f);
            r *= 1.0f + 0.25f * k;
            ring.a *= 0.6f + 0.4f * k;
        }
        painter.fill_circle(at, r + 3, Color{0, 0, 0, 0.35f * ring.a});
        painter.stroke_circle(at, r, ring, 3);
        painter.fill_circle(at, r * 0.35f, ring);
        if (m->show_timer && !m->timer_text.empty()) {
            const float w = painter.measure_text(m->timer_text, kTimerSize, true);
            const Vec2 tp(at.x - w / 2, at.y - r - 8 - kTimerSize);
            painter.fill_rect(tp - Vec2(6, 2), tp + Vec2(w + 6, kTimerSize + 2), Color{0, 0, 0, 0.45f}, 4);
            painter.text(tp, m->timer_text, kTimerSize, m->timer_color, true);
        }
        if (!m->label.empty()) {
            const float w = painter.measure_text(m->label, kLabelSize, false);
            painter.text(Vec2(at.x - w / 2, at.y + r + 6), m->label, kLabelSize, m->color, false);
        }
    }
}

void UiSystem::paint(Painter& painter) {
    // Lays out again, because objects may have moved or changed since input was polled. Markers
    // are painted first, so widgets cover them.
    lay_out();
    paint_markers(painter);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Widget* w = order_[i];
        if (!w->shown() || w->layout_.alpha <= 0) continue;
        const WidgetLayout& l = w->layout_;
        const Vec2 lo = l.screen_min(), hi = l.screen_max();
        // Skips widgets wholly outside the screen; one that touches an edge is still painted.
        if (hi.x < 0 || hi.y < 0 || lo.x > screen_.x || lo.y > screen_.y) continue;
        w->paint(painter);
    }
}

void UiSystem::draw_overlay() {
    update_screen_size();
    ImGuiPainter painter;
    if (!painter.ready()) return;
    paint(painter);
}

} // namespace nt
