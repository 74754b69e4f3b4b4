#pragma once
// Level scripts that the hero, the mission controller and the projectiles work with; the level
// module's lever group, sign, pickup and pickup-effect scripts implement them.
#include <string>

#include "engine/core/object.h"

namespace game {

// The top object of a mechanism whose switches are named "Switch": counts the switches used.
class LeverGroup {
public:
    virtual void count_switch() = 0;

protected:
    ~LeverGroup() = default;
};

// The lever group a switch belongs to: the nearest object above it that carries one (a
// mechanism may sit inside a mission's objects, so its top is not the scene's top object).
inline LeverGroup* lever_group_above(nt::Object& o) {
    for (nt::Transform* p = o.transform().parent(); p; p = p->parent())
        if (auto* g = p->object().get<LeverGroup>()) return g;
    return nullptr;
}

// A pickup record: what the hero gains on contact.
class Pickup {
public:
    enum class Kind { Food = 0, Gold = 1 };
    virtual Kind pickup_kind() const = 0;
    virtual int food_energy() const = 0; // health restored
    virtual int gold_value() const = 0;

protected:
    ~Pickup() = default;
};

// The show of an object being taken (a burst where it stood).
class PickupFeedback {
public:
    virtual void picked_up() = 0;

protected:
    ~PickupFeedback() = default;
};

// A sign the hero can read.
class SignText {
public:
    virtual std::string sign_text() const = 0;

protected:
    ~SignText() = default;
};

} // namespace game
