/*
 * Registers the UI component types and writes the state of the live widgets to JSON for
 * inspection. The dump walks the world's objects, gathers the widgets of each into one entry and
 * adds the fields specific to their kinds.
 */
#include "engine/ui/ui_components.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/screen_scaler.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/widget_effect.h"
#include "engine/ui/widget_rect.h"
#include "engine/ui/widget_shake.h"

namespace nt {

void register_ui_components(ComponentRegistry& r) {
    r.add<Canvas>();
    r.add<ScreenScaler>();
    r.add<WidgetRect>();
    r.add<FadeGroup>();
    r.add<Label>();
    r.add<Picture>();
    r.add<Button>();
    r.add<Slider>();
    r.add<Toggle>();
    r.add<ToggleGroup>();
    r.add<WidgetEffect>();
    r.add<WidgetShake>();
}

void dump_widgets(World& world, nlohmann::json& out) {
    nlohmann::json list = nlohmann::json::array();
    for (Object* o : world.objects()) {
        if (!o->alive()) continue;
        nlohmann::json entry;
        nlohmann::json kinds = nlohmann::json::array();
        for (const auto& c : o->components()) {
            if (c->destroyed()) continue;
            auto* w = dynamic_cast<Widget*>(c.get());
            // Components that are not widgets add nothing; disabled widgets are still listed, as
            // only destroyed ones are skipped.
            if (!w) continue;
            kinds.push_back(c->class_info().name);
            // These keys belong to the object, not to a single widget: with two labels on one
            // object, "kinds" names both but "text" keeps the later one's.
            if (auto* l = dynamic_cast<Label*>(w)) entry["text"] = l->text;
            if (auto* s = dynamic_cast<Slider*>(w)) entry["value"] = s->value;
            if (auto* t = dynamic_cast<Toggle*>(w)) entry["is_on"] = t->is_on;
            if (auto* b = dynamic_cast<Button*>(w)) entry["interactable"] = b->interactable;
        }
        // Objects without a live widget get no entry.
        if (kinds.empty()) continue;
        entry["path"] = o->path();
        entry["kinds"] = std::move(kinds);
        entry["visible"] = widget_visible(*o);
        list.push_back(std::move(entry));
    }
    out["widgets"] = std::move(list);
}

} // namespace nt
