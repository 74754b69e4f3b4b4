/*
 * Finds on-screen controls by name to show, hide or adjust them, and makes whole sets of them from
 * JSON. Loading runs in two stages: parse_control_layout checks the JSON and turns it into a tree
 * of ControlSpec, and build_controls then makes one object per spec, with nested specs as child
 * objects. Errors can thus come up only in the first stage, before the world is touched.
 */
#include "engine/input/virtual_controls.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/json_reader.h"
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
    // The InputSystem keeps the controls that TouchControl::on_create added to it, so with it
    // there is no walk over the world's objects.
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
    // One shown control is enough: several may answer to the name, and hidden ones do not turn the
    // result back to false.
    each_control(world, name, [&](TouchControl& t) { shown = shown || t.shown(); });
    return shown;
}

void set_swipe_in(World& world, std::string_view pad, bool on) {
    each_control(world, pad, [&](TouchControl& t) {
        // Other kinds of control may answer to the same name; they are left as they are.
        if (auto* p = dynamic_cast<TouchPad*>(&t)) p->set_swipe_in(on);
    });
}

namespace {

// Bounds the recursion of the reader. Top-level controls have depth 0, so a control at depth 8 is
// still read but may not have a "children" list itself.
constexpr int kMaxDepth = 8;

struct LayoutReader : JsonReader {
    bool control(const nlohmann::json& j, ControlSpec& out, int depth) {
        if (!j.is_object()) return fail("a control must be an object");
        // The keys a control may have. A new key has to be added here as well as read below.
        if (!only(j, {"name", "kind", "anchor", "anchor_min", "anchor_max", "at", "size", "control", "icon",
                      "icon_rotation", "label", "accent", "shown", "round", "children"}) ||
            !text(j, "name", out.name))
            return false;
        if (out.name.empty()) return fail("a control needs a name");
        std::string kind = "button";
        if (!text(j, "kind", kind)) return false;
        if (kind == "group") out.kind = ControlSpec::Kind::Group;
        else if (kind == "pad") out.kind = ControlSpec::Kind::Pad;
        else if (kind == "joystick") out.kind = ControlSpec::Kind::Joystick;
        else if (kind == "button") out.kind = ControlSpec::Kind::Button;
        else return fail("unknown kind \"" + kind + "\" (group, pad, joystick or button)");
        // "anchor" sets both corners at once, so together with either of the two it would be
        // ambiguous.
        if (j.contains("anchor") && (j.contains("anchor_min") || j.contains("anchor_max")))
            return fail("has both \"anchor\" and \"anchor_min\"/\"anchor_max\"");
        Vec2 anchor(0.5f);
        if (!vec2(j, "anchor", anchor)) return false;
        // Both corners start from the single anchor, or from the centre without one. A control
        // that gives only "anchor_min" therefore keeps its "anchor_max" at 0.5, 0.5.
        out.anchor_min = out.anchor_max = anchor;
        if (!vec2(j, "anchor_min", out.anchor_min) || !vec2(j, "anchor_max", out.anchor_max) ||
            !vec2(j, "at", out.at) || !vec2(j, "size", out.size, true) || !text(j, "control", out.control) ||
            !text(j, "icon", out.icon) || !number(j, "icon_rotation", out.icon_rotation) ||
            !text(j, "label", out.label) || !color(j, "accent", out.accent) || !flag(j, "shown", out.shown) ||
            !flag(j, "round", out.round))
            return false;
        auto children = j.find("children");
        if (children == j.end()) return true;
        if (!children->is_array()) return fail("\"children\" must be a list");
        if (depth >= kMaxDepth) return fail("controls nest deeper than " + std::to_string(kMaxDepth));
        // `where` is the path that error messages name. It grows by ".children[i]" for each child
        // and is put back after the loop, so that siblings of this control do not inherit it.
        const std::string here = where;
        for (std::size_t i = 0; i < children->size(); ++i) {
            where = here + ".children[" + std::to_string(i) + "]";
            ControlSpec child;
            if (!control((*children)[i], child, depth + 1)) return false;
            out.children.push_back(std::move(child));
        }
        where = here;
        return true;
    }
};

void place(Object& o, const ControlSpec& spec) {
    auto& r = o.add<WidgetRect>();
    r.anchor_min = spec.anchor_min;
    r.anchor_max = spec.anchor_max;
    r.position = spec.at;
    r.size = spec.size;
}

void dress(TouchControl& c, const ControlSpec& spec) {
    // An empty name keeps what the control already has: the default from the constructor for a pad
    // or joystick, the object's name for a button.
    if (!spec.control.empty()) c.control = spec.control;
    c.icon = spec.icon;
    c.icon_rotation = spec.icon_rotation;
    c.label = spec.label;
    c.accent = spec.accent;
    c.visible = spec.shown;
}

void build(World& world, const ControlSpec& spec, Transform& parent) {
    Object& o = world.create_object(spec.name, &parent);
    place(o, spec);
    switch (spec.kind) {
    // A group gets only its rectangle, which its children are placed in.
    case ControlSpec::Kind::Group: break;
    case ControlSpec::Kind::Pad: dress(o.add<TouchPad>(), spec); break;
    case ControlSpec::Kind::Joystick: dress(o.add<TouchJoystick>(), spec); break;
    case ControlSpec::Kind::Button: {
        auto& b = o.add<TouchButton>();
        // Set before dress, which replaces it when the spec names a control.
        b.control = spec.name;
        b.round = spec.round;
        dress(b, spec);
        break;
    }
    }
    for (const ControlSpec& child : spec.children) build(world, child, o.transform());
}

} // namespace

