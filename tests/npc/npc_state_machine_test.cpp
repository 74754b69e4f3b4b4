// The character state machine: states by name, triggers, health and death, switching off,
// states made by name through the component registry.
#include <gtest/gtest.h>

#include "engine/data/component_registry.h"
#include "tests/npc/npc_world.h"

namespace nt {
namespace {

using namespace npctest;
using namespace nt::literals;

TEST(NpcStateMachine, ChangesStateByNameAndRefusesUnknownNames) {
    Arena A;
    auto& m = A.enemy(Vec3(0.0f));
    auto& idle = m.add_state<CountingState>("Idle");
    auto& alert = m.add_state<CountingState>("Alert");
    m.add_state<CountingState>("Alert");  // a second of the same name is never chosen
    auto* second = dynamic_cast<CountingState*>(m.states().back());
    A.run(1);
    ASSERT_EQ(m.current_state(), &idle);  // the first state starts
    EXPECT_EQ(idle.entered, 1);
    EXPECT_EQ(m.current_state_name(), "Idle");

    EXPECT_TRUE(m.change_state("Alert"));
    EXPECT_EQ(m.current_state(), &alert);
    EXPECT_TRUE(m.in_state("Alert"_id));
    EXPECT_EQ(idle.left, 1);
    EXPECT_EQ(alert.entered, 1);
    EXPECT_EQ(second->entered, 0);
    EXPECT_EQ(m.previous_state(), &idle);

    // The active state again: no new entry.
    EXPECT_TRUE(m.change_state("Alert"));
    EXPECT_EQ(alert.entered, 1);

    // Unknown names change nothing and are logged.
    EXPECT_FALSE(m.change_state("Fly"));
    EXPECT_EQ(m.current_state(), &alert);
    EXPECT_TRUE(A.w.log().contains("no state named 'Fly'"));
    // By name through the class table too (as a timed call or message would).
    EXPECT_TRUE(m.object().send_message("change_state", std::string("Idle")));
    EXPECT_EQ(m.current_state(), &idle);

    // The running state runs each frame, the others do not.
    const int runs = idle.runs, alert_runs = alert.runs;
    A.run(3);
    EXPECT_EQ(idle.runs, runs + 3);
    EXPECT_EQ(alert.runs, alert_runs);
}

TEST(NpcStateMachine, InitialStateAndStatesOnChildObjects) {
    Arena A;
    auto& m = A.enemy(Vec3(0.0f));
    m.initial_state = "Guard";
    Object& brain = A.w.create_object("brain", &m.transform());
    auto& patrol = brain.add<CountingState>();
    patrol.state_name = "Patrol";
    auto& guard = brain.add<CountingState>();
    guard.state_name = "Guard";
    A.run(1);
    EXPECT_EQ(m.current_state(), &guard);
    EXPECT_EQ(m.states().size(), 2u);

    Arena B;
    auto& n = B.enemy(Vec3(0.0f));
    n.initial_state = "Nowhere";
    auto& first = n.add_state<CountingState>("First");
    B.run(1);
    EXPECT_EQ(n.current_state(), &first);
    EXPECT_TRUE(B.w.log().contains("no state named 'Nowhere' to start in"));
}

// Game code adds behaviours by class name, as scenes do.
TEST(NpcStateMachine, StatesAndTriggersMadeByClassName) {
    ComponentRegistry reg;
    register_npc_components(reg);
    reg.add<CountingState>();
    for (const char* name : {"CharacterStateMachine", "IdleState", "PatrolState", "ChaseState", "AttackState",
                             "RangedAttackState", "FleeState", "GotHitState", "DefendState", "DeadState",
                             "TargetDistanceTrigger", "TargetVisibleTrigger", "HealthBelowTrigger", "StateTimeTrigger",
                             "CharacterTrigger", "CountingState"})
        ASSERT_NE(reg.find(name), nullptr) << name;

    Arena A;
    auto& m = A.enemy(Vec3(0.0f));
    auto made = reg.find("CountingState")->create();
    auto* wait = static_cast<CountingState*>(m.object().add(std::move(made)));
    wait->state_name = "Wait";
    auto* go = static_cast<CountingState*>(m.object().add(reg.find("CountingState")->create()));
    go->state_name = "Go";
    auto* after = static_cast<StateTimeTrigger*>(m.object().add(reg.find("StateTimeTrigger")->create()));
    after->from_state = "Wait";
    after->to_state = "Go";
    after->seconds = 0.5f;
    m.refresh_states();
    A.run(1);
    EXPECT_EQ(m.current_state(), wait);
    A.run(20);
    EXPECT_EQ(m.current_state(), wait);
    A.run(15);
    EXPECT_EQ(m.current_state(), go);
}

TEST(NpcStateMachine, TriggersFireFromTheirStateInOrder) {
    Arena A;
    A.hero->transform().set_position(Vec3(10, 0, 0));
    auto& m = A.enemy(Vec3(0.0f));
    m.add_state<CountingState>("Idle");
    m.add_state<CountingState>("Near");
    m.add_state<CountingState>("Hurt");
    m.add_trigger<HealthBelowTrigger>("", "Hurt").health = 50;        // from any state, asked first
    m.add_trigger<TargetDistanceTrigger>("Idle", "Near").distance = 5;
    m.add_trigger<TargetDistanceTrigger>("Near", "Idle").invert = true;  // leave beyond 2 ...
    A.run(2);
    EXPECT_TRUE(m.in_state("Idle"_id));
    A.hero->transform().set_position(Vec3(4, 0, 0));
    A.run(1);
    EXPECT_TRUE(m.in_state("Near"_id));
    A.run(1);  // the inverted trigger's distance is 2: the hero at 4 is beyond it
    EXPECT_TRUE(m.in_state("Idle"_id));
    m.health = 40;
    A.run(1);
    EXPECT_TRUE(m.in_state("Hurt"_id));
    A.run(3);
    EXPECT_TRUE(m.in_state("Hurt"_id));  // it fires into Hurt only, never out of it
}

} // namespace
} // namespace nt
