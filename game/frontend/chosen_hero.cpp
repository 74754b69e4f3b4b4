/*
 * Compares the stored hero index with the last one applied on each frame, and re-applies the on
 * and off states of the whole list only when the two differ.
 */
#include "game/frontend/chosen_hero.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(ChosenHero, nt::Component) {
    NT_FIELD(shown);
    b.state("showing", &ChosenHero::showing_);
}

int ChosenHero::chosen() const {
    const int i = world().store().get_int(keys::postava);
    // With two entries, a stored 5 or -1 gives 0.
    return i >= 0 && i < static_cast<int>(shown.size()) ? i : 0;
}

void ChosenHero::on_frame() {
    if (chosen() != showing_) refresh();
}

void ChosenHero::refresh() {
    showing_ = chosen();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (nt::Object* o = shown[i].get()) o->set_active(static_cast<int>(i) == showing_);
}

} // namespace game
