#include "engine/input/virtual_controls.h"

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_button.h"
#include "engine/input/touch_joystick.h"
#include "engine/input/touch_pad.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen_scaler.h"
#include "engine/ui/widget_rect.h"

namespace nt {

namespace {

// Every control answering to the name; without the input subsystem, found by a scan.
template <class F>
void each_control(World& world, std::string_view name, F&& f) {
    if (name.empty()) return;
    const NameId id = hash_name(name);
    if (auto* input = world.subsystem<InputSystem>()) {
        input->for_each_control(id, f);
        return;
    }
    for (Object* o : world.objects())
        if (o->alive())
            for (TouchControl* t : o->get_all<TouchControl>())
                if (t->answers_to(id)) f(*t);
}

} // namespace

void set_control_visible(World& world, std::string_view name, bool shown) {
    each_control(world, name, [&](TouchControl& t) { t.set_visible(shown); });
}

bool control_visible(World& world, std::string_view name) {
    bool shown = false;
    each_control(world, name, [&](TouchControl& t) { shown = shown || t.shown(); });
    return shown;
}

void set_swipe_in(World& world, std::string_view pad, bool on) {
    each_control(world, pad, [&](TouchControl& t) {
        if (auto* p = dynamic_cast<TouchPad*>(&t)) p->set_swipe_in(on);
    });
}

namespace {

struct ButtonSpec {
    const char* control;
    const char* icon;
    const char* label;
    Vec2 at;      // from the bottom right corner
    float size;
    Color accent;
    bool shown;
};

} // namespace

Object& create_phone_controls(World& world, Transform* parent) {
    world.begin_batch();
    Object& root = world.create_object("VirtualControls", parent);
    root.add<Canvas>().sort_order = -10; // under the game's own screens
    auto& scaler = root.add<ScreenScaler>();
    scaler.reference_resolution = Vec2(960, 540);
    scaler.match = 1;

    auto place = [&](Object& o, Vec2 anchor, Vec2 at, Vec2 size) {
        o.add<WidgetRect>().pin(anchor, at, size);
    };

    // The look pad first: everything else sits on top of it.
    Object& pad = world.create_object("FreeLookTouchPad", &root.transform());
    auto& pr = pad.add<WidgetRect>();
    pr.anchor_min = Vec2(0.35f, 0.0f);
    pr.anchor_max = Vec2(1.0f, 1.0f);
    pr.position = Vec2(0.0f, -30.0f);
    pr.size = Vec2(-20.0f, -80.0f);
    pad.add<TouchPad>();

    // Movement ring: joystick in the middle, arrows on its edge.
    const Vec2 ring_at(150, 145);
    Object& ring = world.create_object("MovementRing", &root.transform());
    place(ring, Vec2(0.0f), ring_at, Vec2(250));
    Object& stick = world.create_object("Joystick", &ring.transform());
    place(stick, Vec2(0.5f), Vec2(0.0f), Vec2(130));
    stick.add<TouchJoystick>();
    struct Edge { const char* name; Vec2 at; float rotation; };
    const Edge edges[] = {{"Up", {0, 97}, 90}, {"Down", {0, -97}, 270}, {"Left", {-97, 0}, 180}, {"Right", {97, 0}, 0}};
    for (const Edge& e : edges) {
        Object& o = world.create_object(e.name, &ring.transform());
        place(o, Vec2(0.5f), e.at, Vec2(56));
        auto& b = o.add<TouchButton>();
        b.control = e.name;
        b.round = false;
        b.icon = "Arrow";
        b.icon_rotation = e.rotation;
    }

    // Action buttons in an arc around the bottom right corner.
    const Color white{1, 1, 1, 1};
    const ButtonSpec buttons[] = {
        {"Attack", "Sword", "", {-105, 100}, 118, white, true},
        {"Kick", "Kick", "", {-245, 62}, 84, white, true},
        {"Jump", "Jump", "", {-80, 238}, 84, white, true},
        {"weaponShuriken", "Shuriken", "", {-222, 178}, 70, white, true},
        {"Weapon", "Sword", "", {-330, 50}, 62, Color{1, 0.85f, 0.45f, 1}, true},
        {"WeaponLuk", "Bow", "", {-330, 125}, 62, Color{1, 0.85f, 0.45f, 1}, true},
        {"Climb", "Climb", "", {-175, 292}, 70, white, true},
        {"PushButton", "Hand", "", {-62, 360}, 62, white, true},
        {"Next", "Next", "", {-80, 470}, 70, white, false},
        {"weaponShurikenTutorial", "Shuriken", "", {-222, 178}, 70, Color{0.6f, 0.9f, 1, 1}, false},
    };
    for (const ButtonSpec& s : buttons) {
        Object& o = world.create_object(s.control, &root.transform());
        place(o, Vec2(1, 0), s.at, Vec2(s.size));
        auto& b = o.add<TouchButton>();
        b.control = s.control;
        b.icon = s.icon;
        b.label = s.label;
        b.accent = s.accent;
        b.visible = s.shown;
    }
    world.end_batch();
    return root;
}

} // namespace nt
