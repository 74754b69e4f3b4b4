/*
 * Builds a jointed human figure out of plain objects and drives it with poses. A look, read from
 * JSON or taken from the built-in plain one, boils down to bone offsets plus a list of coloured
 * primitive shapes; build_humanoid turns these into a tree of named objects with attachment
 * anchors. HumanoidRig builds that tree on creation if the hips are missing, optionally adds
 * ragdoll physics, then binds: it finds the bones by name and records their rest transforms.
 * Binding has to come after building and before the first pose, because apply composes each pose
 * with the recorded rest. Everything is laid out for hips 0.97 above the root and scaled from
 * there.
 */
#include "engine/anim/humanoid_rig.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"
#include "engine/data/json_reader.h"

namespace nt {

namespace {

using json = nlohmann::json;

constexpr Color rgb(float r, float g, float b) { return Color{r, g, b, 1}; }

struct Palette {
    Color skin, cloth, cloth2, trim, wrap, hands, feet, hair;
};

// Greys with a skin tone: the plain figure, and what a look's palette leaves out.
Palette plain_palette() {
    const Color skin = rgb(0.8f, 0.65f, 0.55f), grey = rgb(0.55f, 0.55f, 0.58f), dark = rgb(0.3f, 0.3f, 0.33f);
    return Palette{skin, grey, dark, dark, grey, skin, dark, dark};
}

// Serves both directions: look files are read through it, and shape_name turns the enum back into
// the text the Model field takes. A new shape needs a row here to work in either.
constexpr std::pair<std::string_view, PartShape> kPartShapes[] = {
    {"Box", PartShape::Box}, {"Sphere", PartShape::Sphere}, {"Capsule", PartShape::Capsule},
    {"Cylinder", PartShape::Cylinder}, {"Cone", PartShape::Cone}};

// Matching is exact, including case. `out` is left untouched when the name is unknown.
bool shape_from_name(std::string_view name, PartShape& out) {
    for (const auto& [n, s] : kPartShapes)
        if (n == name) {
            out = s;
            return true;
        }
    return false;
}

// Proportions a look may change. Only `shoulder` and `hip` move bones; the three factors resize
// the shapes hung on them, so changing those leaves the skeleton as it was.
struct Build {
    float shoulder = 0.19f; // half distance between the shoulders
    float hip = 0.095f;     // half distance between the hips
    float limb = 1.0f;      // limb thickness factor
    float torso = 1.0f;     // torso width factor
    float head = 1.0f;      // head size factor
};

// Offsets from the parent bone at scale 1, with -x for the left side and +z for the front. Down a
// leg they add up to 0.97 - 0.04 - 0.45 - 0.43 = 0.05 for the foot and 0.01 for the toe, so the
// feet meet the root's ground level. Changing one length means rebalancing the others or the hips
// height.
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

// Appends shapes to a part list it only refers to, so the list must outlive it. Order matters to
// callers: face() reaches back to the last parts added.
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
    // Takes the right side's placement and mirrors it across the x = 0 plane for the left: x of
    // the offset flips, and so do the turns about y and z, while a turn about x looks the same on
    // both sides. Passing one bone twice gives a symmetric pair on it, as for eyes and ears.
    void both(Bone l, Bone r, PartShape shape, Vec3 size, Vec3 offset, Color c, Vec3 euler = Vec3(0.0f)) {
        add(l, shape, size, Vec3(-offset.x, offset.y, offset.z), c, Vec3(euler.x, -euler.y, -euler.z));
        add(r, shape, size, offset, c, euler);
    }
};

// The body every look shares: pelvis, belly, chest and shoulders, neck, limbs, hands, feet.
void body(Dresser& d, const Build& b, const Palette& p, bool sleeves_bare = false) {
    float l = b.limb, w = b.torso;
    d.add(Bone::Hips, PartShape::Capsule, {0.31f * w, 0.22f, 0.2f}, {0, 0.0f, 0}, p.cloth);
    d.add(Bone::Spine, PartShape::Capsule, {0.29f * w, 0.28f, 0.19f}, {0, 0.1f, 0}, p.cloth);
    d.add(Bone::Chest, PartShape::Capsule, {0.36f * w, 0.33f, 0.22f}, {0, 0.12f, 0}, p.cloth);
    // The shoulder bar is a capsule rolled 90 degrees about z, so its height runs sideways. With
    // the default half width it is 2 * 0.19 + 0.1 = 0.48 long, reaching 0.05 past each shoulder
    // joint.
    d.add(Bone::Chest, PartShape::Capsule, {0.13f * l, 2 * b.shoulder + 0.1f, 0.14f * l}, {0, 0.2f, 0}, sleeves_bare ? p.skin : p.cloth,
          {0, 0, 90});
    d.add(Bone::Neck, PartShape::Capsule, {0.09f, 0.14f, 0.09f}, {0, 0.04f, 0}, p.skin);
    d.both(Bone::UpperArmL, Bone::UpperArmR, PartShape::Capsule, {0.1f * l, 0.32f, 0.1f * l}, {0, -0.13f, 0},
           sleeves_bare ? p.skin : p.cloth);
    d.both(Bone::ForearmL, Bone::ForearmR, PartShape::Capsule, {0.085f * l, 0.28f, 0.085f * l}, {0, -0.12f, 0}, p.wrap);
    // Hands and feet ignore the limb factor, so a thick-limbed build keeps hands and feet of the
    // usual size.
    d.both(Bone::HandL, Bone::HandR, PartShape::Box, {0.06f, 0.1f, 0.085f}, {0, -0.05f, 0.005f}, p.hands);
    d.both(Bone::HandL, Bone::HandR, PartShape::Capsule, {0.025f, 0.06f, 0.025f}, {0, -0.03f, 0.045f}, p.hands, {30, 0, 0});
    d.both(Bone::ThighL, Bone::ThighR, PartShape::Capsule, {0.15f * l, 0.48f, 0.15f * l}, {0, -0.21f, 0}, p.cloth2);
    d.both(Bone::ShinL, Bone::ShinR, PartShape::Capsule, {0.11f * l, 0.46f, 0.11f * l}, {0, -0.21f, 0}, p.wrap);
    d.both(Bone::FootL, Bone::FootR, PartShape::Box, {0.1f, 0.07f, 0.17f}, {0, -0.015f, 0.03f}, p.feet);
    d.both(Bone::ToeL, Bone::ToeR, PartShape::Box, {0.095f, 0.05f, 0.08f}, {0, 0.0f, 0.0f}, p.feet);
}

// A face: the head shape itself, eyes (glowing when `glow` is not black), nose, ears.
void face(Dresser& d, const Build& b, Color skin, Color eyes, bool ears, Color glow) {
    float h = b.head;
    d.add(Bone::Head, PartShape::Sphere, {0.21f * h, 0.25f * h, 0.23f * h}, {0, 0.12f * h, 0.005f}, skin);
    // The eyes have a fixed size; only their placement follows the head factor, which keeps them
    // on the surface of a larger or smaller head.
    d.both(Bone::Head, Bone::Head, PartShape::Sphere, {0.03f, 0.022f, 0.015f}, {0.045f * h, 0.14f * h, 0.108f * h}, eyes);
    if (glow.r > 0 || glow.g > 0 || glow.b > 0) {
        // The two eyes are the last parts in the list at this point. Adding a part between the
        // eyes and this block would make the wrong shape glow.
        d.parts[d.parts.size() - 1].emission = glow;
        d.parts[d.parts.size() - 2].emission = glow;
    }
    d.add(Bone::Head, PartShape::Box, {0.03f, 0.05f, 0.04f}, {0, 0.11f * h, 0.115f * h}, skin, {-10, 0, 0});
    if (ears) d.both(Bone::Head, Bone::Head, PartShape::Sphere, {0.03f, 0.06f, 0.04f}, {0.105f * h, 0.12f * h, 0}, skin);
}

// ---------------------------------------------------------------- looks from files

struct LookReader : JsonReader {
    // Filled by look() before any part is read, since parts may refer to these colours by name.
    Palette palette{};

