#pragma once
// Shows what belongs to the hero chosen in the store ("postava"): entry i of `shown` is on
// exactly while hero i is the choice, so a chooser card can carry a mark and a menu backdrop
// can stand the chosen hero. Follows the choice as soon as it changes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ChosenHero : public nt::Component {
    NT_COMPONENT(ChosenHero)
public:
    std::vector<nt::ObjRef> shown; // by hero index; empty entries are skipped

    void on_enable() override { refresh(); }
    void on_frame() override;

    // The hero index in force: the stored one, or 0 when it names no entry.
    int chosen() const;

private:
    void refresh();
    int showing_ = -1;
};

} // namespace game
