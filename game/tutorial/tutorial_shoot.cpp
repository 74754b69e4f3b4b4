/*
 * Runs the lesson from three sides: a repeating check for remaining targets, a button handler that
 * steps through the tip pages, and a throw demonstration in slow motion. The check and the end of
 * the demonstration are reached through calls scheduled by method name. The lists are addressed by
 * fixed index, so the order of their entries is part of the lesson's logic, and missing entries
 * are skipped.
 */
#include "game/tutorial/tutorial_shoot.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/shared/game_names.h"
#include "game/tutorial/shown.h"

namespace game {

namespace {
constexpr std::size_t kTargets = 6;
constexpr float kSlowMotion = 0.15f;
} // namespace

NT_DESCRIBE(tutorialShoot, nt::Component) {
    NT_FIELD(Akce);
    NT_FIELD(Akce2);
    NT_FIELD(Akce3);
    NT_FIELD(hlida);
    NT_FIELD(Tips);
    NT_STATE(konec1);
    b.state("slow_motion", &tutorialShoot::slow_);
    // The scheduling calls below pass these three names as strings, so the names here have to
    // match them.
    b.method("Hlidacka", &tutorialShoot::Hlidacka);
    b.method("LoadKampan", &tutorialShoot::LoadKampan);
    b.method("hvezdiceOFF", &tutorialShoot::hvezdiceOFF);
}

nt::Object* tutorialShoot::at(const std::vector<nt::ObjRef>& list, std::size_t i, const char* name) {
    // Only an index past the end is logged; an entry whose object is gone comes back as null
    // without a log line, so callers test the result.
    if (i < list.size()) return list[i].get();
    world().log().write("tutorialShoot on ", object().path(), ": ", name, " has no entry ", i);
    return nullptr;
}

void tutorialShoot::show(const std::vector<nt::ObjRef>& list, std::size_t i, const char* name, bool on) {
    if (nt::Object* o = at(list, i, name)) set_shown(*o, on);
}

bool tutorialShoot::page_showing(std::size_t i) const {
    if (i >= Tips.size()) return false;
    const nt::Object* o = Tips[i].get();
    return o && is_shown(*o);
}

void tutorialShoot::camera(bool on) {
    if (nt::Object* o = at(Akce2, 1, "Akce2"))
        if (auto* cam = o->get_in_children<nt::Camera>(true)) cam->set_enabled(on);
}

void tutorialShoot::on_start() { invoke_repeating("Hlidacka", 3, 3); }

void tutorialShoot::Hlidacka() {
    // The repeating call is not cancelled, so konec1 keeps later rounds from scheduling LoadKampan
    // again.
    if (konec1) return;
    if (hlida.size() < kTargets && !short_list_reported_) {
        short_list_reported_ = true;
        world().log().write("tutorialShoot on ", object().path(), ": hlida has ", hlida.size(), " of ", kTargets,
                            " targets; the missing ones count as destroyed");
    }
    // One handle that still resolves ends this round; the next look comes 3 s later.
    for (std::size_t i = 0; i < kTargets && i < hlida.size(); ++i)
        if (hlida[i]) return;
    konec1 = true;
    show(Akce, 0, "Akce", true);
    invoke("LoadKampan", 4);
}

void tutorialShoot::LoadKampan() { show(Akce3, 2, "Akce3", false); }

void tutorialShoot::on_frame() {
    nt::InputState& in = world().input();
    if (in.button_pressed(controls::Next)) {
        auto hide = [this](std::size_t i) {
            if (i < Tips.size())
                if (nt::Object* o = Tips[i].get()) set_shown(*o, false);
        };
        // The else chain makes one press take one step: page 1 gives way to page 2, and a separate
        // test for page 2 would hide it again in the same press.
        if (page_showing(1)) {
            hide(1);
            if (Tips.size() > 2)
                if (nt::Object* o = Tips[2].get()) set_shown(*o, true);
        } else if (page_showing(2)) {
            hide(0);
            hide(2);
        } else if (page_showing(3)) {
            hide(0);
            hide(3);
        } else if (page_showing(4)) {
            hide(0);
            hide(4);
            hvezdiceON();
        } else if (page_showing(5)) {
            hide(0);
            hide(5);
        }
    }
    if (in.button_pressed(controls::weaponShurikenTutorial)) hvezdiceON();
}

void tutorialShoot::hvezdiceON() {
    nt::World& w = world();
    w.clock().time_scale = kSlowMotion;
    slow_ = true;
    show(Tips, 4, "Tips", false);
    show(Tips, 0, "Tips", false);
    show(Akce, 1, "Akce", false);
    show(Akce, 2, "Akce", true);
    show(Akce2, 0, "Akce2", true);
    camera(false);
    show(Akce2, 3, "Akce2", false);
    show(Akce2, 4, "Akce2", false);
    invoke("hvezdiceOFF", 1.1f);
}

void tutorialShoot::hvezdiceOFF() {
    show(Akce3, 0, "Akce3", true);
    show(Akce3, 1, "Akce3", false);
    show(Akce2, 3, "Akce2", true);
    world().clock().time_scale = 1;
    slow_ = false;
    show(Akce2, 2, "Akce2", false);
    camera(true);
}

} // namespace game
