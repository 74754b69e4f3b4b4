/*
 * Turns a catalogue entry into a small tree of primitive meshes. A function for the weapon's kind
 * fills a Parts list laid out along +Y, without touching the world. build_shape then measures that
 * list, settles the scale and pose of a pivot object and creates one child per part. rebuild runs
 * this for the component: it drops the old pivot, looks the item up, and records the name and
 * accent once the build has succeeded. A new kind therefore needs a shape function, a branch in
 * build_shape and, if metal is its accent, a mention in accent_of.
 */
#include "game/armoury/weapon_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/model.h"
#include "game/armoury/armoury_catalogue.h"

namespace game {

namespace {

using nt::Color;
using nt::Vec3;
using Shape = nt::Model::Shape;

constexpr float kPi = 3.14159265f;

// Moves each channel the fraction t of the way to white: 0.4 with t = 0.5 becomes 0.7. Alpha is
// kept.
Color lighter(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
// Here t is the share of brightness that remains, so a smaller t gives a darker colour, the
// opposite sense to lighter.
Color darker(Color c, float t) { return {c.r * t, c.g * t, c.b * t, c.a}; }
bool glowing(Color c) { return c.r + c.g + c.b > 0.02f; }
// Used for emission strength. Alpha is forced to 1, and factors such as 1.6 can push a channel
// above 1.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

// Collects the parts of one weapon in the pivot's space (+Y along the weapon).
class Parts {
public:
    // Size holds full extents, not half extents, pos is the centre of the part and euler is in
    // degrees.
    struct Part {
        Shape shape;
        Vec3 size, pos, euler;
        Color color, emission;
        float smooth;
        nt::TextureKind texture;
    };

    void add(Shape shape, Vec3 size, Vec3 pos, Color color, Vec3 euler = Vec3(0.0f), Color emission = {0, 0, 0, 1},
             float smooth = 0.5f, nt::TextureKind texture = nt::TextureKind::None) {
        parts.push_back({shape, size, pos, euler, color, emission, smooth, texture});
    }
    void metal(Shape shape, Vec3 size, Vec3 pos, Color color, Vec3 euler = Vec3(0.0f), Color glow = {0, 0, 0, 1}) {
        add(shape, size, pos, color, euler, glow, 0.8f);
    }
    void wood(Shape shape, Vec3 size, Vec3 pos, Color color, Vec3 euler = Vec3(0.0f)) {
        add(shape, size, pos, color, euler, {0, 0, 0, 1}, 0.25f, nt::TextureKind::Wood);
    }

    // Approximate bounds from each part's rotated box.
    nt::Bounds bounds() const {
        nt::Bounds b;
        for (const Part& p : parts) {
            const nt::Quat q = nt::euler_degrees(p.euler);
            // The three low bits of i pick the sign on x, y and z, which visits all eight corners:
            // i = 5 gives (+0.5, -0.5, +0.5). Round parts are measured by their box too, so the
            // result can be larger than the mesh.
            for (int i = 0; i < 8; ++i) {
                Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
                b.grow(p.pos + q * (corner * p.size));
            }
        }
        return b;
    }

    std::vector<Part> parts;
};

// A slim handle with bands and a pommel; the grip is centred at the origin.
void handle(Parts& p, const WeaponShape& s, float length, float below, float thick = 0.04f) {
    // Puts the lower end at -below and the upper end at length - below: a length of 0.8 with 0.16
    // below gives a centre of 0.24 and a shaft from -0.16 to 0.64.
    const float centre = length * 0.5f - below;
    p.wood(Shape::Cylinder, {thick, length, thick}, {0, centre, 0}, s.grip);
    p.add(Shape::Cylinder, {thick * 1.18f, 0.2f, thick * 1.18f}, {0, 0, 0}, darker(s.grip, 0.55f), Vec3(0.0f),
          {0, 0, 0, 1}, 0.1f);
    p.metal(Shape::Cylinder, {thick * 1.35f, 0.025f, thick * 1.35f}, {0, -below, 0}, s.trim);
    p.metal(Shape::Cylinder, {thick * 1.3f, 0.02f, thick * 1.3f}, {0, 0.11f, 0}, s.trim);
}

void sword(Parts& p, const WeaponShape& s) {
    const int style = s.style % 4;
    const float L = s.length;
    const float w = s.width;
    const float grip = style == 3 ? 0.15f : 0.26f;
    const Color edge = glowing(s.glow) ? lighter(s.metal, 0.5f) : lighter(s.metal, 0.35f);
    const Color glow = glowing(s.glow) ? s.glow : Color{0, 0, 0, 1};

    // grip with its wrapping and the pommel
    p.add(Shape::Cylinder, {0.036f, grip, 0.032f}, {0, 0, 0}, s.grip, Vec3(0.0f), {0, 0, 0, 1}, 0.15f);
    // The bands fall at -0.36, -0.12, 0.12 and 0.36 of the grip length, evenly spaced about the
    // origin.
    for (int i = 0; i < 4; ++i) {
        const float y = -grip * 0.36f + grip * 0.24f * static_cast<float>(i);
        p.add(Shape::Cylinder, {0.04f, 0.016f, 0.036f}, {0, y, 0}, darker(s.trim, 0.7f), Vec3(0.0f), {0, 0, 0, 1}, 0.3f);
    }
    p.metal(Shape::Cylinder, {0.044f, 0.022f, 0.04f}, {0, -grip * 0.5f - 0.008f, 0}, s.trim);

    // guard
    const float gy = grip * 0.5f + 0.008f;
    if (style == 1) {
        p.metal(Shape::Box, {0.17f, 0.026f, 0.04f}, {0, gy, 0}, s.trim);
        p.metal(Shape::Sphere, {0.035f, 0.035f, 0.035f}, {0.095f, gy, 0}, s.trim);
        p.metal(Shape::Sphere, {0.035f, 0.035f, 0.035f}, {-0.095f, gy, 0}, s.trim);
    } else if (style == 2) {
        p.metal(Shape::Box, {0.13f, 0.03f, 0.05f}, {0, gy, 0}, s.trim);
        p.metal(Shape::Cylinder, {0.05f, 0.012f, 0.05f}, {0, -grip * 0.5f - 0.03f, 0}, s.trim, {90, 0, 0});
    } else {
        p.metal(Shape::Cylinder, {0.095f, 0.014f, 0.085f}, {0, gy, 0}, s.trim);
        p.metal(Shape::Box, {w * 0.9f, 0.03f, 0.02f}, {0, gy + 0.02f, 0}, lighter(s.trim, 0.3f));
    }

    // blade: straight for the jian (1), gently curved otherwise, with a bright edge
    const float y0 = gy + 0.012f;
    // The point is cut out of the blade's length, not added to it. For L = 1 and w = 0.05 the
    // limits are 0.16 and 0.11, so the tip takes 0.11 and the body 0.89; a wide, short blade is
    // held by the first limit instead.
    const float tip = std::min(L * 0.16f, w * 2.2f);
    const float body = L - tip;
    const float bend = style == 1 ? 0.0f : (style == 0 ? 7.0f : 4.0f); // degrees over the blade
    // A straight blade needs a single box; a curved one is approximated by four, each turned a
    // little further.
    const int segments = bend > 0 ? 4 : 1;
    Vec3 at(0, y0, 0);
    float angle = 0;
    const float seg = body / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        // Each box takes the angle at the middle of its own share of the bend. For 7 degrees the
        // four boxes stand at 0.875, 2.625, 4.375 and 6.125 degrees.
        const float a = angle + bend / static_cast<float>(segments) * 0.5f;
        const float r = a * kPi / 180.0f;
        // A positive turn about Z swings +Y towards -X, hence the minus sign. The blade curves to
        // -X and leaves the edge on the outer side of the curve.
        const Vec3 dir(-std::sin(r), std::cos(r), 0);
        const Vec3 centre = at + dir * (seg * 0.5f);
        const float width = w * (1.0f - 0.12f * static_cast<float>(i) / static_cast<float>(segments));
        // The extra 2% of length makes neighbouring boxes overlap, which covers the wedge that
        // would open between them at each bend.
        p.metal(Shape::Box, {width, seg * 1.02f, 0.012f}, centre, s.metal, {0, 0, a}, scaled(glow, 0.35f));
        // edge on the +x side
        const Vec3 side(std::cos(r), std::sin(r), 0);
        p.metal(Shape::Box, {0.008f, seg * 1.02f, 0.008f}, centre + side * (width * 0.5f), edge, {0, 0, a},
                scaled(glow, 1.6f));
        at += dir * seg;
        angle += bend / static_cast<float>(segments);
    }
    // After the loop, angle has reached the whole bend and at is the far end of the body, so the
    // tip carries on from there. Parts are placed by their centre, hence half the tip length.
    const float r = angle * kPi / 180.0f;
    const Vec3 dir(-std::sin(r), std::cos(r), 0);
    p.metal(Shape::Cone, {w * 0.98f, tip, 0.012f}, at + dir * (tip * 0.5f), s.metal, {0, 0, angle},
            scaled(glow, 0.5f));
}

void axe(Parts& p, const WeaponShape& s) {
    const int style = s.style % 4;
    const float L = s.length;
    const Color edge = lighter(s.metal, 0.45f);
    const Color glow = glowing(s.glow) ? s.glow : Color{0, 0, 0, 1};
    handle(p, s, L, 0.16f);
    // The shaft ends at L - 0.16, the same 0.16 given to handle, and the head sits 0.1 below that
    // end. Change the two together.
    const float top = L - 0.16f - 0.1f;
    const float h = s.width;  // blade height
    // Side is 1 or -1 and mirrors both the x offsets and the Z turns, so one description serves
    // either face of the axe.
    auto blade = [&](float side) {
        const float reach = style == 3 ? 0.2f : 0.14f;
        p.metal(Shape::Box, {0.08f, 0.09f, 0.05f}, {side * 0.03f, top, 0}, darker(s.metal, 0.8f));
        // a fan from the eye to the edge: a flattened cone lying on its side
        p.metal(Shape::Cone, {h, reach, 0.02f}, {side * (0.04f + reach * 0.5f), top, 0}, s.metal,
                {0, 0, side * 90.0f}, scaled(glow, 0.3f));
        // Backs the wide end of the fan: with a reach of 0.14 the cone's base lies 0.18 from the
        // axis, and this slab covers 0.155 to 0.185.
        p.metal(Shape::Box, {0.03f, h, 0.016f}, {side * (0.03f + reach), top, 0}, s.metal);
        p.metal(Shape::Box, {0.012f, h * 1.02f, 0.01f}, {side * (0.058f + reach), top, 0}, edge, Vec3(0.0f),
                scaled(glow, 1.6f));
        if (style == 1) // bearded: the edge runs down towards the handle
            p.metal(Shape::Box, {0.1f, h * 0.55f, 0.018f}, {side * (0.06f + reach * 0.5f), top - h * 0.5f, 0},
                    s.metal, {0, 0, side * 28.0f});
    };
    blade(1);
    // Only style 2 has two blades; the others get a plain block behind the eye.
    if (style == 2) blade(-1);
    else p.metal(Shape::Box, {0.07f, 0.07f, 0.06f}, {-0.07f, top, 0}, darker(s.metal, 0.7f));
    if (style == 3) p.metal(Shape::Cone, {0.05f, 0.12f, 0.05f}, {0, top + 0.1f, 0}, s.trim);
    else p.metal(Shape::Sphere, {0.05f, 0.05f, 0.05f}, {0, top + 0.07f, 0}, s.trim);
}

void mace(Parts& p, const WeaponShape& s) {
    const int style = s.style % 4;
    const float L = s.length;
    const Color glow = glowing(s.glow) ? s.glow : Color{0, 0, 0, 1};
    const float head = s.width;
    handle(p, s, L, 0.15f, style == 3 ? 0.05f : 0.04f);
    // This is the end of the shaft, because handle was given the same 0.15, so each head is built
    // around that point.
    const float top = L - 0.15f;
    switch (style) {
    case 0: { // spiked ball
        p.metal(Shape::Sphere, {head, head, head}, {0, top, 0}, s.metal, Vec3(0.0f), scaled(glow, 0.3f));
        const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0},
                             {0.7f, 0.7f, 0}, {-0.7f, 0.7f, 0}, {0, 0.7f, 0.7f}, {0, 0.7f, -0.7f},
                             {0.7f, -0.5f, 0.5f}, {-0.7f, -0.5f, -0.5f}};
        for (const Vec3& d0 : dirs) {
            const Vec3 d = glm::normalize(d0);
            // a cone points +Y; turn it to d
            const float pitch = std::acos(glm::clamp(d.y, -1.0f, 1.0f)) * 180.0f / kPi;
            const float yaw = std::atan2(d.x, d.z) * 180.0f / kPi;
            // The ball's radius is 0.5 head. A spike centred at 0.55 and 0.42 long runs from 0.34
            // to 0.76, so its base is buried in the ball.
            p.metal(Shape::Cone, {head * 0.28f, head * 0.42f, head * 0.28f}, Vec3(0, top, 0) + d * (head * 0.55f),
                    s.trim, {pitch, yaw, 0}, scaled(glow, 1.2f));
        }
        break;
    }
    case 1: { // flanged
        p.metal(Shape::Cylinder, {head * 0.55f, head * 1.1f, head * 0.55f}, {0, top, 0}, darker(s.metal, 0.8f));
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 60.0f;
            const float r = a * kPi / 180.0f;
            // A yaw of a turns +X to (cos a, 0, -sin a); the negative z offset keeps each flange
            // pointing straight out from the core.
            p.metal(Shape::Box, {head * 0.5f, head * 1.0f, 0.018f},
                    {std::cos(r) * head * 0.35f, top, -std::sin(r) * head * 0.35f}, s.metal, {0, a, 0},
                    scaled(glow, 0.9f));
        }
        p.metal(Shape::Cone, {head * 0.4f, head * 0.4f, head * 0.4f}, {0, top + head * 0.72f, 0}, s.trim);
        break;
    }
    case 2: { // war hammer
        // The block spans -0.55 to 0.95 head along x. The striking face is centred on its right
        // end, and the base of the rear spike, at -0.45, lies inside its left end.
        p.metal(Shape::Box, {head * 1.5f, head * 0.62f, head * 0.62f}, {head * 0.2f, top, 0}, s.metal, Vec3(0.0f),
                scaled(glow, 0.3f));
        p.metal(Shape::Box, {head * 0.2f, head * 0.75f, head * 0.75f}, {head * 0.95f, top, 0}, lighter(s.metal, 0.3f),
                Vec3(0.0f), scaled(glow, 1.2f));
        p.metal(Shape::Cone, {head * 0.3f, head * 0.7f, head * 0.3f}, {-head * 0.8f, top, 0}, s.trim, {0, 0, 90});
        p.metal(Shape::Box, {head * 0.7f, head * 0.15f, head * 0.7f}, {head * 0.2f, top + head * 0.38f, 0}, s.trim);
        break;
    }
    default: { // studded club
        // The thick part covers half the weapon's length, from 0.85 club below top to 0.15 club
        // above it, where the flattened sphere caps it.
        const float club = L * 0.5f;
        p.wood(Shape::Cylinder, {head * 0.7f, club, head * 0.7f}, {0, top - club * 0.35f, 0}, darker(s.grip, 0.9f));
        p.metal(Shape::Sphere, {head * 0.7f, head * 0.3f, head * 0.7f}, {0, top + club * 0.15f, 0}, s.trim);
        for (int ring = 0; ring < 4; ++ring)
            for (int i = 0; i < 6; ++i) {
                // Odd rings are turned by half a step, 30 degrees, so their studs sit between
                // those of the rings above and below.
                const float a = (static_cast<float>(i) + 0.5f * static_cast<float>(ring % 2)) * 60.0f * kPi / 180.0f;
                const float y = top - club * 0.75f + club * 0.25f * static_cast<float>(ring) + club * 0.1f;
                p.metal(Shape::Sphere, {head * 0.16f, head * 0.16f, head * 0.16f},
                        {std::cos(a) * head * 0.36f, y, std::sin(a) * head * 0.36f}, s.metal, Vec3(0.0f),
                        scaled(glow, 1.2f));
            }
        break;
    }
    }
}

