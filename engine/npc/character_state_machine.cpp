/*
 * Drives one character: collects its states and triggers, keeps one state current and routes
 * damage, targets and attacks through it. A frame first refreshes the target, then lets the first
 * firing trigger change the state, then runs whichever state is current. State changes go through
 * switch_to(), which pairs leave() with an earlier enter(). current_ and entered_ are separate
 * because a state can be recorded while the machine is off and entered later. Collection is lazy:
 * refresh_states() only clears a flag, and the next use of the states gathers them again.
 */
#include "engine/npc/character_state_machine.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/attack_state.h"
#include "engine/npc/dead_state.h"
#include "engine/npc/got_hit_state.h"

namespace nt {

NT_DESCRIBE(CharacterStateMachine, Component) {
    NT_FIELD(initial_state);
    NT_FIELD(health);
    NT_FIELD(max_health);
    NT_FIELD(damage_multiplier);
    NT_FIELD(dead_state);
    NT_FIELD(target_tags);
    NT_FIELD(target);
    NT_FIELD(find_target_at_start);
    NT_FIELD(find_target_on_state_change);
    NT_FIELD(find_target_every_frame);
    NT_FIELD(speed_parameter);
    b.state("current_state", &CharacterStateMachine::current_name_);
    b.state("dead", &CharacterStateMachine::dead_);
    b.method("change_state", &CharacterStateMachine::change_state_named);
    b.method("take_hit", &CharacterStateMachine::take_hit);
    b.method("apply_damage", &CharacterStateMachine::apply_damage);
    b.method("attack_point", &CharacterStateMachine::attack_point);
}

namespace {
// Bounds changes nested inside enter() or leave(): with eight under way, a ninth is refused and
// logged, which stops two states that keep switching to each other.
constexpr int kMaxSwitchDepth = 8;
constexpr double kTargetSearchInterval = 1.0;

// Height is left out, so a target 10 units straight overhead is at distance 0.
float flat_distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

// --- collecting ---

void CharacterStateMachine::collect() {
    // Set before the loops, so a prepare() that asks for states() does not start a second
    // collection.
    collected_ = true;
    states_.clear();
    triggers_.clear();
    for (CharacterState* s : object().get_all_in_children<CharacterState>(true)) {
        s->machine_ = this;
        s->prepare();
        states_.push_back(s);
    }
    for (CharacterTrigger* t : object().get_all_in_children<CharacterTrigger>(true)) {
        t->prepare();
        triggers_.push_back(t);
    }
    tag_ids_.clear();
    for (const std::string& tag : target_tags) tag_ids_.push_back(hash_name(tag));
    // The capacity also serves as the limit on cached targets: find_targets() stops adding when it
    // is reached, so a search does not reallocate.
    if (targets_.capacity() < 8) targets_.reserve(8);
    speed_id_ = speed_parameter.empty() ? 0 : hash_name(speed_parameter);
    dead_id_ = dead_state.empty() ? 0 : hash_name(dead_state);
    // A state removed since the last collection is no longer current.
    if (current_) {
        // Only addresses are compared, as a state that was removed may no longer exist to be read.
        bool found = false;
        for (CharacterState* s : states_) found |= s == current_;
        if (!found) current_ = nullptr;
    }
}

const std::vector<CharacterState*>& CharacterStateMachine::states() {
    if (!collected_) collect();
    return states_;
}

CharacterState* CharacterStateMachine::find_state(NameId name) {
    // With duplicate names the first in collection order wins.
    for (CharacterState* s : states())
        if (s->is_name(name) && !s->destroyed()) return s;
    return nullptr;
}

float CharacterStateMachine::time_in_state() const {
    return current_ ? static_cast<float>(world().clock().time - entered_at_) : 0.0f;
}

// --- changing state ---

bool CharacterStateMachine::change_state(std::string_view name) {
    CharacterState* next = find_state(hash_name(name));
    if (!next) {
        world().log().write("CharacterStateMachine on ", object().path(), ": no state named '", name, "'");
        return false;
    }
    return switch_to(next);
}

bool CharacterStateMachine::change_state(NameId name) {
    CharacterState* next = find_state(name);
    if (!next) {
        world().log().write("CharacterStateMachine on ", object().path(), ": no state with id ", name);
        return false;
    }
    return switch_to(next);
}

// True means `next` is current afterwards or was so already, not that enter() ran. Once dead_ is
// set, only DeadState and classes derived from it get through.
bool CharacterStateMachine::switch_to(CharacterState* next) {
    if (dead_ && !dynamic_cast<DeadState*>(next)) return false;
    if (next == current_) {
        // The state was recorded while the machine could not enter it, so it is entered now, with
        // no leave() and no change to previous_.
        if (!entered_ && active_and_enabled()) {
            entered_ = true;
            entered_at_ = world().clock().time;
            next->enter(*this);
        }
        return true;
    }
    if (switch_depth_ >= kMaxSwitchDepth) {
        world().log().write("CharacterStateMachine on ", object().path(), ": state changes loop; '", next->name(),
                            "' not entered");
        return false;
    }
    ++switch_depth_;
    CharacterState* old = current_;
    // A state that was recorded but not entered gets no leave(), since it has nothing to undo.
    if (old && entered_) old->leave(*this);
    // These are updated before enter(), which may read them: state_to_hand_back_to() needs
    // previous_ to be the state just left.
    previous_ = old;
    current_ = next;
    current_name_ = next->name();
    entered_at_ = world().clock().time;
    entered_ = false;
    if (find_target_on_state_change && !target) find_targets();
    // Switched off (asleep) the machine only records the state; it starts when switched on.
    if (active_and_enabled() && started()) {
        // Marked first, so a change of state made inside enter() finds this state entered and
        // calls its leave().
        entered_ = true;
        next->enter(*this);
    }
    --switch_depth_;
    return true;
}

CharacterState* CharacterStateMachine::initial() {
    if (!initial_state.empty())
        if (CharacterState* s = find_state(hash_name(initial_state))) return s;
    return states().empty() ? nullptr : states().front();
}

bool CharacterStateMachine::return_from(const CharacterState& state, NameId preferred) {
    CharacterState* next = preferred ? find_state(preferred) : nullptr;
    // A state that names itself, or one that is not found, falls back to the initial state; if
    // that is `state` too, nothing changes and the result is false.
    if (!next || next == &state) next = initial();
    if (!next || next == &state) return false;
    return switch_to(next);
}

// --- health ---

bool CharacterStateMachine::take_hit(float damage) {
    GotHitState* hit_state = nullptr;
    for (CharacterState* s : states())
        if (auto* g = dynamic_cast<GotHitState*>(s); g && !g->destroyed() && g->accepts_hit(*this)) {
            hit_state = g;
            break;
        }
    if (!hit_state) return false;
    // Damage lands before the cool-down is looked at, so a hit during it still costs health
    // without restarting the reaction. It may also kill, hence the new test of dead_ before
    // switching.
    apply_damage(damage);
    if (!dead_ && active_and_enabled() && started() && hit_state->ready(world().clock().time)) switch_to(hit_state);
    return true;
}

void CharacterStateMachine::apply_damage(float amount) {
    if (dead_) return;
    // With health 100 and multiplier 2, an amount of 25 leaves 50; an amount of 60 would give -20
    // and is held at 0, which leads to die().
    health = std::max(0.0f, health - amount * damage_multiplier);
    if (health <= 0) die();
}

void CharacterStateMachine::die() {
    if (dead_) return;
    CharacterState* d = dead_id_ ? find_state(dead_id_) : nullptr;
    // When dead_state is empty or unknown, the first state of class DeadState serves instead.
    if (!d)
        for (CharacterState* s : states())
            if (dynamic_cast<DeadState*>(s)) { d = s; break; }
    if (d) {
        switch_to(d);
    } else {
        if (NavigationAgent* a = agent()) a->reset_path();
    }
    // Set after the switch, because dead_state may name a state of another class and switch_to()
    // would refuse it once this is true.
    dead_ = true;
}

// --- target ---

bool CharacterStateMachine::has_any_tag(const Object& o) const {
    for (NameId id : tag_ids_)
        if (o.has_tag(id)) return true;
    return false;
}

void CharacterStateMachine::find_targets() {
    targets_.clear();
    if (!collected_) collect();
    if (tag_ids_.empty()) return;
    for (Object* o : world().objects()) {
        // The character itself is passed over, so one that carries a target tag does not pick
        // itself.
        if (!o->alive() || !o->active_in_hierarchy() || o == &object()) continue;
        for (NameId id : tag_ids_)
            if (o->has_tag(id)) {
                if (targets_.size() < targets_.capacity()) targets_.push_back(o);
                // One matching tag is enough; going on would cache an object with two of the tags
                // twice.
                break;
            }
    }
    nearest_ = ObjRef();
    float best = 1e30f;
    const Vec3 me = transform().position();
    for (const ObjRef& r : targets_)
        if (Object* o = r.get()) {
            const float d = flat_distance(o->transform().position(), me);
            if (d < best) { best = d; nearest_ = o; }
        }
}

void CharacterStateMachine::cache_targets(TargetCache point, bool on) {
    switch (point) {
    case TargetCache::AtStart: find_target_at_start = on; break;
    case TargetCache::OnStateChange: find_target_on_state_change = on; break;
    case TargetCache::EveryFrame: find_target_every_frame = on; break;
    }
    // Asked for after the start: the targets are there from now on.
    if (on && started() && !target) find_targets();
}

bool CharacterStateMachine::caches_targets(TargetCache point) const {
    switch (point) {
    case TargetCache::AtStart: return find_target_at_start;
    case TargetCache::OnStateChange: return find_target_on_state_change;
    case TargetCache::EveryFrame: return find_target_every_frame;
    }
    return false;
}

// The fixed target wins while its handle resolves; otherwise the nearest tagged object found last
// is used.
Object* CharacterStateMachine::target_object() const {
    if (Object* t = target.get()) return t;
    return nearest_.get();
}

Vec3 CharacterStateMachine::target_position() const {
    Object* t = target_object();
    // Without a target this is the character's own position, so a caller must ask target_object()
    // to tell the two cases apart.
    return t ? t->transform().position() : transform().position();
}

float CharacterStateMachine::target_distance() const {
    Object* t = target_object();
    return t ? flat_distance(t->transform().position(), transform().position()) : 1e30f;
}

// --- parts ---

NavigationAgent* CharacterStateMachine::agent() const {
    // Looked up again as long as the handle is empty, so a component added later is picked up.
    if (!agent_) agent_ = object().get<NavigationAgent>();
    return agent_.get();
}

Animator* CharacterStateMachine::animator() const {
    if (!animator_) animator_ = object().get_in_children<Animator>(true);
    return animator_.get();
}

void CharacterStateMachine::face(const Vec3& point, float degrees_per_second, float dt) {
    Transform& t = transform();
    const Vec3 to = point - t.position();
    // Within 0.001 units on the flat there is no direction to turn to; atan2(0, 0) would give 0
    // and swing the character round to +z.
    if (to.x * to.x + to.z * to.z < 1e-6f) return;
    // Yaw is measured from +z towards +x, hence x before z: a point along +x gives 90.
    const float want = glm::degrees(std::atan2(to.x, to.z));
    const Vec3 e = t.euler_angles();
    const float step = degrees_per_second * dt;
    // At 360 degrees per second and dt 0.05 the step is 18, so a character at 0 that wants 90
    // turns to 18 this frame.
    const float turned = e.y + std::clamp(delta_angle(e.y, want), -step, step);
    t.set_rotation(euler_degrees(Vec3(e.x, turned, e.z)));
}

// --- attacks ---

bool CharacterStateMachine::deliver_attack(const AttackRecord& attack, Object* receiver) {
    // Stored before delivery, since a handler reached by message gets only the target and reads
    // the rest from last_attack().
    last_attack_ = attack;
    if (!receiver) receiver = &object();
    bool taken = false;
    // Index loop: a receiver may add components.
    for (std::size_t i = 0; i < receiver->components().size() && !taken; ++i) {
        Component* c = receiver->components()[i].get();
        if (c->destroyed()) continue;
        // AttackReceiver is mixed in beside Component, so the cast goes across the object; the
        // first receiver that returns true ends the loop.
        if (auto* r = dynamic_cast<AttackReceiver*>(c)) taken = r->receive_attack(attack.method, attack);
    }
    if (!taken && attack.method) taken = receiver->send_message(attack.method, ObjRef(attack.target));
    return taken;
}

void CharacterStateMachine::attack_point() {
    if (auto* a = dynamic_cast<AttackState*>(current_)) a->strike(*this);
}

// --- animator ---

void CharacterStateMachine::set_animator_bool(NameId name, bool value) {
    if (Animator* a = animator(); a && a->has_parameter(name)) a->set_bool(name, value);
}
void CharacterStateMachine::set_animator_trigger(NameId name) {
    if (Animator* a = animator(); a && a->has_parameter(name)) a->set_trigger(name);
}
void CharacterStateMachine::set_animator_float(NameId name, float value) {
    if (Animator* a = animator(); a && a->has_parameter(name)) a->set_float(name, value);
}

// --- frame ---

void CharacterStateMachine::on_start() {
    collect();
    if (find_target_at_start && !target) find_targets();
    // A state chosen before the start takes precedence over initial_state.
    if (current_) {
        if (!entered_) switch_to(current_);
        return;
    }
    CharacterState* first = nullptr;
    if (!initial_state.empty()) {
        first = find_state(hash_name(initial_state));
        if (!first)
            world().log().write("CharacterStateMachine on ", object().path(), ": no state named '", initial_state,
                                "' to start in");
    }
    if (!first && !states_.empty()) first = states_.front();
    if (first) switch_to(first);
    if (health <= 0) die();
}

void CharacterStateMachine::on_enable() {
    if (!paused_) return;
    paused_ = false;
    if (current_ && !entered_) {
        // The state starts afresh after a pause: its clock is reset and enter() runs again,
        // matching the leave() made in on_disable().
        entered_ = true;
        entered_at_ = world().clock().time;
        current_->enter(*this);
    }
}

void CharacterStateMachine::on_disable() {
    if (!started()) return;
    paused_ = true;
    // leave() lets the state undo what it set, such as an animator bool or a claimed attack place;
    // current_ stays, so on_enable() knows what to resume.
    if (current_ && entered_) current_->leave(*this);
    entered_ = false;
    if (NavigationAgent* a = agent()) a->reset_path();
}

void CharacterStateMachine::on_frame() {
    if (!collected_) collect();
    const float dt = world().clock().delta;
    const double now = world().clock().time;
    if (!dead_ && !target) {
        // Every frame the cache is checked: an entry gone, switched off or retagged makes the
        // finder look again (a scan of the world, so at most once a search interval while it
        // finds nothing).
        bool stale = false;
        if (find_target_every_frame)
            for (const ObjRef& r : targets_) {
                const Object* o = r.get();
                if (!o || !o->alive() || !o->active_in_hierarchy() || !has_any_tag(*o)) stale = true;
            }
        if (stale) {
            find_targets();
        } else if (!nearest_ && !tag_ids_.empty() && now >= next_target_search_) {
            next_target_search_ = now + kTargetSearchInterval;
            find_targets();
        } else if (targets_.size() > 1) {
            // Keep the nearest of the cached ones.
            float best = 1e30f;
            const Vec3 me = transform().position();
            for (const ObjRef& r : targets_)
                if (Object* o = r.get()) {
                    const float d = flat_distance(o->transform().position(), me);
                    if (d < best) { best = d; nearest_ = o; }
                }
        }
    }
    // A busy state holds back triggers only; change_state() and take_hit() can still interrupt it.
    if (!dead_ && (!current_ || !current_->busy())) {
        const NameId now_id = current_state_id();
        for (CharacterTrigger* t : triggers_) {
            if (t->destroyed() || !t->enabled()) continue;
            // A from_id of 0 lets the trigger fire from any state.
            if (t->from_id() && t->from_id() != now_id) continue;
            // Without this a trigger leading to the current state would change nothing yet end the
            // loop, keeping later triggers from their turn.
            if (t->to_id() == now_id) continue;
            if (!t->fires(*this)) continue;
            if (CharacterState* next = find_state(t->to_id())) {
                switch_to(next);
                break;
            }
        }
    }
    // current_ is read after the triggers, so a state entered in this frame also runs in it.
    if (current_ && entered_) current_->run(*this, dt);
    if (speed_id_) {
        const NavigationAgent* a = agent();
        set_animator_float(speed_id_, a ? glm::length(a->velocity()) : 0.0f);
    }
}

} // namespace nt