    // [r, g, b(, a)], or with `named` also a palette colour's name.
    bool color(const json& j, const char* name, Color& out, bool named) {
        auto it = j.find(name);
        // Anything but a string, a missing key included, goes to the plain colour reader. Without
        // `named` a string goes there too, so palette entries and glows cannot refer to palette
        // names.
        if (!named || it == j.end() || !it->is_string()) return JsonReader::color(j, name, out);
        const std::string key = it->get<std::string>();
        const Color* c = palette_color(key);
        if (!c) return fail("\"" + key + "\" is not a palette colour");
        out = *c;
        return true;
    }
    // Returns a pointer into this reader's own palette, or null for an unknown key. look() also
    // uses it to find the slot a palette entry overwrites.
    const Color* palette_color(std::string_view key) const {
        const std::pair<std::string_view, const Color*> colours[] = {
            {"skin", &palette.skin}, {"cloth", &palette.cloth}, {"cloth2", &palette.cloth2}, {"trim", &palette.trim},
            {"wrap", &palette.wrap}, {"hands", &palette.hands}, {"feet", &palette.feet}, {"hair", &palette.hair}};
        for (const auto& [k, c] : colours)
            if (k == key) return c;
        return nullptr;
    }
    bool bone(const json& j, const char* name, Bone& out) {
        auto it = j.find(name);
        // A missing key succeeds and leaves `out` alone, so the caller's initial value is the
        // default. part() relies on this to tell whether a mirror bone was given.
        if (it == j.end()) return true;
        if (it->is_string())
            for (int i = 0; i < kBoneCount; ++i)
                if (bone_name(static_cast<Bone>(i)) == it->get<std::string>()) {
                    out = static_cast<Bone>(i);
                    return true;
                }
        // Reached both for text that matches no bone and for a value that is not text; the dump
        // shows whichever it was.
        return fail(std::string("\"") + name + "\" names no bone: " + it->dump());
    }
    bool part(const json& j, Dresser& d) {
        if (!j.is_object()) return fail("a part must be an object");
        if (!only(j, {"bone", "mirror_bone", "anchor", "prop", "shape", "size", "at", "euler", "color", "emission"}))
            return false;
        RigPart p;
        // Bone::Count stands for "no mirror", as it is one past the real bones.
        Bone mirror = Bone::Count;
        std::string shape = "Box";
        if (!bone(j, "bone", p.bone) || !bone(j, "mirror_bone", mirror) || !vec3(j, "size", p.size) ||
            !vec3(j, "at", p.offset) || !vec3(j, "euler", p.euler) || !color(j, "color", p.color, true) ||
            !color(j, "emission", p.emission, false) || !flag(j, "prop", p.prop))
            return false;
        if (auto it = j.find("shape"); it != j.end()) {
            if (!it->is_string()) return fail("\"shape\" must be text");
            shape = it->get<std::string>();
        }
        if (!shape_from_name(shape, p.shape)) return fail("unknown shape \"" + shape + "\"");
        if (auto it = j.find("anchor"); it != j.end()) {
            if (!it->is_string()) return fail("\"anchor\" must be text");
            p.anchor = it->get<std::string>();
            const auto anchors = rig_anchors();
            auto a = std::find_if(anchors.begin(), anchors.end(), [&](const RigAnchor& r) { return r.name == p.anchor; });
            if (a == anchors.end()) return fail("no anchor \"" + p.anchor + "\"");
            // The anchor's bone is only a default; a bone named in the entry stays in `p.bone`.
            if (!j.contains("bone")) p.bone = a->bone;
        } else if (!j.contains("bone")) {
            // Without this check a part naming neither would silently land on RigPart's default
            // bone.
            return fail("a part needs a bone or an anchor");
        }
        // The entry describes one side and the copy gets the same reflection as Dresser::both. For
        // example, an offset of x = 0.2 with a roll of 30 about z becomes x = -0.2 with a roll of
        // -30. The copy is made after all fields are read, so it shares size, colour and glow.
        if (mirror != Bone::Count) {
            RigPart left = p;
            left.bone = mirror;
            left.offset.x = -p.offset.x;
            left.euler.y = -p.euler.y;
            left.euler.z = -p.euler.z;
            d.parts.push_back(left);
        }
        d.parts.push_back(p);
        return true;
    }

