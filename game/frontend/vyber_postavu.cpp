/*
 * Reads the saved hero index, checks it, and takes the hero from postavy or, when that list is
 * empty, from postavySablony. A scene object is just switched on unless Instancovat is set; a copy
 * or a spawned template gets this object's position and rotation. A failed step is logged and ends
 * the creation without a hero.
 */
#include "game/frontend/vyber_postavu.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(vyberPostavu, nt::Component) {
    NT_FIELD(postavy);
    NT_FIELD(postavySablony);
    NT_FIELD(Instancovat);
    NT_STATE(Ninja);
}

void vyberPostavu::on_create() {
    nt::World& w = world();
    const bool objects = !postavy.empty();
    const int count = static_cast<int>(objects ? postavy.size() : postavySablony.size());
    if (count == 0) {
        w.log().write("vyberPostavu on ", object().path(), ": no heroes to choose from");
        return;
    }
    int i = w.store().get_int(keys::postava);
    // The replacement holds for this run only; the store keeps its value. With 4 heroes, a stored
    // 4 or -1 gives 0.
    if (i < 0 || i >= count) {
        w.log().write("vyberPostavu: stored \"postava\" ", i, " is not one of the ", count, " heroes; using the first");
        i = 0;
    }
    const nt::Vec3 at = transform().position();
    const nt::Quat turn = transform().rotation();
    nt::Object* hero = nullptr;
    if (objects) {
        nt::Object* chosen = postavy[static_cast<std::size_t>(i)].get();
        if (!chosen) {
            w.log().write("vyberPostavu on ", object().path(), ": hero ", i, " is missing");
            return;
        }
        // On this path the hero keeps its own place and name, and Ninja is not set.
        if (!Instancovat) {
            chosen->set_active(true);
            return;
        }
        hero = w.clone(*chosen, at, turn);
    } else {
        const nt::TemplateRef& t = postavySablony[static_cast<std::size_t>(i)];
        hero = t.empty() ? nullptr : w.spawn(t.view(), at, turn);
    }
    if (!hero) {
        w.log().write("vyberPostavu on ", object().path(), ": hero ", i, " could not be created");
        return;
    }
    hero->set_name("_Ninja");
    // The object copied may have been switched off in the scene, and its copy with it.
    if (!hero->active_self()) hero->set_active(true);
    Ninja = hero;
}

} // namespace game
