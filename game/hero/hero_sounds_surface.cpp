// What a surface is made of, read from how it is drawn: the terrain's blend of grass, dirt,
// rock and snow where it is touched, the texture of a model, or of the part of a compound
// model nearest the point. Kept apart because the renderer's and the physics module's headers
// do not go into one source file together.
#include <algorithm>

#include "engine/core/object.h"
#include "engine/render/model.h"
#include "engine/render/terrain.h"
#include "engine/render/water_surface.h"
#include "game/hero/hero_sounds.h"

namespace game {

namespace {

using Surface = HeroSounds::Surface;

Surface of_texture(nt::TextureKind k, Surface fallback) {
    using T = nt::TextureKind;
    switch (k) {
    case T::Ground: case T::Leaves: case T::Straw: return Surface::Grass;
    case T::Dirt: case T::Cloth: return Surface::Dirt;
    case T::Stone: case T::Rock: case T::Blocks: case T::Bricks: case T::Cobbles: case T::Plaster: case T::RoofTiles:
        return Surface::Stone;
    case T::Wood: case T::Planks: case T::Bark: return Surface::Wood;
    case T::Snow: case T::Ice: return Surface::Snow;
    case T::Water: return Surface::Water;
    default: return fallback;
    }
}

} // namespace

HeroSounds::Surface HeroSounds::surface_of(const nt::Object& hit, const nt::Vec3& point) {
    // A collider of its own below the drawn thing: the nearest object up the tree that is drawn.
    const nt::Object* drawn = &hit;
    for (int up = 0; up < 3 && drawn && !drawn->get<nt::Model>() && !drawn->get<nt::Terrain>() &&
                     !drawn->get<nt::WaterSurface>();
         ++up) {
        const nt::Transform* parent = drawn->transform().parent();
        drawn = parent ? &parent->object() : nullptr;
    }
    const nt::Object& object = drawn ? *drawn : hit;
    if (const nt::Terrain* t = object.get<nt::Terrain>()) {
        const nt::Vec4 w = t->surface_at(point.x, point.z);
        const Surface kinds[4] = {Surface::Grass, Surface::Dirt, Surface::Stone, Surface::Snow};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (w[i] > w[best]) best = i;
        return kinds[best];
    }
    if (object.get<nt::WaterSurface>()) return Surface::Water;
    const nt::Model* m = object.get<nt::Model>();
    if (!m) return Surface::Dirt;
    if (m->shape == nt::Model::Shape::Compound && !m->parts.empty()) {
        const nt::Vec3 local = object.transform().inverse_transform_point(point);
        const nt::ModelPart* nearest = &m->parts.front();
        float best = 1e30f;
        for (const nt::ModelPart& p : m->parts) {
            const nt::Vec3 d = local - p.position;
            const float dd = glm::dot(d, d);
            if (dd < best) { best = dd; nearest = &p; }
        }
        return of_texture(nearest->texture, Surface::Stone);
    }
    return of_texture(m->texture, Surface::Dirt);
}

} // namespace game