    // Reads in dependency order: the name first so that later errors can say which look they
    // concern, then build and palette, and only then the shapes made from them. A failure part way
    // leaves `out` half filled; parse_look therefore reads into a temporary.
    bool look(const json& j, RigLook& out) {
        if (!j.is_object()) return fail("a look must be an object");
        if (auto it = j.find("name"); it == j.end() || !it->is_string() || it->get<std::string>().empty())
            return fail("a look needs a name");
        out.name = j["name"].get<std::string>();
        where = out.name;
        if (!only(j, {"name", "aliases", "scale", "build", "palette", "body", "face", "parts"})) return false;
        if (auto it = j.find("aliases"); it != j.end()) {
            if (!it->is_array()) return fail("\"aliases\" must be a list of names");
            for (const json& a : *it) {
                if (!a.is_string() || a.get<std::string>().empty()) return fail("\"aliases\" must be a list of names");
                out.aliases.push_back(a.get<std::string>());
            }
        }
        if (!number(j, "scale", out.scale)) return false;
        if (out.scale <= 0.01f || out.scale > 100) return fail("\"scale\" must be above 0.01 and at most 100");
        Build b;
        if (auto it = j.find("build"); it != j.end()) {
            if (!it->is_object()) return fail("\"build\" must be an object");
            if (!only(*it, {"shoulder", "hip", "limb", "torso", "head"}) || !number(*it, "shoulder", b.shoulder) ||
                !number(*it, "hip", b.hip) || !number(*it, "limb", b.limb) || !number(*it, "torso", b.torso) ||
                !number(*it, "head", b.head))
                return false;
        }
        out.offsets = skeleton(b);
        // Starts from the plain colours, so a look lists only the ones it changes. It also clears
        // out colours left by an earlier look read with the same reader.
        palette = plain_palette();
        if (auto it = j.find("palette"); it != j.end()) {
            if (!it->is_object()) return fail("\"palette\" must be an object");
            for (auto c = it->begin(); c != it->end(); ++c) {
                Color* slot = const_cast<Color*>(palette_color(c.key()));
                if (!slot) return fail("\"" + c.key() + "\" is not a palette colour");
                if (!color(*it, c.key().c_str(), *slot, false)) return false;
            }
        }
        out.parts.clear();
        Dresser d{out.parts};
        bool bare = false;
        if (auto it = j.find("body"); it != j.end()) {
            if (!it->is_object()) return fail("\"body\" must be an object");
            if (!only(*it, {"bare_sleeves"}) || !flag(*it, "bare_sleeves", bare)) return false;
        }
        // The body is added whether or not the file has a "body" entry; that entry only tunes it.
        // The face differs: without a "face" entry the look gets no head shape at all unless its
        // parts supply one.
        body(d, b, palette, bare);
        if (auto it = j.find("face"); it != j.end()) {
            if (!it->is_object()) return fail("\"face\" must be an object");
            if (!only(*it, {"eyes", "ears", "eye_glow"})) return false;
            Color eyes{0.05f, 0.05f, 0.05f, 1}, glow{0, 0, 0, 1};
            bool ears = true;
            if (!color(*it, "eyes", eyes, true) || !flag(*it, "ears", ears) || !color(*it, "eye_glow", glow, false))
                return false;
            face(d, b, palette.skin, eyes, ears, glow);
        }
        if (auto it = j.find("parts"); it != j.end()) {
            if (!it->is_array()) return fail("\"parts\" must be a list");
            for (std::size_t i = 0; i < it->size(); ++i) {
                where = out.name + ", parts[" + std::to_string(i) + "]";
                // Extra parts are appended after body and face, and the first bad one ends the
                // whole look with its index in the error.
                if (!part((*it)[i], d)) return false;
            }
        }
        return true;
    }
};

// Places where items attach, as bone, offset and euler degrees. Offsets are for scale 1 and are
// multiplied by the look's scale when the objects are made. Look files refer to these names, so
// renaming one breaks parts that use it.
constexpr std::array<RigAnchor, 4> kAnchors = {{
    {"weapon_R", Bone::HandR, {0, -0.07f, 0.01f}, {0, 0, 0}},
    {"weapon_L", Bone::HandL, {0, -0.07f, 0.01f}, {0, 0, 0}},
    {"holster_back", Bone::Chest, {0, 0.12f, -0.14f}, {0, 0, 35}},
    {"holster_hip", Bone::Hips, {-0.19f, 0.02f, 0.02f}, {-20, 0, 0}},
}};

// n.data() can serve as a C string because the table's views cover whole literals, which end in a
// zero.
const char* shape_name(PartShape s) {
    for (const auto& [n, shape] : kPartShapes)
        if (shape == s) return n.data();
    return "Box";
}

// Depth first, excluding `o` itself. With duplicate names the first in child order wins, and a
// match deep under an earlier child beats a direct child that comes later.
Object* find_descendant(Object& o, std::string_view name) {
    for (Object* child : o.transform().children()) {
        if (child->name() == name) return child;
        if (Object* found = find_descendant(*child, name)) return found;
    }
    return nullptr;
}

// Sets the component up through its registered class and field names, so this code does not depend
// on the Model type itself. If the class is not registered or cannot be created, the part stays an
// object without a visible shape.
void attach_model(Object& part, const RigPart& p, float scale, const ComponentRegistry& registry) {
    const ClassInfo* info = registry.find("Model");
    if (!info || !info->create) return;
    Component* c = part.add(info->create());
    if (!c) return;
    FieldLoadContext ctx;
    ctx.world = &part.world();
    auto set = [&](const char* field, const nlohmann::json& value) {
        // A field the class does not have is skipped without an error.
        if (const FieldInfo* f = info->find_field(field)) load_field(*f, *c, value, ctx);
    };
    Vec3 s = p.size * scale;
    set("shape", shape_name(p.shape));
    set("size", nlohmann::json::array({s.x, s.y, s.z}));
    set("color", nlohmann::json::array({p.color.r, p.color.g, p.color.b, p.color.a}));
    // Written only when some colour channel is above zero, so parts that do not glow keep the
    // component's own default. Alpha does not count.
    if (p.emission.r > 0 || p.emission.g > 0 || p.emission.b > 0)
        set("emission", nlohmann::json::array({p.emission.r, p.emission.g, p.emission.b, p.emission.a}));
    set("smoothness", 0.15f);
}

// Adds a component by class name with field values; null when the registry lacks the class.
Component* attach_by_name(Object& o, const ComponentRegistry& registry, const char* type, const json& fields) {
    const ClassInfo* info = registry.find(type);
    if (!info || !info->create) return nullptr;
    Component* c = o.add(info->create());
    if (!c) return nullptr;
    FieldLoadContext ctx;
    ctx.world = &o.world();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (const FieldInfo* f = info->find_field(it.key())) load_field(*f, *c, it.value(), ctx);
    return c;
}

json vec_json(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// Components already marked destroyed do not count as present.
bool has_class(const Object& o, const ClassInfo& info) {
    for (const auto& c : o.components())
        if (!c->destroyed() && c->class_info().is_a(info)) return true;
    return false;
}

// Sizes are for a figure of scale 1. The hips must stay the first row: the builder takes the scale
// from it and gives it no joint. Hinge rows use the low and high limits, the other jointed rows
// swing and twist. Mass shares need not add up to 1, as they are normalized when used.
constexpr RagdollBodySpec kRagdoll[] = {
    // bone, radius, length, centre, axis, mass share, hinge, joint axis, swing, twist, low, high
    {Bone::Hips, 0.11f, 0.36f, {0, 0.02f, 0}, 0, 0.16f, false, {0, 1, 0}, 0, 0, 0, 0},
    {Bone::Spine, 0.13f, 0.5f, {0, 0.22f, 0}, 1, 0.3f, false, {0, 1, 0}, 25, 15, 0, 0},
    {Bone::Head, 0.11f, 0.28f, {0, 0.1f, 0}, 1, 0.08f, false, {0, 1, 0}, 35, 35, 0, 0},
    {Bone::UpperArmL, 0.055f, 0.32f, {0, -0.14f, 0}, 1, 0.035f, false, {0, -1, 0}, 80, 45, 0, 0},
    {Bone::UpperArmR, 0.055f, 0.32f, {0, -0.14f, 0}, 1, 0.035f, false, {0, -1, 0}, 80, 45, 0, 0},
    {Bone::ForearmL, 0.045f, 0.38f, {0, -0.17f, 0}, 1, 0.025f, true, {1, 0, 0}, 0, 0, -70, 4},
    {Bone::ForearmR, 0.045f, 0.38f, {0, -0.17f, 0}, 1, 0.025f, true, {1, 0, 0}, 0, 0, -70, 4},
    {Bone::ThighL, 0.075f, 0.48f, {0, -0.21f, 0}, 1, 0.1f, false, {0, -1, 0}, 50, 15, 0, 0},
    {Bone::ThighR, 0.075f, 0.48f, {0, -0.21f, 0}, 1, 0.1f, false, {0, -1, 0}, 50, 15, 0, 0},
    {Bone::ShinL, 0.06f, 0.5f, {0, -0.22f, 0}, 1, 0.055f, true, {1, 0, 0}, 0, 0, -4, 60},
    {Bone::ShinR, 0.06f, 0.5f, {0, -0.22f, 0}, 1, 0.055f, true, {1, 0, 0}, 0, 0, -4, 60},
};

} // namespace

std::span<const RagdollBodySpec> humanoid_ragdoll_bodies() { return kRagdoll; }

// Checks everything before changing anything: all three classes registered, all bones present,
// none with a rigid body yet. A false result therefore leaves the figure untouched, and a second
// call on the same figure returns false instead of doubling the bodies.
bool build_humanoid_ragdoll(Object& root, const ComponentRegistry& registry, float mass, int layer) {
    for (const char* type : {"RigidBody", "CollisionCapsule", "RagdollJoint"})
        if (!registry.find(type)) return false;
    const ClassInfo& body_class = *registry.find("RigidBody");
    std::array<Object*, std::size(kRagdoll)> bones{};
    for (std::size_t i = 0; i < std::size(kRagdoll); ++i) {
        bones[i] = find_descendant(root, bone_name(kRagdoll[i].bone));
        if (!bones[i] || has_class(*bones[i], body_class)) return false;
    }
    Object* hips = bones[0];
    // Recovers the figure's scale from the height of its hips: 1.94 / 0.97 = 2. Hips at or below
    // 0.01 would give a useless or negative size, so 1 is used.
    const float scale = hips->transform().local_position().y > 0.01f ? hips->transform().local_position().y / 0.97f : 1.0f;
    float shares = 0;
    for (const RagdollBodySpec& b : kRagdoll) shares += b.mass_share;
    // A mass of zero or less means the default of 20. Each body gets its part of the sum of
    // shares, which is 0.97 for this table, so the hips weigh 20 * 0.16 / 0.97, about 3.3, and the
    // bodies together come to the full total.
    const float total = mass > 0 ? mass : 20.0f;
    World& world = root.world();
    world.begin_batch();
    for (std::size_t i = 0; i < std::size(kRagdoll); ++i) {
        const RagdollBodySpec& b = kRagdoll[i];
        Object& o = *bones[i];
        // Layers outside 0 to 31 leave each bone on the layer it has.
        if (layer >= 0 && layer < 32) o.set_layer(layer);
        // Bodies start in kinematic mode and their capsules as triggers, so adding them does not
        // by itself let the figure fall. The "continuous" flag goes to the thin ones, arms and
        // shins, judged by the radius before scaling.
        attach_by_name(o, registry, "RigidBody",
                       {{"mass", total * b.mass_share / shares}, {"kinematic_mode", true}, {"angular_drag", 5.0f},
                        {"drag", 0.05f}, {"continuous", b.radius < 0.07f}, {"sleep_speed", 0.3f}});
        attach_by_name(o, registry, "CollisionCapsule",
                       {{"radius", b.radius * scale}, {"height", b.length * scale}, {"center", vec_json(b.center * scale)},
                        {"direction", b.axis == 0 ? "X" : b.axis == 2 ? "Z" : "Y"}, {"trigger", true},
                        {"dynamic_friction", 0.5f}, {"static_friction", 0.6f}});
        // The hips are the root of the ragdoll and have nothing above them to be joined to.
        if (i == 0) continue;
        attach_by_name(o, registry, "RagdollJoint",
                       {{"kind", b.hinge ? "Hinge" : "ConeTwist"}, {"axis", vec_json(b.joint_axis)},
                        {"swing_limit", b.swing}, {"twist_limit", b.twist}, {"low_limit", b.low}, {"high_limit", b.high}});
    }
    world.end_batch();
    return true;
}

// `out` changes only on success; on failure it keeps its old content and `error` gets the message.
bool parse_look(const json& j, RigLook& out, std::string& error) {
    LookReader r;
    RigLook look;
    if (!r.look(j, look)) {
        error = r.error;
        return false;
    }
    out = std::move(look);
    return true;
}

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// It goes through the same body() and face() as looks from files.
const RigLook& plain_look() {
    static const RigLook plain = [] {
        RigLook look;
        look.name = "plain";
        Build b;
        look.offsets = skeleton(b);
        const Palette p = plain_palette();
        Dresser d{look.parts};
        body(d, b, p);
        face(d, b, p.skin, rgb(0.05f, 0.05f, 0.05f), true, Color{0, 0, 0, 1});
        return look;
    }();
    return plain;
}

std::span<const RigAnchor> rig_anchors() { return kAnchors; }

// Refuses a look whose name or any alias is empty or already taken, before storing anything, so a
// refused look leaves no stray entries. An alias equal to the look's own name is refused too.
bool LookLibrary::add(RigLook look) {
    if (look.name.empty() || by_name_.count(look.name)) return false;
    for (const std::string& a : look.aliases)
        if (a.empty() || by_name_.count(a) || a == look.name) return false;
    // Each look gets its own allocation, so the pointers in by_name_ and those handed out by
    // find() stay valid as more looks are added.
    auto owned = std::make_unique<RigLook>(std::move(look));
    by_name_[owned->name] = owned.get();
    for (const std::string& a : owned->aliases) by_name_[a] = owned.get();
    looks_.push_back(std::move(owned));
    return true;
}

// Names and aliases share one map, so either finds the same look. Null if there is none.
const RigLook* LookLibrary::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

// Looks only at the folder itself, not at subfolders, and returns how many looks were added. An
// unreadable folder is logged and gives 0.
int LookLibrary::load_folder(const std::string& dir, Log& log) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        log.write("looks: cannot read the folder ", dir, ": ", ec.message());
        return 0;
    }
    // The order also settles clashes: when two files claim one name, the first path in sorted
    // order keeps it.
    std::sort(files.begin(), files.end()); // the same order on every machine
    int added = 0;
    // A bad file is logged and skipped, and the rest still load. The name is copied before the
    // look is moved into add(), because the clash message needs it afterwards.
    for (const auto& path : files) {
        json j;
        RigLook look;
        std::string error;
        if (!read_json_file(path.string(), j, error)) log.write("looks: ", error);
        else if (!parse_look(j, look, error)) log.write("looks: ", path.string(), ": ", error);
        else if (const std::string name = look.name; !add(std::move(look)))
            log.write("looks: ", path.string(), ": the name or an alias of \"", name, "\" is taken");
        else ++added;
    }
    return added;
}

