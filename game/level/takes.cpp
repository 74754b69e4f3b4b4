/*
 * Registers the pickup's kind together with both nested records, whichever kind is chosen.
 */
#include "game/level/takes.h"

#include "engine/core/describe.h"

namespace game {

NT_RECORD(Takes::Food) { NT_FIELD(Energie); }
NT_RECORD(Takes::Gold) { NT_FIELD(Zlato); }

NT_DESCRIBE(Takes, nt::Component) {
    // The names follow the enumerator order, Food 0 and Gold 1, and must change together with it.
    NT_ENUM(Type, {"Food", "Gold"});
    NT_FIELD(food);
    NT_FIELD(gold);
}

} // namespace game
