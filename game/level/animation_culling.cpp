/*
 * Compares the distance to the hero with DistanceMax once a second and switches the animation
 * components on or off to match. on_start collects the references and schedules Check by its
 * registered name; Check measures and passes the decision to SwitchAll.
 */
#include "game/level/animation_culling.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

NT_DESCRIBE(optimalizaceAnimace, nt::Component) {
    NT_FIELD(aa);
    NT_FIELD(a);
    NT_FIELD(Player);
    NT_FIELD(Distance);
    NT_FIELD(DistanceMax);
    NT_FIELD(child);
    b.state("animating", &optimalizaceAnimace::animating_);
    b.method("Check", &optimalizaceAnimace::Check);
}

void optimalizaceAnimace::on_start() {
    aa = object().get<nt::Animator>();
    a = object().get<nt::ClipPlayer>();
    // A hero found by tag replaces the reference set in the scene; otherwise that one stays.
    if (nt::Object* hero = world().find_with_tag("Player")) Player = hero;
    invoke_repeating("Check", 1.0f, 1.0f);
}

void optimalizaceAnimace::Check() {
    nt::Object* hero = Player.get();
    if (!hero) return; // no hero: leave the animations as they are
    Distance = glm::distance(transform().position(), hero->transform().position());
    SwitchAll(Distance < DistanceMax);
}

void optimalizaceAnimace::SwitchAll(bool on) {
    animating_ = on;
    // When both components exist, only the clip player is switched and the animator keeps its
    // state.
    if (nt::ClipPlayer* legacy = a.get()) legacy->set_enabled(on);
    else if (nt::Animator* anim = aa.get()) anim->set_enabled(on);
    if (nt::Object* c = child.get()) {
        if (auto* anim = c->get<nt::Animator>()) anim->set_enabled(on);
        // Only direct children of `child` are visited, and only their animators; deeper
        // descendants are not reached.
        for (nt::Object* o : c->transform().children())
            if (auto* anim = o->get<nt::Animator>()) anim->set_enabled(on);
    }
}

} // namespace game
