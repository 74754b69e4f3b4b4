/*
 * A collider in the volume passes three tests before it counts as a blow: no player tag on it or
 * its ancestors, a root object not yet struck, and a receiver that answers the message.
 */
#include "game/legacy/classic_hit_volume.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(ClassicHitVolume, nt::Component) {
    NT_FIELD(damage);
    NT_STATE(hits);
}

void ClassicHitVolume::on_trigger_enter(nt::Collider& other) {
    nt::Object* o = &other.object();
    // The receiver is the highest object above the collider that answers "Damage".
    for (nt::Object* p = o; p; p = p->transform().parent() ? &p->transform().parent()->object() : nullptr)
        if (p->has_tag(tags::Player)) return;
    // Blows are remembered by topmost object, so a body with several colliders is struck once.
    nt::Object* root = o;
    while (nt::Transform* p = root->transform().parent()) root = &p->object();
    if (std::any_of(struck_.begin(), struck_.end(), [&](const nt::ObjRef& r) { return r.get() == root; })) return;
    // An unanswered message leaves the root unmarked, so the next stay event tries again.
    if (o->send_message_upwards("Damage", damage)) {
        struck_.push_back(nt::ObjRef(root));
        ++hits;
    }
}

} // namespace game