void bow(Parts& p, const WeaponShape& s) {
    const int style = s.style % 4;
    const float L = s.length;
    const float sag = L * 0.13f;
    const float shift = style == 1 ? -L * 0.12f : 0.0f; // the long bow is held below its middle
    const Color glow = glowing(s.glow) ? s.glow : Color{0, 0, 0, 1};
    auto curve = [&](float t) { // t in [-1, 1] from the lower tip to the upper one
        // A parabola: x is -sag at the middle and 0 at both tips. For L = 1 the belly lies 0.13
        // off the line of the tips.
        float x = -sag * (1.0f - t * t);
        // The seventh power is almost nothing until close to the tips, under 0.01 at half way, so
        // only the ends flick forward, by 0.9 sag.
        if (style == 2) x += sag * 0.9f * std::pow(std::fabs(t), 7.0f);
        return Vec3(x, shift + t * L * 0.5f, 0);
    };
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const float t0 = -1.0f + 2.0f * static_cast<float>(i) / n;
        const float t1 = -1.0f + 2.0f * static_cast<float>(i + 1) / n;
        const Vec3 a = curve(t0), b = curve(t1);
        const Vec3 d = b - a;
        const float len = glm::length(d);
        // Turns the box's +Y onto the chord from a to b. The sign is negative because a positive Z
        // turn leans +Y towards -X.
        const float ang = -std::atan2(d.x, d.y) * 180.0f / kPi;
        // Close to 1 at the grip and 0 at the tips, so the limbs taper: the end pieces are about
        // 0.59 of the width and the middle ones about 0.96.
        const float mid = 1.0f - std::fabs((t0 + t1) * 0.5f);
        const float thick = s.width * (0.55f + 0.45f * mid);
        const bool tipped = style == 3 && (i == 0 || i == n - 1);
        p.add(Shape::Box, {thick, len * 1.08f, s.width * 0.8f}, (a + b) * 0.5f, tipped ? s.trim : s.metal,
              {0, 0, ang}, scaled(glow, 0.25f), 0.45f);
    }
    // Both tips share the same x, so the string runs parallel to Y and needs no rotation.
    const Vec3 lo = curve(-1), hi = curve(1);
    p.add(Shape::Cylinder, {0.006f, glm::length(hi - lo), 0.006f}, (lo + hi) * 0.5f, {0.93f, 0.9f, 0.82f, 1},
          Vec3(0.0f), scaled(glow, 0.8f), 0.1f);
    p.add(Shape::Cylinder, {s.width * 1.35f, 0.13f, s.width * 1.1f}, curve(0) + Vec3(0, 0, 0), s.grip, Vec3(0.0f),
          {0, 0, 0, 1}, 0.15f);
    p.metal(Shape::Sphere, {s.width * 0.8f, s.width * 0.8f, s.width * 0.8f}, lo, s.trim);
    p.metal(Shape::Sphere, {s.width * 0.8f, s.width * 0.8f, s.width * 0.8f}, hi, s.trim);
}

