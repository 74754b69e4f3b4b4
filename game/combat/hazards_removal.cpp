/*
 * Both components schedule removal as they are created, so deadTime counts from that moment; list
 * entries that no longer exist are skipped.
 */
#include "game/combat/hazards_removal.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace game {

NT_DESCRIBE(Destroy, nt::Component) { NT_FIELD(deadTime); }

void Destroy::on_create() { world().destroy(object(), deadTime); }

NT_DESCRIBE(DestroyObjects, nt::Component) {
    NT_FIELD(deadTime);
    NT_FIELD(Objects);
}

void DestroyObjects::on_create() {
    for (const nt::ObjRef& r : Objects)
        if (nt::Object* o = r.get()) world().destroy(*o, deadTime);
}

} // namespace game
