/*
 * Solves a riddle of three numbered sockets that share one `hadanka` on the topmost parent. Each
 * `Sloup` finds it at start, matches entering objects by name and sets the flag for its number.
 * `hadanka` polls the three flags each frame and, once all are set, reveals its object and plays
 * the door clip and sound a single time.
 */
#include "game/level/script_riddle.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace game {

NT_DESCRIBE(hadanka, nt::Component) {
    NT_FIELD(dvere);
    NT_FIELD(done);
    NT_FIELD(jedna);
    NT_FIELD(dva);
    NT_FIELD(tri);
    NT_FIELD(ObjNaZapnuti);
    NT_FIELD(CvaknutiZvuk);
    b.method("zvukCvak", &hadanka::zvukCvak);
}

void hadanka::zvukCvak() {
    if (auto* src = object().get<nt::AudioSource>()) src->play_one_shot(CvaknutiZvuk);
}

void hadanka::on_frame() {
    // `done` ends the polling for good, so the door clip and sound are not restarted on later
    // frames.
    if (!jedna || !dva || !tri || done) return;
    if (nt::Object* o = ObjNaZapnuti.get()) o->set_active(true);
    done = true;
    if (nt::ClipPlayer* d = dvere.get()) d->play();
    if (auto* src = object().get<nt::AudioSource>()) src->play();
}

NT_DESCRIBE(Sloup, nt::Component) {
    NT_FIELD(HadankaScript);
    b.method("Ukotvit", &Sloup::Ukotvit);
}

void Sloup::on_start() {
    // Climbs to the root of the hierarchy; the result replaces whatever `HadankaScript` held
    // before.
    nt::Transform* top = &transform();
    while (top->parent()) top = top->parent();
    HadankaScript = top->object().get<hadanka>();
    // Physics can move the body for the first 3 s, after which `Ukotvit` makes it kinematic and
    // forces no longer shift it.
    invoke("Ukotvit", 3);
}

void Sloup::Ukotvit() {
    if (nt::RigidBody* b = object().get<nt::RigidBody>()) b->set_kinematic(true);
}

void Sloup::on_trigger_enter(nt::Collider& other) {
    hadanka* h = HadankaScript.get();
    if (!h) return;
    const std::string& socket = object().name();
    const std::string& pillar = other.object().name();
    // Only the first characters are compared, so a socket "2" accepts "2" as well as "2_pillar";
    // the empty check must come first.
    if (socket.empty() || pillar.empty() || socket[0] != pillar[0]) return;
    // Picks the flag to set by number: '2' points at `dva`, and any character outside '1' to '3'
    // gives null and is ignored.
    bool* placed = socket[0] == '1' ? &h->jedna : socket[0] == '2' ? &h->dva : socket[0] == '3' ? &h->tri : nullptr;
    // A socket already filled neither clicks nor counts again.
    if (!placed || *placed) return;
    h->zvukCvak();
    *placed = true;
}

} // namespace game
