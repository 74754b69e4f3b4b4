#pragma once
// Small worlds for the character tests: a floor with a navigation mesh, a hero-like target
// tagged "Player" and characters built in code.
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/npc/npc.h"
#include "engine/physics/physics.h"
#include "tests/testkit/testkit.h"

#include <gtest/gtest.h>

namespace nt::npctest {

// Counts entries and leavings, as game-made behaviours do.
class CountingState : public CharacterState {
    NT_COMPONENT(CountingState)
public:
    int entered = 0, left = 0, runs = 0;
    void enter(CharacterStateMachine& m) override {
        CharacterState::enter(m);
        ++entered;
    }
    void run(CharacterStateMachine&, float) override { ++runs; }
    void leave(CharacterStateMachine& m) override {
        CharacterState::leave(m);
        ++left;
    }
};

class CountingDeadState : public DeadState {
    NT_COMPONENT(CountingDeadState)
public:
    int entered = 0;
    void enter(CharacterStateMachine& m) override {
        DeadState::enter(m);
        ++entered;
    }
};

// The hero side: takes the damage of the attacks it is handed.
class HeroStandIn : public Component {
    NT_COMPONENT(HeroStandIn)
public:
    float health = 100;
    int hits = 0;
    void take_damage(float d) {
        health -= d;
        ++hits;
    }
};

// The enemy side: receives its state machine's attacks by method name, like a game receiver.
class AttackLog : public Component, public AttackReceiver {
    NT_COMPONENT(AttackLog)
public:
    std::vector<AttackRecord> melee;
    std::vector<double> times;
    bool receive_attack(NameId method, const AttackRecord& a) override {
        if (method != hash_name("MeleeAttack")) return false;
        melee.push_back(a);
        times.push_back(world().clock().time);
        if (a.target)
            if (auto* hero = a.target->get<HeroStandIn>()) hero->take_damage(a.damage);
        return true;
    }
};

// Receives by message: the target object as the argument, the record from the machine.
class MessageReceiver : public Component {
    NT_COMPONENT(MessageReceiver)
public:
    int shots = 0;
    ObjRef last_target;
    float last_damage = 0;
    void ranged(ObjRef target) {
        ++shots;
        last_target = target;
        last_damage = object().get<CharacterStateMachine>()->last_attack().damage;
    }
};

// Told when a defend state starts and stops, by message.
class DefendListener : public Component {
    NT_COMPONENT(DefendListener)
public:
    int started = 0, stopped = 0;
    ObjRef state_object;
    void on_start_defending(ObjRef o) {
        ++started;
        state_object = o;
    }
    void on_stop_defending(ObjRef) { ++stopped; }
};

struct Arena {
    World w{testkit::quiet_config()};
    Object* hero = nullptr;
    explicit Arena(float side = 40) {
        testkit::install<PhysicsSystem, NavigationSystem>(w);
        Object& floor = w.create_object("floor");
        floor.transform().set_position(Vec3(0, -0.5f, 0));
        floor.add<CollisionBox>().size = Vec3(side, 1, side);
        hero = &w.create_object("_Ninja");
        hero->set_tag("Player");
        hero->add<HeroStandIn>();
    }
    Object& wall(const Vec3& c, const Vec3& size) {
        Object& o = w.create_object("wall");
        o.transform().set_position(c);
        o.add<CollisionBox>().size = size;
        return o;
    }
    void build() { EXPECT_TRUE(navigation(w).build_from_scene()); }
    // An enemy with an agent and a state machine, without states yet.
    CharacterStateMachine& enemy(const Vec3& at, const char* name = "enemy") {
        Object& o = w.create_object(name);
        o.transform().set_position(at);
        o.add<NavigationAgent>();
        return o.add<CharacterStateMachine>();
    }
    void run(int frames) { testkit::run_frames(w, frames); }
    template <class F>
    int run_until(int max_frames, F done) {
        for (int i = 0; i < max_frames; ++i) {
            w.step(1.0f / 60);
            if (done()) return i + 1;
        }
        return -1;
    }
};

} // namespace nt::npctest
