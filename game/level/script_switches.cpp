/*
 * Counts switch hits and starts a mechanism after a delay when the count reaches its target. Hits
 * only raise `pocetPak`; `on_frame` notices the match and schedules `Aktivate` by name.
 */
#include "game/level/script_switches.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(skriptNaPaky, nt::Component) {
    NT_FIELD(anim);
    NT_FIELD(pocetPak);
    NT_FIELD(pocetPakMax);
    NT_FIELD(done);
    NT_FIELD(objNaAktivaci);
    NT_FIELD(prodleva);
    NT_FIELD(Kormidlo);
    b.method("pridat", &skriptNaPaky::pridat);
    b.method("Aktivate", &skriptNaPaky::Aktivate);
}

void skriptNaPaky::on_frame() {
    if (pocetPak == pocetPakMax && !done) {
        // Set before the delay runs, since the count still matches on the following frames and
        // would schedule `Aktivate` again. With a target of 2, the second hit starts it.
        done = true;
        invoke("Aktivate", static_cast<float>(prodleva));
    }
}

void skriptNaPaky::Aktivate() {
    if (nt::Object* o = objNaAktivaci.get()) o->set_active(true);
    if (auto* src = object().get<nt::AudioSource>()) src->play();
    nt::ClipPlayer* a = anim.get();
    if (a) a->play();
    // The hero becomes a child of the animated object and so is carried along by its motion.
    if (Kormidlo && a)
        if (nt::Object* hero = world().find_with_tag(tags::Player)) hero->transform().set_parent(&a->transform(), true);
}

} // namespace game
