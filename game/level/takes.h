#pragma once
// The pickup record on pickup objects tagged "Takes": food restores health, gold fills the
// purse. The hero consumes it on contact.
#include <cstdint>

#include "engine/core/component.h"
#include "game/shared/level_parts.h"

namespace game {

class Takes : public nt::Component, public Pickup {
    NT_COMPONENT(Takes)
public:
    enum class type : std::int32_t { Food = 0, Gold = 1 };
    struct Food {
        int Energie = 10;
    };
    struct Gold {
        int Zlato = 15;
    };

    type Type = type::Food;
    Food food;
    Gold gold;

    Kind pickup_kind() const override { return Type == type::Gold ? Kind::Gold : Kind::Food; }
    int food_energy() const override { return food.Energie; }
    int gold_value() const override { return gold.Zlato; }
};

} // namespace game
