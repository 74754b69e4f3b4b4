#pragma once
// The places around one target for characters attacking it at the same time. An attack state
// with max_attackers set claims a place before each swing and gives it back when the swing
// ends, so a crowd takes turns instead of striking all at once. Added to the target on first
// use.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {

class AttackState;

class AttackClaims : public Component {
    NT_COMPONENT(AttackClaims)
public:
    // True when `state` holds one of `places` places now (it keeps one it already holds).
    bool claim(AttackState& state, int places);
    void release(const AttackState& state);
    // Attack states swinging at the target with a place now.
    int holders() const;

    // The target's claims, added when it has none.
    static AttackClaims& of(Object& target);

private:
    void forget_finished();
    std::vector<CompRef<AttackState>> holders_;
};

} // namespace nt