// Places one arrow with the middle of its shaft at the given point. Offsets are written for an
// upright arrow and turned by q, so head and vanes follow the lean.
void arrow_at(Parts& p, const WeaponShape& s, Vec3 at, float roll) {
    const nt::Quat q = nt::euler_degrees({0, 0, roll});
    const Color glow = glowing(s.glow) ? s.glow : Color{0, 0, 0, 1};
    const float L = s.length;
    p.wood(Shape::Cylinder, {0.014f, L, 0.014f}, at + q * Vec3(0, 0, 0), s.grip, {0, 0, roll});
    p.metal(Shape::Cone, {0.036f, 0.08f, 0.012f}, at + q * Vec3(0, L * 0.5f + 0.035f, 0), s.metal, {0, 0, roll},
            scaled(glow, 1.5f));
    // The vanes stand 120 degrees apart. Each is 0.04 deep and centred 0.02 from the axis, so it
    // reaches from the middle of the shaft outwards.
    for (int i = 0; i < 3; ++i) {
        const float yaw = 120.0f * static_cast<float>(i);
        const float r = yaw * kPi / 180.0f;
        p.add(Shape::Box, {0.004f, 0.13f, 0.04f},
              at + q * Vec3(std::sin(r) * 0.02f, -L * 0.5f + 0.09f, std::cos(r) * 0.02f), s.trim, {0, yaw, roll},
              scaled(glow, 0.4f), 0.1f);
    }
}