bool parse_control_layout(const nlohmann::json& j, ControlLayout& out, std::string& error) {
    LayoutReader r;
    if (!j.is_object()) {
        error = "a control layout must be an object";
        return false;
    }
    // Filled on the side and moved to `out` only at the end, so a failure halfway leaves the
    // caller's layout as it was.
    ControlLayout layout;
    float sort_order = 0;
    if (!r.text(j, "name", layout.name) || !r.vec2(j, "reference_resolution", layout.reference_resolution) ||
        !r.number(j, "sort_order", sort_order)) {
        error = r.error;
        return false;
    }
    // Read as a float and cut towards zero, so 2.7 becomes 2.
    layout.sort_order = static_cast<int>(sort_order);
    // Leaving out the name or the resolution keeps the defaults and passes; an explicit empty name
    // or a 0 does not.
    if (layout.name.empty() || layout.reference_resolution.x <= 0 || layout.reference_resolution.y <= 0) {
        error = "a control layout needs a name and a reference resolution above 0";
        return false;
    }
    auto list = j.find("controls");
    if (list == j.end() || !list->is_array()) {
        error = "a control layout needs a list \"controls\"";
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        r.where = "controls[" + std::to_string(i) + "]";
        ControlSpec spec;
        if (!r.control((*list)[i], spec, 0)) {
            error = r.error;
            return false;
        }
        layout.controls.push_back(std::move(spec));
    }
    out = std::move(layout);
    return true;
}

bool load_control_layout(const std::string& path, ControlLayout& out, std::string& error) {
    nlohmann::json j;
    if (!read_json_file(path, j, error)) return false;
    if (!parse_control_layout(j, out, error)) {
        // Puts the file in front of the message, for example "path: controls[1]...". A failed read
        // returns the reader's own message unchanged.
        error = path + ": " + error;
        return false;
    }
    return true;
}

Object& build_controls(World& world, const ControlLayout& layout, Transform* parent) {
    // The whole tree is made inside one batch. Components are added first and get their fields
    // afterwards, while TouchControl::on_create reads the control name.
    world.begin_batch();
    Object& root = world.create_object(layout.name, parent);
    root.add<Canvas>().sort_order = layout.sort_order;
    auto& scaler = root.add<ScreenScaler>();
    scaler.reference_resolution = layout.reference_resolution;
    scaler.match = 1;
    // In list order: the first control lies under the rest.
    for (const ControlSpec& spec : layout.controls) build(world, spec, root.transform());
    world.end_batch();
    return root;
}

} // namespace nt