bool build_humanoid(Object& root, const RigLook& look, const ComponentRegistry* registry, bool props, bool tag_bones) {
    // A figure that already has hips is left alone, which prevents a second skeleton under the
    // same root.
    if (find_descendant(root, bone_name(Bone::Hips))) return false;
    World& world = root.world();
    world.begin_batch();
    std::array<Object*, kBoneCount> made{};
    // Parents are looked up in `made`, so the Bone enum must list every parent before its
    // children. A bone whose parent is Bone::Count hangs directly on the root.
    for (int i = 0; i < kBoneCount; ++i) {
        Bone b = static_cast<Bone>(i);
        Bone parent = parent_bone(b);
        Transform* parent_t = parent == Bone::Count ? &root.transform() : &made[bone_index(parent)]->transform();
        Object& o = world.create_object(std::string(bone_name(b)), parent_t);
        o.transform().set_local_position(look.offsets[i] * look.scale);
        // The hips get their own tag whatever `tag_bones` says; the option covers only the other
        // bones.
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
    // Without a registry or a Model class the result is bones and anchors only, which can still be
    // posed.
    if (registry && registry->find("Model")) {
        int n = 0;
        for (const RigPart& p : look.parts) {
            if (p.prop && !props) continue;
            // A part hangs on its bone unless it names an anchor, in which case the anchor's
            // object replaces the bone and the offset counts from there.
            Transform* parent = &made[bone_index(p.bone)]->transform();
            if (!p.anchor.empty())
                for (std::size_t i = 0; i < kAnchors.size(); ++i)
                    if (kAnchors[i].name == p.anchor) parent = &anchors[i]->transform();
            // The counter runs over the whole figure and skips props left out, so names are unique
            // but shift with `props`. The shared body takes numbers 0 to 20, and a face's head
            // shape then gets 21.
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
    NT_FIELD(ragdoll);
    NT_FIELD(ragdoll_mass);
    NT_FIELD(ragdoll_layer);
    b.state("bound", &HumanoidRig::bound_);
}

// Builds only when asked to and when no hips exist, so a figure saved with its bones is reused.
// The ragdoll belongs to that step as well and is not added to a skeleton that was already there.
void HumanoidRig::on_create() {
    if (build && !find_descendant(object(), bone_name(Bone::Hips))) {
        const RigLook* l = nullptr;
        const ComponentRegistry* registry = nullptr;
        // Without the animation system there is no registry, and the figure is built without
        // shapes or ragdoll. A look name cannot be resolved then either, so the plain figure is
        // used.
        if (auto* sys = world().subsystem<AnimSystem>()) {
            registry = sys->part_registry();
            if (!look.empty()) l = sys->look(world(), look);
        }
        if (!l) {
            if (!look.empty())
                world().log().write("HumanoidRig on ", object().path(), ": unknown look \"", look, "\", using the plain figure");
            l = &plain_look();
        }
        build_humanoid(object(), *l, registry, props, tag_bones);
        if (ragdoll && registry && !build_humanoid_ragdoll(object(), *registry, ragdoll_mass, ragdoll_layer))
            world().log().write("HumanoidRig on ", object().path(), ": no ragdoll (the physics classes are missing)");
    }
    // Runs in every case, so bones that were already there are picked up like new ones.
    bind();
}

// Takes the bones' current transforms as the rest pose, so calling it while a pose is applied
// would make that pose the new rest. Returns false if any bone is missing, but the ones found are
// still bound and usable.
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
    // Hips at 1.94 give a scale of 2, the factor by which apply() enlarges hip movement. A result
    // of 0.01 or less falls back to 1, so flat or sunken hips do not freeze or reverse that
    // movement.
    scale_ = cache_[0] ? rest_position_[0].y / standard : 1.0f;
    if (scale_ <= 0.01f) scale_ = 1;
    return bound_;
}

// The range check comes first because Bone::Count is a valid enum value but would index past the
// arrays. Null for a bone that was not found.
Transform* HumanoidRig::bone(Bone b) const {
    int i = bone_index(b);
    if (i < 0 || i >= kBoneCount || !cache_[i]) return nullptr;
    return bones_[i] ? cache_[i] : nullptr;
}

// Searches the tree on every call and keeps nothing, so hold on to the result rather than asking
// each frame. Any descendant with the name matches, not just the built anchors.
Transform* HumanoidRig::anchor(std::string_view name) const {
    Object* o = find_descendant(object(), name);
    return o ? &o->transform() : nullptr;
}

// Starts from the recorded rest each time, so repeated calls do not accumulate and an identity
// rotation gives back the rest pose. Bones that are missing are skipped.
void HumanoidRig::apply(const Pose& pose) {
    for (int i = 0; i < kBoneCount; ++i) {
        if (!cache_[i] || !bones_[i]) continue;
        // The pose is the right-hand factor, so it turns the bone within its own rest orientation;
        // swapping the two would apply it in the parent's axes.
        cache_[i]->set_local_rotation(rest_rotation_[i] * pose.rotation[i]);
    }
    // Only the hips are moved; other bones keep their lengths. At scale 2 an offset of -0.1 in y
    // lowers them by 0.2, so a crouch looks the same at any size.
    if (cache_[0] && bones_[0]) cache_[0]->set_local_position(rest_position_[0] + pose.hips_offset * scale_);
}

} // namespace nt
