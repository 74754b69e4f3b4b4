/*
 * Keeps a spawned object present and removes short-lived ones, both on timers. The respawner polls
 * the handle of its current copy and spawns another at its own position and rotation once that
 * handle is empty.
 */
#include "game/level/script_respawn.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace game {

namespace {
constexpr float kInterval = 45;
}

NT_DESCRIBE(ObnoveniObjektu, nt::Component) {
    NT_FIELD(SpawnObject);
    NT_FIELD(Hlidani);
    b.method("Kontrola", &ObnoveniObjektu::Kontrola);
}

// The first check also waits the full interval, so a place that starts empty stays so for 45 s.
void ObnoveniObjektu::on_start() { invoke_repeating("Kontrola", kInterval, kInterval); }

void ObnoveniObjektu::Kontrola() {
    if (Hlidani.get()) return;
    if (SpawnObject.empty()) return;
    // Storing the new copy makes it the watched one, which blocks further spawns while it exists.
    Hlidani = world().spawn(SpawnObject.view(), transform().position(), transform().rotation());
}

NT_DESCRIBE(TimeKiller, nt::Component) { NT_FIELD(lifeTime); }

void TimeKiller::on_enable() { world().destroy(object(), lifeTime); }

} // namespace game
