/*
 * Draws one mission entry from the saved results. All drawing goes through zmena, which first
 * clears the highlight and the stars, then sets lock, time and stars for a numbered mission, and
 * decides on the highlight last. aktivace does the star step, from a key that holds a count.
 */
#include "game/frontend/set_stars.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/widget_effect.h"
#include "game/shared/pref_keys.h"

namespace game {

// For example, 125 s gives 2 minutes and a rest of 5, shown as "2:05"; the zero is added for a
// rest below 10.
std::string format_best_time(int seconds) {
    int minutes = 0, rest = 0;
    if (seconds != kNeverFinishedTime && seconds > 0) {
        minutes = seconds / 60;
        rest = seconds % 60;
    }
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

NT_DESCRIBE(setStars, nt::Component) {
    NT_FIELD(level);
    NT_FIELD(hvezdy);
    NT_FIELD(text);
    NT_FIELD(cislovka);
    NT_FIELD(zamek);
    NT_STATE(minuty);
    NT_STATE(sekundy);
    b.method("zmena", &setStars::zmena);
    b.method("aktivace", &setStars::aktivace);
}

// The board is built once the scene's creation handlers (the menu's first-run seeding among
// them) have run.
void setStars::on_start() { zmena(); }

void setStars::on_frame() {
    auto& store = world().store();
    if (store.get_int(keys::update) != 1) return;
    zmena();
    store.set_int(keys::update, 0);
}

void setStars::zmena() {
    auto& store = world().store();
    auto* highlight = object().get<nt::WidgetEffect>();
    if (highlight) highlight->set_enabled(false);
    // aktivace only switches stars on, so without this a rebuild with fewer stars would still show
    // the old ones.
    for (const nt::ObjRef& star : hvezdy)
        if (star) star->set_active(false);

    const bool numbered = level >= 1 && level <= kMissionCount;
    if (numbered) {
        // Mission 1 has no predecessor and keeps the lock state the scene gave it; mission 5 is
        // locked while mission 4 has the never-finished time.
        if (level >= 2) {
            const bool locked = store.get_int(time_key(level - 1)) == kNeverFinishedTime;
            if (zamek) zamek->set_active(locked);
            if (cislovka) cislovka->set_active(!locked);
            if (auto* button = object().get<nt::Button>()) button->interactable = !locked;
        }
        const int best = store.get_int(time_key(level));
        minuty = 0;
        sekundy = 0;
        if (best != kNeverFinishedTime && best > 0) {
            minuty = best / 60;
            sekundy = best % 60;
        }
        if (nt::Label* label = text.get()) label->set_text(format_best_time(best));
        aktivace(stars_key(level));
    }

    // Compares text, so the object's name must be the bare number: "7" matches 7, "07" does not.
    if (std::to_string(store.get_int(keys::maxlevel)) == object().name()) {
        world().clock().time_scale = 1;
        if (highlight) highlight->set_enabled(true);
    }
}

void setStars::aktivace(const std::string& key) {
    const int count = world().store().get_int(key);
    // Bounded by the list too: a count of 5 with three images lights three.
    for (int i = 0; i < count && i < static_cast<int>(hvezdy.size()); ++i)
        if (const nt::ObjRef& star = hvezdy[static_cast<std::size_t>(i)]) star->set_active(true);
}

} // namespace game
