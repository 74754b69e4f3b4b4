/*
 * Copies one of four terrain profiles onto the active terrain, picked by the quality level the
 * engine reports. on_create finds the terrain first and then runs Quality, which does the lookup,
 * the copy and the hiding. Without the services, a matching profile or an active, enabled terrain,
 * Quality leaves before it changes anything, so the listed objects stay visible too.
 */
#include "game/frontend/quality_script.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/terrain.h"
#include "engine/services/services.h"

namespace game {

NT_RECORD(QualityScript::Profile) {
    NT_FIELD(BaseMapDist);
    NT_FIELD(PixelErrorResolution);
    NT_FIELD(DetailDistanceGrassStones);
    NT_FIELD(DetailDensityGrassStones);
    NT_FIELD(TreeDistance);
    NT_FIELD(BillboardStart);
    NT_FIELD(DrawVegetation);
    NT_FIELD(Arrays);
    NT_FIELD(HideObjects);
}

NT_DESCRIBE(QualityScript, nt::Component) {
    NT_ENUM(QualityType, {"VeryLow", "Low", "Medium", "High"});
    NT_FIELD(verylow);
    NT_FIELD(low);
    NT_FIELD(medium);
    NT_FIELD(high);
    NT_STATE(applied);
    b.method("Quality", &QualityScript::Quality);
}

// The pointer leads into this component's own fields, so it must not outlive the component.
const QualityScript::Profile* QualityScript::profile_for(int level) const {
    switch (level) {
    case 0: return &verylow;
    case 1: return &low;
    case 2: return &medium;
    case 3: return &high;
    default: return nullptr;
    }
}

void QualityScript::on_create() {
    auto* render = world().subsystem<nt::RenderSystem>();
    // The component search is used only when there is no render system; one without an active
    // terrain leaves teren null.
    teren = render ? render->active_terrain() : world().find_component<nt::Terrain>();
    if (!teren) world().log().info("QualityScript on ", object().path(), ": no active terrain, nothing applied");
    Quality();
}

void QualityScript::Quality() {
    auto* services = world().subsystem<nt::Services>();
    // -1 matches no case in profile_for, so missing services end in the return below.
    const int level = services ? services->quality().current() : -1;
    const Profile* p = profile_for(level);
    if (!p) return;
    nt::Terrain* t = teren;
    if (!t || !t->active_and_enabled()) return; // a level without an active terrain: nothing applies
    {
        t->base_map_distance = static_cast<float>(p->BaseMapDist);
        t->pixel_error = static_cast<float>(p->PixelErrorResolution);
        t->detail_distance = static_cast<float>(p->DetailDistanceGrassStones);
        t->detail_density = p->DetailDensityGrassStones;
        t->tree_distance = static_cast<float>(p->TreeDistance);
        t->billboard_start = static_cast<float>(p->BillboardStart);
        t->draw_vegetation = p->DrawVegetation;
    }
    // Objects are only switched off: running Quality again at another level does not bring back
    // what an earlier profile hid. Empty slots are skipped.
    for (const nt::ObjRef& o : p->HideObjects)
        if (o) o->set_active(false);
    applied = level;
}

} // namespace game