void arrows(Parts& p, const WeaponShape& s) {
    arrow_at(p, s, {0.0f, 0, 0}, 0);
    // The outer arrows lean away at the top and towards each other at the tail; the different z
    // offsets keep the shafts from running through one another.
    arrow_at(p, s, {-0.05f, -0.01f, -0.02f}, 10);
    arrow_at(p, s, {0.05f, -0.01f, 0.02f}, -10);
}

void shuriken(Parts& p, const WeaponShape& s) {
    const float r = s.length * 0.5f;
    const int points = s.style % 2 ? 6 : 4;
    const Color glow = glowing(s.glow) ? s.glow : Color{0, 0, 0, 1};
    for (int i = 0; i < points; ++i) {
        // Steps evenly round the circle from 45 degrees, so four points form a diagonal cross: 45,
        // 135, 225 and 315.
        const float a = 360.0f / static_cast<float>(points) * static_cast<float>(i) + 45.0f;
        const float rad = a * kPi / 180.0f;
        const Vec3 d(-std::sin(rad), std::cos(rad), 0);
        p.metal(Shape::Cone, {r * 0.55f, r, 0.01f}, d * (r * 0.55f), s.metal, {0, 0, a}, scaled(glow, 1.2f));
    }
    // Turned 90 degrees about X, the cylinder lies flat in the plane of the star and hides where
    // the cones meet.
    p.metal(Shape::Cylinder, {r * 0.6f, 0.016f, r * 0.6f}, {0, 0, 0}, darker(s.metal, 0.8f), {90, 0, 0});
    p.add(Shape::Cylinder, {r * 0.22f, 0.02f, r * 0.22f}, {0, 0, 0}, s.trim, {90, 0, 0});
}

