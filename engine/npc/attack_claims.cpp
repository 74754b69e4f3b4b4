/*
 * Keeps, on the target, a list of the attack states that hold a place, so that callers can limit
 * how many attack at once. claim() drops finished holders first, so a state that ended without
 * release() does not block a place.
 */
#include "engine/npc/attack_claims.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/npc/attack_state.h"

namespace nt {

NT_DESCRIBE(AttackClaims, Component) {}

void AttackClaims::forget_finished() {
    std::erase_if(holders_, [](const CompRef<AttackState>& h) {
        const AttackState* s = h.get();
        return !s || s->destroyed() || !s->active_and_enabled() || !s->active();
    });
}

bool AttackClaims::claim(AttackState& state, int places) {
    forget_finished();
    for (const CompRef<AttackState>& h : holders_)
        if (h.get() == &state) return true;
    // The limit comes with each call: lowering it evicts nobody, and 0 refuses newcomers.
    if (static_cast<int>(holders_.size()) >= places) return false;
    holders_.emplace_back(&state);
    return true;
}

void AttackClaims::release(const AttackState& state) {
    std::erase_if(holders_, [&](const CompRef<AttackState>& h) { return h.get() == &state || !h.get(); });
}

int AttackClaims::holders() const {
    int n = 0;
    for (const CompRef<AttackState>& h : holders_)
        if (const AttackState* s = h.get(); s && !s->destroyed() && s->active()) ++n;
    return n;
}

AttackClaims& AttackClaims::of(Object& target) {
    if (auto* c = target.get<AttackClaims>()) return *c;
    return target.add<AttackClaims>();
}

} // namespace nt
