#pragma once
// The state machine of a non-player character: named states (components on the object or
// under it), one of them active, triggers that change it, health, a target found by tag, a
// navigation agent that the movement states steer, attack delivery to receivers and the
// animator parameters the states drive.
//
//   auto& m = enemy.add<CharacterStateMachine>();
//   m.add_state<IdleState>("Idle");
//   m.add_state<ChaseState>("Chase");
//   m.add_trigger<TargetDistanceTrigger>("Idle", "Chase").distance = 15;
//   ...
//   m.change_state("Defend");                 // by name; unknown names change nothing
//   if (m.take_hit(25)) ...                   // through the got-hit state
//   if (m.in_state("Attack"_id)) ...
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/math.h"
#include "engine/npc/attack_record.h"
#include "engine/npc/character_state.h"
#include "engine/npc/character_trigger.h"

namespace nt {

class NavigationAgent;
class Animator;
class GotHitState;

class CharacterStateMachine : public Component {
    NT_COMPONENT(CharacterStateMachine)
public:
    // --- scene fields ---
    std::string initial_state;             // empty: the first state
    float health = 100;
    float max_health = 100;
    float damage_multiplier = 1;           // scales the damage of take_hit and apply_damage
    std::string dead_state = "Dead";       // entered when health reaches 0
    std::vector<std::string> target_tags{"Player"};
    ObjRef target;                         // a fixed target; found by tag when empty
    bool find_target_at_start = true;
    bool find_target_on_state_change = true;
    bool find_target_every_frame = false; // the cache is checked each frame, searched again when stale
    std::string speed_parameter = "Speed"; // animator float fed the agent's speed; empty: none

    // --- states ---
    // Makes the first state of that name active. False (and nothing changes) when no state
    // has the name (logged), or when the character is dead and the state is not a dead state.
    bool change_state(std::string_view name);
    bool change_state(NameId name);
    bool change_state_named(const std::string& name) { return change_state(std::string_view(name)); }
    CharacterState* current_state() const { return current_; }
    NameId current_state_id() const { return current_ ? current_->name_id() : 0; }
    const std::string& current_state_name() const { return current_name_; }
    bool in_state(NameId name) const { return current_ && current_->is_name(name); }
    CharacterState* previous_state() const { return previous_; }
    CharacterState* find_state(NameId name);
    CharacterState* find_state(std::string_view name) { return find_state(hash_name(name)); }
    template <class S> S* find_state();
    const std::vector<CharacterState*>& states();
    float time_in_state() const;
    // Adds a state (or trigger) component to this object and takes it into the machine.
    template <class S> S& add_state(std::string name);
    template <class T> T& add_trigger(std::string from, std::string to);
    // The state it starts in: initial_state, else the first.
    CharacterState* initial();
    // Leaves `state` for `preferred` (a state id; 0 or unknown: the initial state), for
    // states that end by themselves. False when there is nowhere else to go.
    bool return_from(const CharacterState& state, NameId preferred);
    // Collects states and triggers again (after adding or removing some by hand).
    void refresh_states() { collected_ = false; }

    // --- health ---
    // A hit through the got-hit state: when a got-hit state accepts it now, health falls by
    // damage x damage_multiplier and, once that state's cool-down has passed, the character
    // switches to it; otherwise nothing changes. True when the hit was taken.
    bool take_hit(float damage);
    // Health falls by amount x damage_multiplier whatever the state.
    void apply_damage(float amount);
    bool dead() const { return dead_; }

    // --- target ---
    // The target: the fixed one, else the nearest of the objects found by tag.
    Object* target_object() const;
    float target_distance() const;  // flat; a large number without a target
    Vec3 target_position() const;
    void set_target(Object* object) { target = object; }
    // Looks the tagged objects up now.
    void find_targets();
    // When the tagged objects are looked up again: at start, at each change of state, every
    // frame (the three switches above, by name).
    enum class TargetCache : std::uint8_t { AtStart, OnStateChange, EveryFrame };
    void cache_targets(TargetCache point, bool on = true);
    bool caches_targets(TargetCache point) const;
    const std::vector<ObjRef>& targets() const { return targets_; }

    // --- parts ---
    NavigationAgent* agent() const;
    Animator* animator() const;
    // Turns the object about the vertical towards `point` by at most degrees_per_second * dt.
    void face(const Vec3& point, float degrees_per_second, float dt);

    // --- attacks ---
    // Hands the record to the receiver object's AttackReceiver components; without one that
    // takes it, sends the method by name with the target object as argument (last_attack()
    // then holds the record). False when nobody took it.
    bool deliver_attack(const AttackRecord& attack, Object* receiver);
    const AttackRecord& last_attack() const { return last_attack_; }
    // Animation events: the active attack state strikes now (for states waiting for it).
    void attack_point();

    // --- animator parameters (no-ops without an animator or the parameter) ---
    void set_animator_bool(NameId name, bool value);
    void set_animator_trigger(NameId name);
    void set_animator_float(NameId name, float value);

    void on_start() override;
    void on_frame() override;
    void on_enable() override;
    void on_disable() override;

private:
    void collect();
    void die();
    bool has_any_tag(const Object& o) const;
    bool switch_to(CharacterState* next);

    std::vector<CharacterState*> states_;
    std::vector<CharacterTrigger*> triggers_;
    std::vector<ObjRef> targets_;
    std::vector<NameId> tag_ids_;
    CharacterState* current_ = nullptr;
    CharacterState* previous_ = nullptr;
    std::string current_name_;
    double entered_at_ = 0;
    ObjRef nearest_;
    mutable CompRef<NavigationAgent> agent_;
    mutable CompRef<Animator> animator_;
    AttackRecord last_attack_;
    NameId speed_id_ = 0;
    NameId dead_id_ = 0;
    double next_target_search_ = 0;
    int switch_depth_ = 0;
    bool collected_ = false;
    bool dead_ = false;
    bool entered_ = false;
    bool paused_ = false;   // switched off after it had started
};

template <class S>
S* CharacterStateMachine::find_state() {
    for (CharacterState* s : states())
        if (auto* t = dynamic_cast<S*>(s)) return t;
    return nullptr;
}

template <class S>
S& CharacterStateMachine::add_state(std::string name) {
    S& s = object().template add<S>();
    s.state_name = std::move(name);
    refresh_states();
    return s;
}

template <class T>
T& CharacterStateMachine::add_trigger(std::string from, std::string to) {
    T& t = object().template add<T>();
    t.from_state = std::move(from);
    t.to_state = std::move(to);
    refresh_states();
    return t;
}

} // namespace nt