// Of the kinds that can be built, only the arrow takes its trim colour, the one its vanes have.
Color accent_of(const WeaponShape& s) {
    if (s.kind == "bow" || s.kind == "sword" || s.kind == "axe" || s.kind == "mace" || s.kind == "shuriken") return s.metal;
    return s.trim;
}

} // namespace

NT_DESCRIBE(WeaponLook, nt::Component) {
    NT_FIELD(item);
    NT_FIELD(upright);
    NT_FIELD(scale);
    NT_FIELD(fit);
    b.state("built", &WeaponLook::built_);
}

void WeaponLook::on_create() { rebuild(); }

void WeaponLook::set_item(const std::string& name) {
    // Compares with what was built, not with the item field, so a name that failed is tried again.
    // A change of upright, scale or fit alone does not cause a rebuild here.
    if (name == built_ && pivot_) return;
    item = name;
    rebuild();
}

nt::Object* WeaponLook::build_shape(nt::Object& parent, const WeaponShape& shape, bool upright, float scale,
                                    nt::Vec3* size_out, float fit) {
    // Parts are gathered before any object exists: an unknown kind returns null with the parent
    // untouched, and the bounds are known before the pivot is placed.
    Parts p;
    if (shape.kind == "sword") sword(p, shape);
    else if (shape.kind == "axe") axe(p, shape);
    else if (shape.kind == "mace") mace(p, shape);
    else if (shape.kind == "bow") bow(p, shape);
    else if (shape.kind == "arrow") arrows(p, shape);
    else if (shape.kind == "shuriken") shuriken(p, shape);
    else return nullptr;

    const nt::Bounds b = p.bounds();
    if (size_out) *size_out = b.size();
    if (fit > 0) {
        const nt::Vec3 sz = b.size();
        const float longest = std::max(sz.x, std::max(sz.y, sz.z));
        // A longest side of 0.8 with a fit of 2 gives a scale of 2.5. A look of almost no size
        // keeps the scale passed in, which avoids dividing by zero.
        if (longest > 1e-4f) scale = fit / longest;
    }
    nt::World& w = parent.world();
    w.begin_batch();
    nt::Object& pivot = w.create_object("Look", &parent.transform());
    if (upright) {
        // Children are scaled about the pivot, so the centre must be scaled too: a centre at y =
        // 0.4 with scale 2.5 needs the pivot at -1 to bring it to the parent's origin.
        pivot.transform().set_local_position(-b.center() * scale);
    } else {
        // Tips +Y onto +Z. There is no shift, so the grip stays at the parent's origin.
        pivot.transform().set_local_rotation(nt::euler_degrees({90, 0, 0}));
    }
    pivot.transform().set_local_scale(nt::Vec3(scale));
    int n = 0;
    for (const Parts::Part& part : p.parts) {
        nt::Object& o = w.create_object("part" + std::to_string(n++), &pivot.transform());
        o.transform().set_local_position(part.pos);
        o.transform().set_local_rotation(nt::euler_degrees(part.euler));
        auto& m = o.add<nt::Model>();
        m.shape = part.shape;
        m.size = part.size;
        m.color = part.color;
        m.emission = part.emission;
        m.smoothness = part.smooth;
        m.texture = part.texture;
        m.texture_scale = 3;
    }
    w.end_batch();
    return &pivot;
}

