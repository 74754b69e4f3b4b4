/*
 * Keeps one armoury item's record and paints its meshes with the look in use. The colours found on
 * the meshes are captured first, and each look is worked out from that capture, so repainting does
 * not pile tint upon tint. The methods that change the look set materialSelected and leave the
 * painting to refresh_look, where -1 stands for the lock look.
 */
#include "game/armoury/items_manager.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/model.h"
#include "game/armoury/armoury_catalogue.h"

namespace game {

NT_DESCRIBE(ItemsManager, nt::Component) {
    NT_FIELD(Materials);
    NT_FIELD(Locked);
    NT_FIELD(ItemData);
    NT_FIELD(AvailableAtLvl);
    NT_FIELD(value);
    NT_FIELD(CustomAnimation);
    NT_FIELD(materialSelected);
    NT_FIELD(LockLook);
    b.method("SetNewMaterial", &ItemsManager::SetNewMaterial);
}

void ItemsManager::on_create() {
    // An ammunition item shows the stock it is named after.
    const std::string key = stock_key();
    if (!key.empty()) ItemData = world().store().get_int(key);
    refresh_look();
}

std::string ItemsManager::stock_key() const { return std::string(ammunition_key(object().name())); }

void ItemsManager::collect() {
    bool stale = originals_.empty();
    // One dead handle, as after the meshes were rebuilt, makes the whole capture stale; otherwise
    // the first capture is kept.
    for (const Original& o : originals_)
        if (!o.model) stale = true;
    if (!stale) return;
    originals_.clear();
    for (nt::Model* m : object().get_all_in_children<nt::Model>(true))
        originals_.push_back({nt::CompRef<nt::Model>(m), m->color, m->emission});
}

void ItemsManager::show_lock_look(nt::Color lock) {
    LockLook = lock;
    materialSelected = -1;
    refresh_look();
}

void ItemsManager::show_look(int index) {
    if (Materials.empty()) return;
    if (index < 0 || index >= static_cast<int>(Materials.size())) {
        world().log().write("ItemsManager on ", object().path(), ": look ", index, " is not in Materials; using 0");
        index = 0;
    }
    materialSelected = index;
    refresh_look();
}

void ItemsManager::SetNewMaterial(bool up) {
    if (Materials.empty()) return;
    const int n = static_cast<int>(Materials.size());
    if (materialSelected < 0) {
        show_look(0);
        return;
    }
    // Wraps both ways: with 3 tints, down from 0 gives (-1 % 3 + 3) % 3 = 2, and up from 2 gives
    // 0.
    show_look(((materialSelected + (up ? 1 : -1)) % n + n) % n);
}

void ItemsManager::refresh_look() {
    collect();
    const bool lock = materialSelected < 0 || Materials.empty();
    // An index past the end is held to the last tint, so a list that became shorter is still read
    // within its bounds.
    const nt::Color tint =
        lock ? nt::Color{} : Materials[static_cast<std::size_t>(std::min<int>(materialSelected, static_cast<int>(Materials.size()) - 1))];
    for (const Original& o : originals_) {
        nt::Model* m = o.model.get();
        if (!m) continue;
        if (lock && materialSelected < 0) {
            m->color = {LockLook.r, LockLook.g, LockLook.b, o.color.a};
            m->emission = {0, 0, 0, 1};
        } else {
            m->color = {o.color.r * tint.r, o.color.g * tint.g, o.color.b * tint.b, o.color.a * tint.a};
            m->emission = o.emission;
        }
    }
}

} // namespace game
