// Surfaces for the hero sound tests, in a source file of their own: the renderer's and the
// physics module's headers do not go into one file together.
#include <string>

#include "engine/core/world.h"
#include "engine/render/model.h"
#include "engine/render/terrain.h"
#include "game/hero/hero_sounds.h"

namespace game::testing {

namespace {

const char* name_of(HeroSounds::Surface s) { return HeroSounds::step_clip(s); }

} // namespace

// Every case of the table, as "texture: got X, want Y" lines for those that differ.
std::string surface_table_mismatches(nt::World& world) {
    using S = HeroSounds::Surface;
    using T = nt::TextureKind;
    std::string out;
    auto check = [&](const std::string& what, S got, S want) {
        if (got != want) out += what + ": got " + name_of(got) + ", want " + name_of(want) + "\n";
    };
    const struct { T texture; S surface; } models[] = {
        {T::Ground, S::Grass}, {T::Dirt, S::Dirt},   {T::Cobbles, S::Stone}, {T::Blocks, S::Stone},
        {T::Rock, S::Stone},   {T::Planks, S::Wood}, {T::Bark, S::Wood},     {T::Snow, S::Snow},
        {T::Ice, S::Snow},     {T::Water, S::Water}, {T::Straw, S::Grass},   {T::None, S::Dirt},
    };
    for (const auto& c : models) {
        nt::Object& o = world.create_object("Drawn");
        o.add<nt::Model>().texture = c.texture;
        const std::string what = "texture " + std::to_string(static_cast<int>(c.texture));
        check(what, HeroSounds::surface_of(o, nt::Vec3(0.0f)), c.surface);
        // A collider of its own under the drawn object answers for it.
        nt::Object& child = world.create_object("Collider", &o.transform());
        check(what + " (child)", HeroSounds::surface_of(child, nt::Vec3(0.0f)), c.surface);
    }

    // A compound: the part nearest the point, a plank walk beside a stone wall.
    nt::Object& hut = world.create_object("Hut");
    hut.transform().set_position(nt::Vec3(10, 0, 0));
    nt::ModelPart floor, wall;
    floor.position = nt::Vec3(0, 0, 0);
    floor.texture = T::Planks;
    wall.position = nt::Vec3(3, 1, 0);
    wall.texture = T::Blocks;
    hut.add<nt::Model>().set_parts({floor, wall});
    check("compound floor", HeroSounds::surface_of(hut, nt::Vec3(10.2f, 0, 0)), S::Wood);
    check("compound wall", HeroSounds::surface_of(hut, nt::Vec3(13, 1, 0.3f)), S::Stone);

    // The terrain says what it shows where it is touched: flat grass, a steep rocky side.
    nt::Object& ground = world.create_object("Land");
    auto& t = ground.add<nt::Terrain>();
    t.columns = 5;
    t.rows = 2;
    t.size = nt::Vec3(8, 20, 2);
    t.heights = {0, 0, 0, 0.5f, 1, 0, 0, 0, 0.5f, 1};
    t.dirt_patches = 0;
    t.rebuild();
    check("terrain flat", HeroSounds::surface_of(ground, nt::Vec3(0.5f, 0, 1)), S::Grass);
    check("terrain steep", HeroSounds::surface_of(ground, nt::Vec3(8, 20, 1)), S::Stone);
    t.snow_height = -100;
    check("terrain snowed", HeroSounds::surface_of(ground, nt::Vec3(0.5f, 0, 1)), S::Snow);
    return out;
}

} // namespace game::testing
