#include "game/combat/enemy_hit_volume.h"

#include "engine/core/describe.h"
#include "engine/physics/collider.h"
#include "game/combat/contact_receiver.h"
#include "game/hero/hit_receivers.h"

namespace game {

NT_DESCRIBE(EnemyHitVolume, nt::Component) {}

void EnemyHitVolume::on_trigger_enter(nt::Collider& other) {
    // The damage intake sits on an object above this bone.
    for (nt::Transform* t = transform().parent(); t; t = t->parent())
        if (ContactReceiver* r = find_receiver<ContactReceiver>(t->object())) {
            r->contact(other.object());
            return;
        }
}

} // namespace game
