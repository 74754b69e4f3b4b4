#include "engine/anim/humanoid_rig.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"

namespace nt {

namespace {

constexpr Color rgb(float r, float g, float b) { return Color{r, g, b, 1}; }

struct Palette {
    Color skin, cloth, cloth2, trim, wrap, hands, feet, hair;
};

struct Build {
    float shoulder = 0.19f; // half distance between the shoulders
    float hip = 0.095f;     // half distance between the hips
    float limb = 1.0f;      // limb thickness factor
    float torso = 1.0f;     // torso width factor
    float head = 1.0f;      // head size factor
};

std::array<Vec3, kBoneCount> skeleton(const Build& b) {
    std::array<Vec3, kBoneCount> o{};
    auto at = [&](Bone bone, float x, float y, float z) { o[bone_index(bone)] = Vec3(x, y, z); };
    at(Bone::Hips, 0, 0.97f, 0);
    at(Bone::Spine, 0, 0.10f, 0);
    at(Bone::Chest, 0, 0.20f, 0);
    at(Bone::Neck, 0, 0.25f, 0);
    at(Bone::Head, 0, 0.08f, 0);
    at(Bone::UpperArmL, -b.shoulder, 0.20f, 0);
    at(Bone::UpperArmR, b.shoulder, 0.20f, 0);
    at(Bone::ForearmL, 0, -0.28f, 0);
    at(Bone::ForearmR, 0, -0.28f, 0);
    at(Bone::HandL, 0, -0.25f, 0);
    at(Bone::HandR, 0, -0.25f, 0);
    at(Bone::ThighL, -b.hip, -0.04f, 0);
    at(Bone::ThighR, b.hip, -0.04f, 0);
    at(Bone::ShinL, 0, -0.45f, 0);
    at(Bone::ShinR, 0, -0.45f, 0);
    at(Bone::FootL, 0, -0.43f, 0);
    at(Bone::FootR, 0, -0.43f, 0);
    at(Bone::ToeL, 0, -0.04f, 0.13f);
    at(Bone::ToeR, 0, -0.04f, 0.13f);
    return o;
}

struct Dresser {
    std::vector<RigPart>& parts;
    void add(Bone bone, PartShape shape, Vec3 size, Vec3 offset, Color c, Vec3 euler = Vec3(0.0f)) {
        RigPart p;
        p.bone = bone;
        p.shape = shape;
        p.size = size;
        p.offset = offset;
        p.euler = euler;
        p.color = c;
        parts.push_back(p);
    }
    void both(Bone l, Bone r, PartShape shape, Vec3 size, Vec3 offset, Color c, Vec3 euler = Vec3(0.0f)) {
        add(l, shape, size, Vec3(-offset.x, offset.y, offset.z), c, Vec3(euler.x, -euler.y, -euler.z));
        add(r, shape, size, offset, c, euler);
    }
    void prop(std::string_view anchor, PartShape shape, Vec3 size, Vec3 offset, Color c, Vec3 euler = Vec3(0.0f)) {
        RigPart p;
        p.bone = Bone::HandR;
        p.anchor = anchor;
        p.shape = shape;
        p.size = size;
        p.offset = offset;
        p.euler = euler;
        p.color = c;
        p.prop = true;
        parts.push_back(p);
    }
};

// The body every look shares: pelvis, belly, chest and shoulders, neck, limbs, hands, feet.
void body(Dresser& d, const Build& b, const Palette& p, bool sleeves_bare = false) {
    float l = b.limb, w = b.torso;
    d.add(Bone::Hips, PartShape::Capsule, {0.31f * w, 0.22f, 0.2f}, {0, 0.0f, 0}, p.cloth);
    d.add(Bone::Spine, PartShape::Capsule, {0.29f * w, 0.28f, 0.19f}, {0, 0.1f, 0}, p.cloth);
    d.add(Bone::Chest, PartShape::Capsule, {0.36f * w, 0.33f, 0.22f}, {0, 0.12f, 0}, p.cloth);
    d.add(Bone::Chest, PartShape::Capsule, {0.13f * l, 2 * b.shoulder + 0.1f, 0.14f * l}, {0, 0.2f, 0}, sleeves_bare ? p.skin : p.cloth,
          {0, 0, 90});
    d.add(Bone::Neck, PartShape::Capsule, {0.09f, 0.14f, 0.09f}, {0, 0.04f, 0}, p.skin);
    d.both(Bone::UpperArmL, Bone::UpperArmR, PartShape::Capsule, {0.1f * l, 0.32f, 0.1f * l}, {0, -0.13f, 0},
           sleeves_bare ? p.skin : p.cloth);
    d.both(Bone::ForearmL, Bone::ForearmR, PartShape::Capsule, {0.085f * l, 0.28f, 0.085f * l}, {0, -0.12f, 0}, p.wrap);
    d.both(Bone::HandL, Bone::HandR, PartShape::Box, {0.06f, 0.1f, 0.085f}, {0, -0.05f, 0.005f}, p.hands);
    d.both(Bone::HandL, Bone::HandR, PartShape::Capsule, {0.025f, 0.06f, 0.025f}, {0, -0.03f, 0.045f}, p.hands, {30, 0, 0});
    d.both(Bone::ThighL, Bone::ThighR, PartShape::Capsule, {0.15f * l, 0.48f, 0.15f * l}, {0, -0.21f, 0}, p.cloth2);
    d.both(Bone::ShinL, Bone::ShinR, PartShape::Capsule, {0.11f * l, 0.46f, 0.11f * l}, {0, -0.21f, 0}, p.wrap);
    d.both(Bone::FootL, Bone::FootR, PartShape::Box, {0.1f, 0.07f, 0.17f}, {0, -0.015f, 0.03f}, p.feet);
    d.both(Bone::ToeL, Bone::ToeR, PartShape::Box, {0.095f, 0.05f, 0.08f}, {0, 0.0f, 0.0f}, p.feet);
}

// A face: the head shape itself, eyes, nose, ears, a mouth line.
void face(Dresser& d, const Build& b, Color skin, Color eyes, bool ears = true) {
    float h = b.head;
    d.add(Bone::Head, PartShape::Sphere, {0.21f * h, 0.25f * h, 0.23f * h}, {0, 0.12f * h, 0.005f}, skin);
    d.both(Bone::Head, Bone::Head, PartShape::Sphere, {0.03f, 0.022f, 0.015f}, {0.045f * h, 0.14f * h, 0.108f * h}, eyes);
    d.add(Bone::Head, PartShape::Box, {0.03f, 0.05f, 0.04f}, {0, 0.11f * h, 0.115f * h}, skin, {-10, 0, 0});
    if (ears) d.both(Bone::Head, Bone::Head, PartShape::Sphere, {0.03f, 0.06f, 0.04f}, {0.105f * h, 0.12f * h, 0}, skin);
}

RigLook make_ninja() {
    RigLook look;
    look.name = "ninja";
    Build b;
    look.offsets = skeleton(b);
    Palette p{rgb(0.86f, 0.66f, 0.52f), rgb(0.1f, 0.11f, 0.16f), rgb(0.12f, 0.13f, 0.19f), rgb(0.72f, 0.08f, 0.08f),
              rgb(0.32f, 0.33f, 0.37f), rgb(0.15f, 0.15f, 0.17f), rgb(0.16f, 0.16f, 0.18f), rgb(0.05f, 0.05f, 0.06f)};
    Dresser d{look.parts};
    body(d, b, p);
    // hood with an eye slit, headband with trailing tails, red sash
    d.add(Bone::Head, PartShape::Sphere, {0.235f, 0.27f, 0.25f}, {0, 0.12f, -0.005f}, p.cloth);
    d.add(Bone::Head, PartShape::Box, {0.17f, 0.065f, 0.06f}, {0, 0.14f, 0.1f}, p.skin);
    d.both(Bone::Head, Bone::Head, PartShape::Sphere, {0.032f, 0.022f, 0.012f}, {0.043f, 0.142f, 0.131f}, rgb(0.04f, 0.03f, 0.03f));
    d.add(Bone::Head, PartShape::Cylinder, {0.245f, 0.04f, 0.26f}, {0, 0.185f, -0.005f}, p.trim);
    d.add(Bone::Head, PartShape::Box, {0.03f, 0.2f, 0.012f}, {0.035f, 0.13f, -0.14f}, p.trim, {25, 0, 12});
    d.add(Bone::Head, PartShape::Box, {0.03f, 0.17f, 0.012f}, {-0.01f, 0.14f, -0.14f}, p.trim, {30, 0, -8});
    d.add(Bone::Hips, PartShape::Box, {0.335f, 0.07f, 0.225f}, {0, 0.075f, 0}, p.trim);
    d.add(Bone::Hips, PartShape::Box, {0.05f, 0.2f, 0.02f}, {0.09f, -0.03f, 0.11f}, p.trim, {0, 0, 8});
    // wrist and ankle bands
    d.both(Bone::ForearmL, Bone::ForearmR, PartShape::Cylinder, {0.1f, 0.05f, 0.1f}, {0, -0.22f, 0}, p.cloth);
    d.both(Bone::ShinL, Bone::ShinR, PartShape::Cylinder, {0.12f, 0.05f, 0.12f}, {0, -0.4f, 0}, p.cloth);
    // katana on the back, and in hand as a prop
    d.add(Bone::Chest, PartShape::Box, {0.04f, 0.75f, 0.03f}, {0.02f, 0.1f, -0.14f}, rgb(0.08f, 0.06f, 0.05f), {0, 0, 35});
    d.prop("weapon_R", PartShape::Box, {0.025f, 0.06f, 0.75f}, {0, 0, 0.42f}, rgb(0.8f, 0.82f, 0.86f));
    d.prop("weapon_R", PartShape::Cylinder, {0.1f, 0.02f, 0.1f}, {0, 0, 0.04f}, rgb(0.7f, 0.6f, 0.2f), {90, 0, 0});
    return look;
}

RigLook make_elder() {
    RigLook look;
    look.name = "ninja_elder";
    Build b;
    b.shoulder = 0.18f;
    b.limb = 0.95f;
    look.scale = 0.97f;
    look.offsets = skeleton(b);
    Palette p{rgb(0.82f, 0.64f, 0.52f), rgb(0.62f, 0.6f, 0.55f), rgb(0.3f, 0.3f, 0.34f), rgb(0.25f, 0.2f, 0.45f),
              rgb(0.55f, 0.53f, 0.48f), rgb(0.82f, 0.64f, 0.52f), rgb(0.2f, 0.16f, 0.12f), rgb(0.92f, 0.92f, 0.9f)};
    Dresser d{look.parts};
    body(d, b, p);
    face(d, b, p.skin, rgb(0.05f, 0.05f, 0.05f));
    // white hair at the back, long beard and brows, a wide straw hat, a robe skirt and sash
    d.add(Bone::Head, PartShape::Sphere, {0.22f, 0.2f, 0.2f}, {0, 0.12f, -0.04f}, p.hair);
    d.add(Bone::Head, PartShape::Capsule, {0.11f, 0.22f, 0.06f}, {0, 0.0f, 0.1f}, p.hair, {-12, 0, 0});
    d.add(Bone::Head, PartShape::Box, {0.14f, 0.02f, 0.02f}, {0, 0.17f, 0.11f}, p.hair);
    d.add(Bone::Head, PartShape::Cone, {0.6f, 0.16f, 0.6f}, {0, 0.27f, 0}, rgb(0.78f, 0.66f, 0.38f));
    d.add(Bone::Head, PartShape::Cylinder, {0.22f, 0.05f, 0.22f}, {0, 0.22f, 0}, rgb(0.6f, 0.48f, 0.26f));
    d.add(Bone::Hips, PartShape::Cone, {0.46f, 0.55f, 0.4f}, {0, -0.22f, 0}, p.cloth, {180, 0, 0});
    d.add(Bone::Hips, PartShape::Box, {0.34f, 0.08f, 0.23f}, {0, 0.075f, 0}, p.trim);
    d.add(Bone::Chest, PartShape::Box, {0.04f, 0.3f, 0.02f}, {0.04f, 0.1f, 0.115f}, p.trim, {0, 0, -25});
    d.prop("weapon_R", PartShape::Cylinder, {0.04f, 1.6f, 0.04f}, {0, -0.1f, 0.02f}, rgb(0.4f, 0.28f, 0.15f));
    return look;
}

RigLook make_barbarian() {
    RigLook look;
    look.name = "barbarian";
    Build b;
    b.shoulder = 0.23f;
    b.hip = 0.11f;
    b.limb = 1.3f;
    b.torso = 1.3f;
    b.head = 1.05f;
    look.scale = 1.12f;
    look.offsets = skeleton(b);
    Palette p{rgb(0.8f, 0.57f, 0.42f), rgb(0.8f, 0.57f, 0.42f), rgb(0.35f, 0.24f, 0.15f), rgb(0.3f, 0.22f, 0.14f),
              rgb(0.8f, 0.57f, 0.42f), rgb(0.8f, 0.57f, 0.42f), rgb(0.22f, 0.15f, 0.1f), rgb(0.7f, 0.35f, 0.12f)};
    Dresser d{look.parts};
    body(d, b, p, true);
    face(d, b, p.skin, rgb(0.05f, 0.05f, 0.05f));
    // fur over the shoulders, belt with a buckle, loincloth, boots and bracers
    d.add(Bone::Chest, PartShape::Capsule, {0.2f, 0.62f, 0.3f}, {0, 0.22f, -0.02f}, rgb(0.42f, 0.3f, 0.2f), {0, 0, 90});
    d.add(Bone::Hips, PartShape::Box, {0.42f, 0.1f, 0.28f}, {0, 0.07f, 0}, rgb(0.25f, 0.17f, 0.1f));
    d.add(Bone::Hips, PartShape::Box, {0.1f, 0.08f, 0.02f}, {0, 0.07f, 0.145f}, rgb(0.75f, 0.65f, 0.3f));
    d.add(Bone::Hips, PartShape::Box, {0.2f, 0.3f, 0.02f}, {0, -0.12f, 0.13f}, p.cloth2);
    d.both(Bone::ShinL, Bone::ShinR, PartShape::Capsule, {0.16f, 0.3f, 0.16f}, {0, -0.3f, 0}, p.feet);
    d.both(Bone::ForearmL, Bone::ForearmR, PartShape::Cylinder, {0.13f, 0.12f, 0.13f}, {0, -0.17f, 0}, rgb(0.3f, 0.22f, 0.14f));
    // beard, horned helmet
    d.add(Bone::Head, PartShape::Capsule, {0.16f, 0.16f, 0.08f}, {0, 0.03f, 0.09f}, p.hair);
    d.add(Bone::Head, PartShape::Sphere, {0.245f, 0.2f, 0.255f}, {0, 0.19f, 0}, rgb(0.45f, 0.45f, 0.48f));
    d.add(Bone::Head, PartShape::Box, {0.03f, 0.1f, 0.02f}, {0, 0.13f, 0.125f}, rgb(0.45f, 0.45f, 0.48f));
    d.both(Bone::Head, Bone::Head, PartShape::Cone, {0.06f, 0.2f, 0.06f}, {0.15f, 0.28f, 0}, rgb(0.92f, 0.88f, 0.78f), {0, 0, -55});
    // two-handed axe
    d.prop("weapon_R", PartShape::Cylinder, {0.045f, 1.0f, 0.045f}, {0, 0, 0.15f}, rgb(0.35f, 0.24f, 0.14f), {90, 0, 0});
    d.prop("weapon_R", PartShape::Box, {0.24f, 0.03f, 0.3f}, {0.12f, 0, 0.52f}, rgb(0.7f, 0.72f, 0.75f));
    return look;
}

RigLook make_archer() {
    RigLook look;
    look.name = "archer";
    Build b;
    b.shoulder = 0.185f;
    b.limb = 0.95f;
    b.torso = 0.95f;
    look.offsets = skeleton(b);
    Palette p{rgb(0.84f, 0.64f, 0.5f), rgb(0.2f, 0.38f, 0.18f), rgb(0.35f, 0.27f, 0.18f), rgb(0.45f, 0.3f, 0.16f),
              rgb(0.45f, 0.32f, 0.2f), rgb(0.45f, 0.32f, 0.2f), rgb(0.3f, 0.2f, 0.12f), rgb(0.35f, 0.22f, 0.1f)};
    Dresser d{look.parts};
    body(d, b, p);
    face(d, b, p.skin, rgb(0.05f, 0.05f, 0.05f), false);
    // a pointed hood, tunic skirt, belt, quiver with fletchings, a bow as a prop
    d.add(Bone::Head, PartShape::Sphere, {0.245f, 0.25f, 0.24f}, {0, 0.14f, -0.03f}, p.cloth);
    d.add(Bone::Head, PartShape::Cone, {0.14f, 0.18f, 0.14f}, {0, 0.23f, -0.09f}, p.cloth, {-40, 0, 0});
    d.add(Bone::Neck, PartShape::Cone, {0.36f, 0.2f, 0.3f}, {0, -0.02f, 0}, p.cloth);
    d.add(Bone::Hips, PartShape::Cone, {0.38f, 0.3f, 0.28f}, {0, -0.1f, 0}, p.cloth, {180, 0, 0});
    d.add(Bone::Hips, PartShape::Box, {0.33f, 0.06f, 0.22f}, {0, 0.075f, 0}, p.trim);
    d.add(Bone::Chest, PartShape::Cylinder, {0.11f, 0.5f, 0.11f}, {-0.06f, 0.12f, -0.15f}, p.trim, {0, 0, -20});
    d.add(Bone::Chest, PartShape::Cone, {0.1f, 0.1f, 0.1f}, {-0.15f, 0.4f, -0.15f}, rgb(0.9f, 0.9f, 0.85f), {0, 0, -20});
    d.prop("weapon_L", PartShape::Capsule, {0.03f, 1.15f, 0.03f}, {0, 0, 0}, rgb(0.4f, 0.25f, 0.12f), {90, 0, 0});
    d.prop("weapon_L", PartShape::Cylinder, {0.005f, 1.05f, 0.005f}, {0, -0.08f, 0}, rgb(0.9f, 0.9f, 0.9f), {90, 0, 0});
    return look;
}

RigLook make_mummy() {
    RigLook look;
    look.name = "mummy";
    Build b;
    b.shoulder = 0.18f;
    b.limb = 0.85f;
    b.torso = 0.9f;
    look.offsets = skeleton(b);
    Color band = rgb(0.78f, 0.72f, 0.58f), dark = rgb(0.55f, 0.5f, 0.38f);
    Palette p{band, band, band, dark, band, band, dark, dark};
    Dresser d{look.parts};
    body(d, b, p);
    face(d, b, band, rgb(0.1f, 0.9f, 0.3f), false);
    // both eyes glow (the two parts before the nose)
    look.parts[look.parts.size() - 2].emission = Color{0.2f, 2.0f, 0.6f, 1};
    look.parts[look.parts.size() - 3].emission = Color{0.2f, 2.0f, 0.6f, 1};
    // darker wrappings round the limbs and body, loose strips, a gold collar
    for (float y : {-0.05f, -0.15f, -0.25f})
        d.both(Bone::UpperArmL, Bone::UpperArmR, PartShape::Cylinder, {0.095f, 0.025f, 0.095f}, {0, y, 0}, dark, {0, 0, 12});
    for (float y : {-0.08f, -0.2f, -0.32f})
        d.both(Bone::ShinL, Bone::ShinR, PartShape::Cylinder, {0.105f, 0.025f, 0.105f}, {0, y, 0}, dark, {0, 0, -10});
    for (float y : {0.02f, 0.12f, 0.22f})
        d.add(Bone::Chest, PartShape::Cylinder, {0.34f, 0.025f, 0.22f}, {0, y, 0}, dark, {0, 0, 6});
    d.add(Bone::Head, PartShape::Cylinder, {0.22f, 0.025f, 0.24f}, {0, 0.19f, 0}, dark, {0, 0, -8});
    d.add(Bone::Head, PartShape::Cylinder, {0.22f, 0.025f, 0.24f}, {0, 0.07f, 0}, dark, {0, 0, 8});
    d.both(Bone::ForearmL, Bone::ForearmR, PartShape::Box, {0.03f, 0.2f, 0.01f}, {0.04f, -0.28f, 0}, band, {0, 0, 10});
    d.add(Bone::Neck, PartShape::Cylinder, {0.26f, 0.04f, 0.2f}, {0, -0.02f, 0}, rgb(0.8f, 0.62f, 0.15f));
    return look;
}

const std::vector<RigLook>& looks() {
    static const std::vector<RigLook> all = {make_ninja(), make_elder(), make_barbarian(), make_archer(), make_mummy()};
    return all;
}

constexpr std::array<RigAnchor, 4> kAnchors = {{
    {"weapon_R", Bone::HandR, {0, -0.07f, 0.01f}, {0, 0, 0}},
    {"weapon_L", Bone::HandL, {0, -0.07f, 0.01f}, {0, 0, 0}},
    {"holster_back", Bone::Chest, {0, 0.12f, -0.14f}, {0, 0, 35}},
    {"holster_hip", Bone::Hips, {-0.19f, 0.02f, 0.02f}, {-20, 0, 0}},
}};

const char* shape_name(PartShape s) {
    switch (s) {
    case PartShape::Box: return "Box";
    case PartShape::Sphere: return "Sphere";
    case PartShape::Capsule: return "Capsule";
    case PartShape::Cylinder: return "Cylinder";
    case PartShape::Cone: return "Cone";
    }
    return "Box";
}

Object* find_descendant(Object& o, std::string_view name) {
    for (Object* child : o.transform().children()) {
        if (child->name() == name) return child;
        if (Object* found = find_descendant(*child, name)) return found;
    }
    return nullptr;
}

void attach_model(Object& part, const RigPart& p, float scale, const ComponentRegistry& registry) {
    const ClassInfo* info = registry.find("Model");
    if (!info || !info->create) return;
    Component* c = part.add(info->create());
    if (!c) return;
    FieldLoadContext ctx;
    ctx.world = &part.world();
    auto set = [&](const char* field, const nlohmann::json& value) {
        if (const FieldInfo* f = info->find_field(field)) load_field(*f, *c, value, ctx);
    };
    Vec3 s = p.size * scale;
    set("shape", shape_name(p.shape));
    set("size", nlohmann::json::array({s.x, s.y, s.z}));
    set("color", nlohmann::json::array({p.color.r, p.color.g, p.color.b, p.color.a}));
    if (p.emission.r > 0 || p.emission.g > 0 || p.emission.b > 0)
        set("emission", nlohmann::json::array({p.emission.r, p.emission.g, p.emission.b, p.emission.a}));
    set("smoothness", 0.15f);
}

} // namespace

const RigLook* find_look(std::string_view name) {
    if (name == "_Ninja" || name == "hero") name = "ninja";
    if (name == "_Ninja_Elder" || name == "elder") name = "ninja_elder";
    for (const RigLook& l : looks())
        if (l.name == name) return &l;
    return nullptr;
}

std::span<const RigLook> all_looks() { return looks(); }
std::span<const RigAnchor> rig_anchors() { return kAnchors; }

bool build_humanoid(Object& root, const RigLook& look, const ComponentRegistry* registry, bool props, bool tag_bones) {
    if (find_descendant(root, bone_name(Bone::Hips))) return false;
    World& world = root.world();
    world.begin_batch();
    std::array<Object*, kBoneCount> made{};
    for (int i = 0; i < kBoneCount; ++i) {
        Bone b = static_cast<Bone>(i);
        Bone parent = parent_bone(b);
        Transform* parent_t = parent == Bone::Count ? &root.transform() : &made[bone_index(parent)]->transform();
        Object& o = world.create_object(std::string(bone_name(b)), parent_t);
        o.transform().set_local_position(look.offsets[i] * look.scale);
        if (b == Bone::Hips) o.set_tag("RootBone");
        else if (tag_bones) o.set_tag("bones");
        made[i] = &o;
    }
    std::array<Object*, kAnchors.size()> anchors{};
    for (std::size_t i = 0; i < kAnchors.size(); ++i) {
        const RigAnchor& a = kAnchors[i];
        Object& o = world.create_object(std::string(a.name), &made[bone_index(a.bone)]->transform());
        o.transform().set_local_position(a.offset * look.scale);
        o.transform().set_local_rotation(euler_degrees(a.euler));
        anchors[i] = &o;
    }
    if (registry && registry->find("Model")) {
        int n = 0;
        for (const RigPart& p : look.parts) {
            if (p.prop && !props) continue;
            Transform* parent = &made[bone_index(p.bone)]->transform();
            if (!p.anchor.empty())
                for (std::size_t i = 0; i < kAnchors.size(); ++i)
                    if (kAnchors[i].name == p.anchor) parent = &anchors[i]->transform();
            Object& o = world.create_object(std::string(parent->object().name()) + "_part" + std::to_string(n++), parent);
            o.transform().set_local_position(p.offset * look.scale);
            o.transform().set_local_rotation(euler_degrees(p.euler));
            attach_model(o, p, look.scale, *registry);
        }
    }
    world.end_batch();
    return true;
}

// ---------------------------------------------------------------- component

NT_DESCRIBE(HumanoidRig, Component) {
    NT_FIELD(look);
    NT_FIELD(build);
    NT_FIELD(props);
    NT_FIELD(tag_bones);
    b.state("bound", &HumanoidRig::bound_);
}

void HumanoidRig::on_create() {
    if (build && !find_descendant(object(), bone_name(Bone::Hips))) {
        const RigLook* l = find_look(look);
        if (!l) {
            world().log().write("HumanoidRig on ", object().path(), ": unknown look \"", look, "\", using ninja");
            l = find_look("ninja");
        }
        const ComponentRegistry* registry = nullptr;
        if (auto* sys = world().subsystem<AnimSystem>()) registry = sys->part_registry();
        build_humanoid(object(), *l, registry, props, tag_bones);
    }
    bind();
}

bool HumanoidRig::bind() {
    bound_ = true;
    for (int i = 0; i < kBoneCount; ++i) {
        Object* o = find_descendant(object(), bone_name(static_cast<Bone>(i)));
        bones_[i] = o;
        cache_[i] = o ? &o->transform() : nullptr;
        if (!o) {
            bound_ = false;
            continue;
        }
        rest_position_[i] = o->transform().local_position();
        rest_rotation_[i] = o->transform().local_rotation();
    }
    const float standard = 0.97f;
    scale_ = cache_[0] ? rest_position_[0].y / standard : 1.0f;
    if (scale_ <= 0.01f) scale_ = 1;
    return bound_;
}

Transform* HumanoidRig::bone(Bone b) const {
    int i = bone_index(b);
    if (i < 0 || i >= kBoneCount || !cache_[i]) return nullptr;
    return bones_[i] ? cache_[i] : nullptr;
}

Transform* HumanoidRig::anchor(std::string_view name) const {
    Object* o = find_descendant(object(), name);
    return o ? &o->transform() : nullptr;
}

void HumanoidRig::apply(const Pose& pose) {
    for (int i = 0; i < kBoneCount; ++i) {
        if (!cache_[i] || !bones_[i]) continue;
        cache_[i]->set_local_rotation(rest_rotation_[i] * pose.rotation[i]);
    }
    if (cache_[0] && bones_[0]) cache_[0]->set_local_position(rest_position_[0] + pose.hips_offset * scale_);
}

} // namespace nt
