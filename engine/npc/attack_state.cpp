/*
 * Runs repeated timed swings at the machine's target while the state is active. run() turns
 * towards the target each frame, then either advances the swing under way or tests whether a new
 * one may begin: the wait is over, the target is in range and a place on it could be claimed. A
 * swing strikes at most once, through strike(), and closes in end_swing(), which gives the place
 * back. next_attack_ is kept across leave() and enter(), so quitting and re-entering the state
 * does not shorten the wait.
 */
#include "engine/npc/attack_state.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/attack_claims.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(AttackState, CharacterState) {
    NT_FIELD(attack_damage);
    NT_FIELD(attack_range);
    NT_FIELD(cooldown);
    NT_FIELD(hit_time);
    NT_FIELD(duration);
    NT_FIELD(animation_trigger);
    NT_FIELD(receiver);
    NT_FIELD(receiver_method);
    NT_FIELD(turn_speed);
    NT_FIELD(hold_agent);
    NT_FIELD(max_attackers);
    NT_FIELD(claim_retry);
    b.state("swinging", &AttackState::swinging_);
    b.state("attacks_started", &AttackState::started_);
}

void AttackState::prepare() {
    CharacterState::prepare();
    method_id_ = receiver_method.empty() ? 0 : hash_name(receiver_method);
    attack_trigger_id_ = animation_trigger.empty() ? 0 : hash_name(animation_trigger);
}

void AttackState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    swinging_ = false;
    struck_ = false;
    if (NavigationAgent* a = m.agent(); a && hold_agent) {
        a->reset_path();
        a->stop();
    }
    // The first attack may start at once, unless the last one was too recent.
    next_attack_ = std::max(next_attack_, m.world().clock().time);
}

void AttackState::run(CharacterStateMachine& m, float dt) {
    const double now = m.world().clock().time;
    Object* t = m.target_object();
    if (t) m.face(t->transform().position(), turn_speed, dt);
    if (swinging_) {
        const double into = now - swing_start_;
        // Striking comes before the end test because strike() ignores a finished swing: one long
        // frame that passes both hit_time and duration still lands the hit.
        if (!struck_ && hit_time >= 0 && into >= hit_time) strike(m);
        if (into >= duration) end_swing(m);
        return;
    }
    if (now < next_attack_) return;
    if (attack_range > 0 && (!t || m.target_distance() > attack_range)) return;
    if (max_attackers > 0 && t) {
        if (!AttackClaims::of(*t).claim(*this, max_attackers)) {
            next_attack_ = now + claim_retry;
            return;
        }
        // Kept apart from the machine's target, which may change in mid-swing; the place must go
        // back to the object it was taken on.
        claimed_ = t;
    }
    swinging_ = true;
    struck_ = false;
    swing_start_ = now;
    // The longer of the two counts: cooldown 0.5 with duration 0.8 allows the next attack 0.8 s
    // after this one began.
    next_attack_ = now + std::max(cooldown, duration);
    ++started_;
    if (attack_trigger_id_) m.set_animator_trigger(attack_trigger_id_);
    if (hit_time == 0) strike(m);
}

void AttackState::strike(CharacterStateMachine& m) {
    if (!swinging_ || struck_) return;
    // Set before delivery, so an attack_point() call made from inside the receiver cannot strike a
    // second time.
    struck_ = true;
    AttackRecord r;
    r.attacker = &m.object();
    r.target = m.target_object();
    r.damage = attack_damage;
    r.range = attack_range;
    r.state = this;
    r.method = method_id_;
    if (!m.deliver_attack(r, receiver.get()) && !warned_) {
        warned_ = true;
        m.world().log().write("AttackState '", name(), "' on ", m.object().path(), ": nothing received '",
                              receiver_method, "'");
    }
}

void AttackState::end_swing(CharacterStateMachine&) {
    swinging_ = false;
    if (Object* t = claimed_.get())
        if (auto* c = t->get<AttackClaims>()) c->release(*this);
    claimed_ = ObjRef();
}

void AttackState::leave(CharacterStateMachine& m) {
    CharacterState::leave(m);
    end_swing(m);
    if (NavigationAgent* a = m.agent(); a && hold_agent) a->resume();
}

} // namespace nt
