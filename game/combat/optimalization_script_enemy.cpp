/*
 * Switches an enemy's state machine, animation, navigation agent and first Hide object off and on
 * together. The start routine fills in missing references, schedules Detekce once a second and
 * puts the enemy to sleep; Detekce then measures the distance to the hero and calls Enable or
 * books a delayed Disable. Enable and Disable can also be called from outside, and EnableBool
 * makes a repeated call harmless. Once zasahBool is set, neither Detekce nor Disable acts.
 */
#include "game/combat/optimalization_script_enemy.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(OptimalizationScriptEnemy, nt::Component) {
    NT_FIELD(EnableBool);
    NT_FIELD(zasahBool);
    NT_FIELD(Hide);
    NT_FIELD(Player);
    NT_FIELD(Distance);
    NT_FIELD(Ai);
    NT_FIELD(Animace);
    NT_FIELD(Animator);
    NT_FIELD(navmesh);
    b.method("Enable", &OptimalizationScriptEnemy::Enable);
    b.method("Disable", &OptimalizationScriptEnemy::Disable);
    b.method("Detekce", &OptimalizationScriptEnemy::Detekce);
}

namespace {
constexpr float kWakeDistance = 35;
constexpr float kSleepAfter = 15;
constexpr nt::NameId kAttack = nt::hash_name("Attack");
} // namespace

void OptimalizationScriptEnemy::on_start() { start_routine(starting()); }

nt::Routine OptimalizationScriptEnemy::starting() {
    nt::Object& o = object();
    if (!Ai) Ai = o.get<nt::CharacterStateMachine>();
    if (!Animace) Animace = o.get_in_children<nt::ClipPlayer>(true);
    if (!Animator) Animator = o.get_in_children<nt::Animator>(true);
    if (!navmesh) navmesh = o.get<nt::NavigationAgent>();
    invoke_repeating("Detekce", 2, 1);
    co_await nt::wait_seconds(1);
    if (nt::Object* hero = world().find_with_tag(tags::Player)) Player = hero;
    // Disable returns early while EnableBool is false, so the flag is raised first; otherwise the
    // parts would stay on after this call.
    EnableBool = true;
    Disable();
}

void OptimalizationScriptEnemy::show_hidden(bool on) {
    if (!Hide.empty())
        if (nt::Object* h = Hide[0].get()) h->set_active(on);
}

void OptimalizationScriptEnemy::Detekce() {
    nt::Object* hero = Player.get();
    if (zasahBool || !hero) return;
    Distance = glm::length(hero->transform().position() - transform().position());
    if (nt::Animator* an = Animator.get())
        if (an->has_parameter(kAttack)) {
            nt::CharacterStateMachine* m = Ai.get();
            // The animator's flag mirrors the state machine's current state at each pass, and a
            // missing state machine clears it.
            an->set_bool(kAttack, m && m->current_state_name() == "Attack");
        }
    if (Distance < kWakeDistance) {
        if (!EnableBool) Enable();
    } else if (EnableBool) {
        invoke("Disable", kSleepAfter);
    }
}

void OptimalizationScriptEnemy::Enable() {
    if (EnableBool) return;
    EnableBool = true;
    show_hidden(true);
    if (nt::CharacterStateMachine* m = Ai.get()) m->set_enabled(true);
    if (nt::Animator* an = Animator.get()) an->set_enabled(true);
    else if (nt::ClipPlayer* cp = Animace.get()) cp->play("idle");
    if (nt::NavigationAgent* ag = navmesh.get()) ag->set_enabled(true);
    // Covers a wake from afar, such as by the camera's ray: with Distance at 60 the enemy gets a
    // full 15 seconds, because older bookings are dropped first. A wake from Detekce has Distance
    // under 35 and books nothing.
    if (!zasahBool && Distance > kWakeDistance) {
        cancel_invoke("Disable");
        invoke("Disable", kSleepAfter);
    }
}

void OptimalizationScriptEnemy::Disable() {
    // Tested here as well as in Detekce because a Disable booked before the hit may still fire
    // afterwards.
    if (zasahBool) return;
    cancel_invoke("Disable");
    if (!EnableBool) return;
    EnableBool = false;
    show_hidden(false);
    if (nt::CharacterStateMachine* m = Ai.get()) m->set_enabled(false);
    if (nt::Animator* an = Animator.get()) an->set_enabled(false);
    else if (nt::ClipPlayer* cp = Animace.get()) cp->stop("idle");
    if (nt::NavigationAgent* ag = navmesh.get()) ag->set_enabled(false);
}

} // namespace game