void WeaponLook::rebuild() {
    if (nt::Object* old = pivot_.get()) {
        // Detached and switched off first, so the old look is gone from this object whenever the
        // destroy itself takes effect.
        old->transform().set_parent(nullptr, false);
        old->set_active(false);
        world().destroy(*old);
    }
    // Cleared before the early returns: an empty, missing or unbuildable item leaves built() empty
    // and the size zero.
    pivot_ = nt::ObjRef();
    built_.clear();
    size_ = nt::Vec3(0.0f);
    if (item.empty()) return;
    const WeaponEntry* entry = ArmouryCatalogue::of(world()).find(item);
    if (!entry) {
        world().log().write("WeaponLook on ", object().path(), ": \"", item, "\" is not in the weapon catalogue");
        return;
    }
    pivot_ = build_shape(object(), entry->shape, upright, scale, &size_, fit);
    // Read back from the pivot because build_shape works out the fit scale in its own copy. The
    // scale is uniform, so x is enough.
    if (nt::Object* pv = pivot_.get()) shown_scale_ = pv->transform().local_scale().x;
    if (!pivot_) {
        world().log().write("WeaponLook on ", object().path(), ": \"", item, "\" has an unknown kind \"",
                            entry->shape.kind, "\"");
        return;
    }
    built_ = item;
    accent_ = accent_of(entry->shape);
}

} // namespace game
