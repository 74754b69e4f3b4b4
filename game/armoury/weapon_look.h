#pragma once
// Builds a weapon of the catalogue (by its name) out of primitive meshes under this object:
// blades, guards, grips, heads, limbs and strings. Held weapons point along the object's +Z
// with the grip at its origin, as the hand and holster anchors of the hero's rig expect;
// upright ones stand along +Y centred on the object, for display stands and carousels.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

struct WeaponShape;

class WeaponLook : public nt::Component {
    NT_COMPONENT(WeaponLook)
public:
    std::string item;      // catalogue name
    bool upright = false;  // stand along +Y, centred (display) instead of the held pose
    float scale = 1;
    float fit = 0;         // above 0: scale so that the longest side is this long (overrides scale)

    void on_create() override;

    // Builds another item in place of the current one (nothing when the name is the same).
    void set_item(const std::string& name);
    // The item currently built ("" when nothing is).
    const std::string& built() const { return built_; }
    // Size of the built meshes in the object's space (before `scale`).
    nt::Vec3 size() const { return size_; }
    // The colour that stands for the item (blade, head or limbs).
    nt::Color accent() const { return accent_; }

    // Makes the meshes of a shape under `parent` (pivot object named "Look"); returns the pivot.
    // With `fit` above 0 the look is scaled so that its longest side is `fit` long.
    static nt::Object* build_shape(nt::Object& parent, const WeaponShape& shape, bool upright, float scale,
                                   nt::Vec3* size_out = nullptr, float fit = 0);
    // The scale the built look has (scale, or what `fit` asked for).
    float shown_scale() const { return shown_scale_; }

private:
    void rebuild();
    std::string built_;
    nt::ObjRef pivot_;
    nt::Vec3 size_{0.0f};
    float shown_scale_ = 1;
    nt::Color accent_{1, 1, 1, 1};
};

} // namespace game
