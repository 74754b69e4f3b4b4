#pragma once
// Small widget worlds for the ui and input suites: a headless world with the input and widget
// passes, a finger script that plays pointer changes in the input phase, and a painter that
// records what would be drawn.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget_rect.h"
#include "tests/testkit/testkit.h"

namespace nt::uitest {

// Pointer changes applied at the start of the next frame, before the widget pass.
class FingerScript : public Subsystem {
public:
    void down(int id, Vec2 at) { todo_.push_back({0, id, at}); }
    void move(int id, Vec2 at) { todo_.push_back({1, id, at}); }
    void up(int id, Vec2 at) { todo_.push_back({2, id, at}); }

    void poll_input(World& world) override {
        auto& list = world.input().pointers();
        for (const Step& s : todo_) {
            Pointer* p = nullptr;
            for (Pointer& q : list)
                if (q.id == s.id) p = &q;
            if (!p) {
                list.push_back(Pointer{s.id});
                p = &list.back();
            }
            p->position = s.at;
            if (s.kind == 0) { p->start = s.at; p->down = true; p->pressed = true; }
            if (s.kind == 2) { p->down = false; p->released = true; }
            if (s.id == 0) world.input().set_mouse_position(s.at);
        }
        todo_.clear();
    }

private:
    struct Step { int kind; int id; Vec2 at; };
    std::vector<Step> todo_;
};

class RecordingPainter : public Painter {
public:
    int shapes = 0;
    std::vector<std::string> texts;
    void fill_rect(Vec2, Vec2, Color, float) override { ++shapes; }
    void stroke_rect(Vec2, Vec2, Color, float, float) override { ++shapes; }
    void fill_circle(Vec2, float, Color) override { ++shapes; }
    void stroke_circle(Vec2, float, Color, float) override { ++shapes; }
    void fill_convex(const Vec2*, int, Color) override { ++shapes; }
    void stroke_path(const Vec2*, int, Color, float, bool) override { ++shapes; }
    void text(Vec2, std::string_view t, float, Color, bool) override { texts.emplace_back(t); }
    float measure_text(std::string_view t, float size, bool) override { return static_cast<float>(t.size()) * size * 0.5f; }
    void push_clip(Vec2, Vec2) override {}
    void pop_clip() override {}
    std::string all_text() const {
        std::string s;
        for (const auto& t : texts) s += t;
        return s;
    }
};

// A headless world of 1280 x 720 with a canvas at scale 1 (canvas y = 720 - screen y).
struct UiWorld {
    World world{testkit::quiet_config()};
    InputSystem& input = world.add_subsystem<InputSystem>(world);
    FingerScript& fingers = world.add_subsystem<FingerScript>();
    UiSystem& ui = world.add_subsystem<UiSystem>(world);
    Object& canvas;

    UiWorld() : canvas(make_canvas()) {}

    Object& make_canvas() {
        Object& c = world.create_object("Canvas");
        c.add<Canvas>();
        return c;
    }
    // An object under `parent` (the canvas by default) pinned at a canvas point.
    Object& widget(const std::string& name, Vec2 center, Vec2 size, Object* parent = nullptr) {
        Object& o = world.create_object(name, &(parent ? *parent : canvas).transform());
        auto& r = o.add<WidgetRect>();
        r.pin(Vec2(0.0f), center, size);
        if (parent) r.anchor_min = r.anchor_max = Vec2(0.5f);
        return o;
    }
    static Vec2 screen(Vec2 canvas_point) { return {canvas_point.x, 720 - canvas_point.y}; }
    void frame() { world.step(1.0f / 60.0f); }
    void tap(Vec2 canvas_point, int id = 0) {
        fingers.down(id, screen(canvas_point));
        frame();
        fingers.up(id, screen(canvas_point));
        frame();
    }
};

} // namespace nt::uitest
