/*
 * Computes tileable RGBA images for surfaces and clouds, plus a height grid, purely from the
 * arguments, so the same size and seed give the same result. For each pixel, make_surface_texture
 * turns the position into u, v in [0, 1) and calls one material function, which layers fbm, tiled,
 * cells or masonry patterns into a Texel of colour and height. Tiling depends on two habits shared
 * by the materials: patterns repeat a whole number of times per tile, and lattice indices that can
 * pass the edge are wrapped before hashing. noise_heights stands apart and samples the stb Perlin
 * noise instead.
 */
#include "engine/render/procedural_texture.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_perlin.h>

namespace nt {

namespace {

// Integer hash to [0, 1).
float hash(int x, int y, int seed) {
    // The casts to unsigned let negative coordinates and overflow wrap around, which is well
    // defined, where signed multiplication would not be.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeping 24 bits makes the value exact in a float, so the result tops out at 16777215 /
    // 16777216 and stays below 1. Callers rely on that when they scale a hash to an index: hash *
    // 4 truncates to 0..3.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// The % operator keeps the sign of i, so the second step lifts negative results: wrap(-1, 4) goes
// -1, 3, 3. n must be positive.
int wrap(int i, int n) { return ((i % n) + n) % n; }

// Gradient noise in about [-1, 1] that repeats every `px` periods along u and `py` along v
// (u, v in [0, 1)); any whole number of periods tiles, not only powers of two.
float tiled(float u, float v, int px, int py, int seed) {
    // Keeps the periods usable for wrap, which divides by them, and caps the growth from the
    // doubling in fbm.
    px = std::clamp(px, 1, 4096);
    py = std::clamp(py, 1, 4096);
    const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Sixteen gradient directions around the circle.
    static constexpr float kGx[16] = {1.0f, 0.924f, 0.707f, 0.383f, 0.0f, -0.383f, -0.707f, -0.924f,
                                      -1.0f, -0.924f, -0.707f, -0.383f, 0.0f, 0.383f, 0.707f, 0.924f};
    auto corner = [&](int cx, int cy, float dx, float dy) {
        // The corner's index is wrapped but its offset is not, so the right edge of the tile uses
        // the gradients of the left edge at the correct distance. With px = 4, corner 4 hashes as
        // corner 0.
        const int g = static_cast<int>(hash(wrap(cx, px), wrap(cy, py), seed) * 16.0f) & 15;
        // The table holds cosines, and the entry four further on is a quarter turn away, so one
        // table supplies both components of the gradient.
        return kGx[g] * dx + kGx[(g + 4) & 15] * dy;
    };
    const float n00 = corner(ix, iy, fx, fy), n10 = corner(ix + 1, iy, fx - 1, fy);
    const float n01 = corner(ix, iy + 1, fx, fy - 1), n11 = corner(ix + 1, iy + 1, fx - 1, fy - 1);
    // This quintic fade has zero first and second derivatives at 0 and 1, so no creases show along
    // the lattice lines.
    const float sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10), sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    const float top = n00 + (n10 - n00) * sx, bottom = n01 + (n11 - n01) * sx;
    // Blending unit gradients in two dimensions peaks near 0.7, so the factor 1.4 stretches the
    // result to about [-1, 1].
    return (top + (bottom - top) * sy) * 1.4f;
}

// Layered noise in about [0, 1].
float fbm(float u, float v, int px, int py, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int k = 0; k < octaves; ++k) {
        // Each octave doubles the periods and halves the weight. Whole periods stay whole, so the
        // sum tiles as well, and the changed seed keeps the octaves from lining up at shared
        // lattice points.
        sum += amp * tiled(u, v, px << k, py << k, seed + k * 31);
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by norm makes the range independent of the octave count; three octaves give 0.5 +
    // 0.25 + 0.125 = 0.875. At least one octave is needed, or norm is zero. Summed noise bunches
    // around the middle, so the extra 1.4 widens the contrast and the clamp cuts off what
    // overshoots.
    return std::clamp(0.5f + 0.5f * sum / norm * 1.4f, 0.0f, 1.0f);
}

// Smoothstep: 0 up to a, 1 from b on, with flat ends. a and b must differ. The materials use it as
// a soft threshold, and 1 - smooth(...) as a mask that is full near zero.
float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Uses floor rather than truncation so that negative input also lands in the unit range:
// fract(-0.25) is 0.75. planks needs this where u is less than its joint position.
float fract(float x) { return x - std::floor(x); }

Vec3 mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// Cellular noise over an n x m grid of jittered points that wraps at the tile edge: the
// distances to the nearest and second-nearest point (in cell units) and the nearest cell's id.
struct Cells {
    // The start value 9 exceeds any distance the 3 x 3 search in cells can meet, so the first
    // points tested replace it.
    float f1 = 9, f2 = 9;
    int id = 0;
    float rx = 0, ry = 0; // offset from the nearest point, in cell units
};

Cells cells(float u, float v, int n, int m, int seed, float jitter = 0.8f) {
    const float x = u * static_cast<float>(n), y = v * static_cast<float>(m);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cells c;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The point keeps its unwrapped position for the distance while its jitter and id come
            // from the wrapped cell. With n = 8, a pixel in column 7 sees column 8 at about 8.5,
            // carrying the jitter of column 0.
            const int gx = cx + dx, gy = cy + dy;
            const int wx = wrap(gx, n), wy = wrap(gy, m);
            // Jitter scales the offset from the cell centre: 0.8 moves a point by up to 0.4 of a
            // cell, and 1 lets it reach the cell border. The second axis takes seed + 1 so that
            // points do not lie on a diagonal.
            const float px = static_cast<float>(gx) + 0.5f + (hash(wx, wy, seed) - 0.5f) * jitter;
            const float py = static_cast<float>(gy) + 0.5f + (hash(wx, wy, seed + 1) - 0.5f) * jitter;
            const float ddx = x - px, ddy = y - py;
            const float d = std::sqrt(ddx * ddx + ddy * ddy);
            // The old nearest distance must move to f2 before f1 is overwritten. f2 - f1 then
            // falls to zero on the border between two cells, which the materials use to draw gaps
            // and cracks.
            if (d < c.f1) {
                c.f2 = c.f1;
                c.f1 = d;
                c.id = wy * n + wx;
                c.rx = ddx;
                c.ry = ddy;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

// What a material returns for one pixel. The height ends up in the alpha channel, so materials aim
// for [0, 1].
struct Texel {
    Vec3 rgb;
    float height;
};

// Sizes below are the tile's content; the scene picks texture_scale = 1 / the metres one tile
// should cover (procedural_texture.h lists the sizes each family is drawn for).

Texel ground(float u, float v, int seed) {
    // Meadow: greens with dry and lush patches, clover clumps and blade streaks.
    const float patches = fbm(u, v, 3, 3, 4, seed);
    // Layers add different constants to the seed so that their patterns do not repeat one
    // another's shapes.
    const float clumps = fbm(u, v, 16, 16, 2, seed + 101);
    const float blades = tiled(u, v, 96, 160, seed + 7) * 0.5f + 0.5f;
    const Vec3 lush(0.30f, 0.50f, 0.19f), dry(0.52f, 0.54f, 0.28f), dark(0.20f, 0.36f, 0.14f);
    Vec3 c = mix(lush, dry, smooth(0.55f, 0.8f, patches) * 0.7f);
    c = mix(c, dark, smooth(0.55f, 0.75f, clumps) * 0.5f);
    // Blade values of 0, 0.5 and 1 scale the colour by 0.78, 0.98 and 1.18, so the streaks vary
    // the brightness around the base tone.
    c *= 0.78f + 0.4f * blades;
    return {c, clumps * 0.5f + blades * 0.5f};
}

Texel dirt(float u, float v, int seed) {
    // Bare earth with scattered pebbles and darker damp patches.
    const float soil = fbm(u, v, 6, 6, 4, seed);
    const float damp = fbm(u, v, 2, 2, 2, seed + 3);
    const Cells p = cells(u, v, 20, 20, seed + 11, 0.9f);
    // Size, presence and tint are hashed from the cell id, so all pixels of one pebble agree on
    // them. About 22% of the cells hold a pebble. With size 0.3 it is solid up to 0.21 cells from
    // its point and gone at 0.3.
    const float size = 0.18f + 0.22f * hash(p.id, 0, seed + 12);
    const float pebble = hash(p.id, 1, seed + 13) < 0.22f ? 1.0f - smooth(size * 0.7f, size, p.f1) : 0.0f;
    Vec3 c = mix(Vec3(0.46f, 0.36f, 0.25f), Vec3(0.58f, 0.47f, 0.34f), soil);
    c = mix(c, Vec3(0.33f, 0.26f, 0.19f), smooth(0.5f, 0.8f, damp) * 0.5f);
    const Vec3 stone = Vec3(0.52f, 0.48f, 0.42f) * (0.85f + 0.3f * hash(p.id, 2, seed));
    c = mix(c, stone, pebble * 0.8f);
    return {c, std::clamp(soil * 0.5f + pebble * 0.6f, 0.0f, 1.0f)};
}

Texel stone(float u, float v, int seed) {
    // Rough granite: mottled grains, dark and light speckles, patches of lichen.
    const float blotch = fbm(u, v, 4, 4, 3, seed);
    const float grain = tiled(u, v, 64, 64, seed + 13) * 0.5f + 0.5f;
    // Speckles are squares of a 128 x 128 grid. Since u and v stay below 1, the indices end at 127
    // and need no wrapping.
    const int sx = static_cast<int>(u * 128.0f), sy = static_cast<int>(v * 128.0f);
    const float speck = hash(sx, sy, seed + 5);
    Vec3 c = mix(Vec3(0.44f, 0.43f, 0.41f), Vec3(0.60f, 0.59f, 0.56f), blotch);
    c *= 0.85f + 0.25f * grain;
    // About 6% of the squares darken and 5% lighten.
    if (speck > 0.94f) c *= 0.72f;
    else if (speck < 0.05f) c *= 1.12f;
    const float lichen = smooth(0.62f, 0.72f, fbm(u, v, 3, 3, 3, seed + 77));
    c = mix(c, Vec3(0.56f, 0.58f, 0.42f), lichen * 0.6f);
    return {c, std::clamp(blotch * 0.6f + grain * 0.4f, 0.0f, 1.0f)};
}

Texel rock(float u, float v, int seed) {
    // Sedimentary strata: horizontal beds of different tone and hardness, bent a little,
    // with dark seams between beds and vertical joints.
    const float warp = fbm(u, v, 2, 2, 3, seed) - 0.5f;
    // v contributes exactly nine beds per tile and the bending terms tile by themselves, so t at
    // the bottom edge is t at the top plus 9. Wrapping the bed number by 9 then gives the same bed
    // on both sides.
    const float t = v * 9.0f + warp * 1.6f + tiled(u, v, 4, 1, seed + 9) * 0.25f;
    const int bed = static_cast<int>(std::floor(t));
    const float inbed = t - static_cast<float>(bed);
    const float tone = hash(wrap(bed, 9), 0, seed + 1);
    const Vec3 beds[4] = {{0.56f, 0.50f, 0.43f}, {0.64f, 0.58f, 0.48f}, {0.47f, 0.43f, 0.40f}, {0.60f, 0.52f, 0.40f}};
    Vec3 c = beds[static_cast<int>(tone * 4.0f) & 3];
    const float grit = fbm(u, v, 16, 32, 2, seed + 21);
    c *= 0.82f + 0.3f * grit;
    // The product is 1 inside the bed and falls to 0 at both ends, so seam is 1 where one bed
    // meets the next and has no jump there.
    const float seam = 1.0f - smooth(0.0f, 0.05f, inbed) * (1.0f - smooth(0.94f, 1.0f, inbed));
    // Joints: thin vertical breaks within each bed at hashed positions.
    const float ju = fract(u * 3.0f + hash(wrap(bed, 9), 1, seed) * 3.0f + warp * 0.3f);
    const float joint = (1.0f - smooth(0.0f, 0.012f, std::min(ju, 1.0f - ju))) * (hash(wrap(bed, 9), 2, seed) > 0.4f ? 1.0f : 0.0f);
    // Weathering streaks run down the face; blotches of lighter, harder rock.
    const float streak = fbm(u, v, 24, 2, 2, seed + 33);
    c *= 0.85f + 0.3f * streak;
    c = mix(c, Vec3(0.68f, 0.64f, 0.58f), smooth(0.6f, 0.8f, fbm(u, v, 5, 5, 3, seed + 45)) * 0.4f);
    // Taking the larger of the two keeps a crossing of seam and joint from darkening twice.
    c *= 1.0f - 0.45f * std::max(seam, joint * 0.7f);
    const float height = std::clamp(0.35f + 0.4f * grit + 0.25f * std::sin(inbed * 3.14159f) - 0.5f * seam - 0.3f * joint, 0.0f, 1.0f);
    return {c, height};
}

// Rows of blocks in a running bond: `rows` courses per tile, each with 2..(2 + spread) blocks.
struct Masonry {
    int row = 0;
    int block = 0;
    float edge = 1;   // distance to the nearest joint, in fractions of a course height
    float bx = 0;     // position across the block 0..1
};

Masonry masonry(float u, float v, int rows, int base_blocks, int spread, float aspect, int seed) {
    Masonry m;
    const float y = v * static_cast<float>(rows);
    m.row = static_cast<int>(std::floor(y));
    const float fy = y - static_cast<float>(m.row);
    // The hash is below 1, so the sum ranges from base_blocks to base_blocks + spread; with 2 and
    // 1 a course gets 2 or 3 blocks. It must be whole for the course to meet itself at the tile
    // edge.
    const int blocks = base_blocks + static_cast<int>(hash(wrap(m.row, rows), 7, seed) * static_cast<float>(spread + 1));
    const float offset = hash(wrap(m.row, rows), 3, seed);
    const float x = fract(u + offset) * static_cast<float>(blocks);
    m.block = static_cast<int>(std::floor(x));
    m.bx = x - static_cast<float>(m.block);
    // Course heights are 1 unit, block widths (1 / blocks of the tile) in the same unit.
    const float width = aspect * static_cast<float>(rows) / static_cast<float>(blocks);
    const float ex = std::min(m.bx, 1.0f - m.bx) * width;
    const float ey = std::min(fy, 1.0f - fy);
    m.edge = std::min(ex, ey);
    // Makes the number unique across courses as long as a course has at most 17 blocks: block 1 of
    // row 2 becomes 35.
    m.block += m.row * 17;
    return m;
}

Texel blocks(float u, float v, int seed) {
    // Dressed stone blocks in four courses, each block its own tone, edges worn.
    const Masonry m = masonry(u, v, 4, 2, 1, 1.0f, seed);
    const float tone = hash(m.block, 0, seed + 2);
    const float surface = fbm(u, v, 12, 12, 3, seed + 5);
    const float wear = fbm(u, v, 24, 24, 2, seed + 8);
    // Wear varies the half width of the joint between 0.025 and 0.05 course heights, which makes
    // the block edges ragged.
    const float mortar_w = 0.025f + 0.025f * wear;
    const float mortar = 1.0f - smooth(mortar_w, mortar_w + 0.025f, m.edge);
    Vec3 c = mix(Vec3(0.50f, 0.49f, 0.46f), Vec3(0.70f, 0.66f, 0.59f), tone);
    c = mix(c, Vec3(0.60f, 0.55f, 0.47f), hash(m.block, 1, seed + 3) * 0.4f); // warmer stones
    const float pits = tiled(u, v, 48, 48, seed + 6) * 0.5f + 0.5f;
    c *= (0.78f + 0.4f * surface) * (0.92f + 0.14f * pits);
    c = mix(c, Vec3(0.40f, 0.38f, 0.35f), smooth(0.62f, 0.8f, fbm(u, v, 3, 3, 2, seed + 40)) * 0.35f); // weathering
    // Mortar is mixed in after the stone tones and weathering, so those do not tint the joints.
    c = mix(c, Vec3(0.42f, 0.40f, 0.37f), mortar);
    const float bevel = smooth(mortar_w, mortar_w + 0.12f, m.edge);
    // With surface at 0.5, a block's face reaches 0.25 + 0.55 + 0.1 = 0.9 and the middle of a
    // joint drops to 0.1.
    return {c, std::clamp(0.25f + 0.55f * bevel + 0.2f * surface - 0.25f * mortar, 0.0f, 1.0f)};
}

Texel bricks(float u, float v, int seed) {
    // Fired bricks in a half-offset bond, twelve courses per tile, light mortar.
    const float y = v * 12.0f;
    const int row = static_cast<int>(std::floor(y));
    const float fy = y - static_cast<float>(row);
    // Four bricks span the tile, so 0.125 of it is half a brick. The even number of rows lets the
    // alternation continue across the top and bottom edges.
    const float x = fract(u + (row % 2 ? 0.125f : 0.0f)) * 4.0f;
    const int col = static_cast<int>(std::floor(x));
    const float fx = x - static_cast<float>(col);
    // A course is 1/12 of the tile high and a brick 1/4 long, so 0.33 converts fy to brick lengths
    // and both kinds of joint come out equally wide.
    const float edge = std::min(std::min(fx, 1.0f - fx) * 1.0f, std::min(fy, 1.0f - fy) * 0.33f);
    const int id = wrap(row, 12) * 4 + wrap(col, 4);
    const float tone = hash(id, 0, seed);
    const float grain = fbm(u, v, 32, 32, 2, seed + 3);
    Vec3 c = mix(Vec3(0.52f, 0.24f, 0.17f), Vec3(0.70f, 0.38f, 0.26f), tone);
    if (hash(id, 1, seed) > 0.85f) c *= 0.7f; // over-fired
    c *= 0.85f + 0.3f * grain;
    const float mortar = 1.0f - smooth(0.035f, 0.05f, edge);
    c = mix(c, Vec3(0.68f, 0.66f, 0.60f), mortar);
    return {c, std::clamp(0.6f + 0.3f * grain - 0.6f * mortar, 0.0f, 1.0f)};
}

Texel cobbles(float u, float v, int seed) {
    // Rounded setts: each cell a stone, domed, with dark earth in the gaps.
    const Cells c = cells(u, v, 8, 8, seed, 0.7f);
    // Near zero where two stones are equally close, so the joint follows the cell borders whatever
    // the stone's shape.
    const float gap = c.f2 - c.f1;
    const float tone = hash(c.id, 0, seed + 4);
    const float grain = fbm(u, v, 32, 32, 2, seed + 6);
    Vec3 col = mix(Vec3(0.42f, 0.41f, 0.39f), Vec3(0.62f, 0.60f, 0.55f), tone);
    col *= 0.85f + 0.3f * grain;
    const float joint = 1.0f - smooth(0.06f, 0.14f, gap);
    col = mix(col, Vec3(0.24f, 0.21f, 0.17f), joint);
    // Falls from 1 at the stone's point to 0 at about 0.71 cells. The factor (1 - joint) below
    // also flattens it in the gaps, leaving just the grain.
    const float dome = std::clamp(1.0f - c.f1 * 1.4f, 0.0f, 1.0f);
    return {col, std::clamp(dome * (1.0f - joint) * 0.8f + grain * 0.2f, 0.0f, 1.0f)};
}

Texel wood(float u, float v, int seed) {
    // Sawn timber: long fibres along u, growth rings as wavy bands, a knot or two.
    const float warp = fbm(u, v, 2, 4, 3, seed);
    // Seven is whole, so the rings still meet at the tile edge once the tiling warp is added.
    const float t = v * 7.0f + warp * 2.0f;
    const float ring = t - std::floor(t);
    // ring jumps from 1 back to 0, but band is 0 at both ends, so the jump does not show.
    const float band = smooth(0.0f, 0.3f, ring) * (1.0f - smooth(0.6f, 1.0f, ring));
    const float fibre = tiled(u, v, 4, 96, seed + 17) * 0.5f + 0.5f;
    // There are six cells and each has about a 45% chance of a knot. Cells are longer along u than
    // along v, which stretches the knots along the grain.
    const Cells k = cells(u, v, 2, 3, seed + 30, 0.8f);
    const float knot = hash(k.id, 0, seed + 31) > 0.55f ? 1.0f - smooth(0.05f, 0.16f, k.f1) : 0.0f;
    Vec3 c = mix(Vec3(0.45f, 0.31f, 0.18f), Vec3(0.66f, 0.49f, 0.31f), band);
    c *= 0.84f + 0.28f * fibre;
    c = mix(c, Vec3(0.30f, 0.19f, 0.10f), knot * 0.8f);
    return {c, std::clamp(band * 0.6f + fibre * 0.4f - knot * 0.3f, 0.0f, 1.0f)};
}

Texel planks(float u, float v, int seed) {
    // Six boards across v, grain along u; seams between boards, butt joints and nails.
    const float y = v * 6.0f;
    const int board = static_cast<int>(std::floor(y));
    const float fy = y - static_cast<float>(board);
    const int b = wrap(board, 6);
    // Each board gets one butt joint per tile at its own hashed position; fu is measured from it
    // and wraps round the tile.
    const float joint_at = hash(b, 0, seed);
    const float fu = fract(u - joint_at);
    const int piece = 0;
    const float tone = hash(b * 2 + piece, 1, seed);
    const float fibre = tiled(u, v, 6, 128, seed + 3) * 0.5f + 0.5f;
    const float rings = fract(fy * 2.0f + fbm(u, v, 3, 6, 2, seed + 4) * 1.5f);
    Vec3 c = mix(Vec3(0.44f, 0.31f, 0.19f), Vec3(0.63f, 0.47f, 0.31f), tone);
    c *= 0.85f + 0.2f * fibre + 0.08f * smooth(0.3f, 0.5f, rings);
    const float seam = 1.0f - smooth(0.02f, 0.06f, std::min(fy, 1.0f - fy));
    const float butt = 1.0f - smooth(0.0f, 0.006f, std::min(fu, 1.0f - fu));
    // Zero at 0.02 of the tile on either side of the butt joint. Together with the two heights
    // below this places four nails at each joint.
    const float du = std::min(fu, 1.0f - fu) - 0.02f;
    const float dv1 = fy - 0.25f, dv2 = fy - 0.75f;
    // Dividing by 36 under the root turns board heights into tile units (1/6 each), while the 9
    // weights distance along u three times as heavily.
    const float nail = 1.0f - smooth(0.008f, 0.014f, std::sqrt(du * du * 9.0f + std::min(dv1 * dv1, dv2 * dv2) / 36.0f));
    c = mix(c, Vec3(0.16f, 0.11f, 0.07f), std::max(seam, butt));
    c = mix(c, Vec3(0.25f, 0.25f, 0.27f), nail);
    return {c, std::clamp(0.55f + 0.25f * fibre - 0.55f * std::max(seam, butt) + 0.2f * nail, 0.0f, 1.0f)};
}

Texel bark(float u, float v, int seed) {
    // Furrowed bark: ridges run along v, broken into plates, with dark deep furrows.
    const float warp = fbm(u, v, 3, 2, 2, seed) * 0.6f;
    // The absolute value is zero along the lines where the noise changes sign, and those lines
    // become the furrows. Fourteen periods along u against two along v stretch them lengthwise.
    // The warp may push u past 1, which tiled handles by wrapping its corners.
    const float ridge = std::fabs(tiled(u + warp * 0.1f, v, 14, 2, seed + 5));
    const float plates = fbm(u, v, 10, 3, 2, seed + 9);
    const float furrow = 1.0f - smooth(0.05f, 0.3f, ridge);
    Vec3 c = mix(Vec3(0.40f, 0.32f, 0.24f), Vec3(0.55f, 0.47f, 0.38f), plates);
    c = mix(c, Vec3(0.14f, 0.10f, 0.07f), furrow);
    c = mix(c, Vec3(0.40f, 0.47f, 0.30f), smooth(0.66f, 0.78f, fbm(u, v, 2, 3, 2, seed + 40)) * 0.45f); // moss
    return {c, std::clamp((1.0f - furrow) * 0.7f + plates * 0.3f, 0.0f, 1.0f)};
}

Texel leaves(float u, float v, int seed) {
    // Clumps of leaves: each cell a leaf of its own shade, dark gaps between them.
    const Cells c = cells(u, v, 22, 22, seed, 1.0f);
    const Cells c2 = cells(u, v, 9, 9, seed + 50, 1.0f);
    const float tone = hash(c.id, 0, seed + 1);
    // A coarser cell pattern groups the leaves. Brightness below goes from 1.15 at a clump's
    // centre to 0.61 one cell away from it.
    const float clump = 1.0f - std::clamp(c2.f1 * 0.9f, 0.0f, 1.0f);
    Vec3 col = mix(Vec3(0.22f, 0.40f, 0.15f), Vec3(0.42f, 0.60f, 0.24f), tone);
    col *= 0.55f + 0.6f * clump;
    // Each leaf is lighter along its midrib.
    col *= 0.9f + 0.15f * (1.0f - smooth(0.0f, 0.12f, std::fabs(c.rx * 0.7f + c.ry * 0.7f)));
    const float gap = 1.0f - smooth(0.04f, 0.15f, c.f2 - c.f1);
    col = mix(col, Vec3(0.07f, 0.12f, 0.05f), gap * 0.8f);
    return {col, std::clamp(clump * 0.6f + (1.0f - c.f1) * 0.4f - gap * 0.4f, 0.0f, 1.0f)};
}

Texel plaster(float u, float v, int seed) {
    // Whitewashed render: soft smudges, hairline cracks, patches where it fell off.
    const float smudge = fbm(u, v, 3, 3, 4, seed);
    const float fine = fbm(u, v, 32, 32, 2, seed + 2);
    const float loss = fbm(u, v, 4, 4, 3, seed + 9);
    Vec3 c = mix(Vec3(0.80f, 0.78f, 0.72f), Vec3(0.93f, 0.92f, 0.88f), smudge);
    c *= 0.93f + 0.1f * fine;
    // Zero crossings give thin lines, as in bark; the second factor limits them to some regions so
    // the cracks do not form a net over the whole wall.
    const float crack_n = std::fabs(tiled(u, v, 6, 6, seed + 20));
    const float crack = (1.0f - smooth(0.0f, 0.02f, crack_n)) * smooth(0.5f, 0.7f, fbm(u, v, 3, 3, 2, seed + 21));
    c *= 1.0f - 0.4f * crack;
    // The narrow threshold gives the fallen patches crisp edges. Their colour is mixed in last and
    // hides the cracks there.
    const float bare = smooth(0.78f, 0.81f, loss);
    const Vec3 under = Vec3(0.55f, 0.46f, 0.38f) * (0.8f + 0.3f * fine);
    c = mix(c, under, bare);
    return {c, std::clamp(0.6f + 0.2f * fine - 0.4f * bare - 0.3f * crack, 0.0f, 1.0f)};
}

Texel roof_tiles(float u, float v, int seed) {
    // Ten rows of curved tiles, each row overlapping the one below; v runs down the roof.
    const float y = v * 10.0f;
    const int row = static_cast<int>(std::floor(y));
    const float fy = y - static_cast<float>(row);
    // Eight tiles span the width, so 0.0625 shifts odd rows by half a tile; ten rows keep the
    // alternation intact across the edge.
    const float x = fract(u + (row % 2 ? 0.0625f : 0.0f)) * 8.0f;
    const int col = static_cast<int>(std::floor(x));
    const float fx = x - static_cast<float>(col);
    const int id = wrap(row, 10) * 8 + wrap(col, 8);
    const float tone = hash(id, 0, seed);
    const float curve = std::sin(fx * 3.14159f);               // the tile's round back
    const float lip = smooth(0.75f, 1.0f, fy);                 // the lower edge, over the next row
    Vec3 c = mix(Vec3(0.62f, 0.56f, 0.50f), Vec3(0.80f, 0.74f, 0.66f), tone);
    c *= 0.62f + 0.45f * curve;
    c *= 1.0f - 0.35f * (1.0f - smooth(0.0f, 0.2f, fy));       // shadow under the row above
    c *= 0.9f + 0.15f * fbm(u, v, 16, 16, 2, seed + 4);
    const float gap = 1.0f - smooth(0.0f, 0.06f, std::min(fx, 1.0f - fx));
    c *= 1.0f - 0.5f * gap;
    // The middle of a tile rises from 0.7 at its top to 1 at the lower edge, then drops back to
    // 0.7 at the next row, which makes the overlap a step.
    return {c, std::clamp(curve * 0.6f + lip * 0.3f * curve + (1.0f - gap) * 0.1f, 0.0f, 1.0f)};
}

Texel straw(float u, float v, int seed) {
    // Thatch and hay: bundles of strands along v, light and dark, tied in rows.
    const float strands = tiled(u, v, 128, 6, seed) * 0.5f + 0.5f;
    const float bundles = tiled(u, v, 24, 4, seed + 4) * 0.5f + 0.5f;
    const float tone = fbm(u, v, 4, 4, 2, seed + 8);
    Vec3 c = mix(Vec3(0.66f, 0.55f, 0.30f), Vec3(0.86f, 0.76f, 0.45f), strands);
    c = mix(c, Vec3(0.52f, 0.44f, 0.26f), (1.0f - bundles) * 0.5f);
    c *= 0.9f + 0.2f * tone;
    return {c, std::clamp(strands * 0.6f + bundles * 0.4f, 0.0f, 1.0f)};
}

Texel water(float u, float v, int seed) {
    const float waves = fbm(u, v, 4, 4, 5, seed);
    const float ripples = fbm(u, v, 16, 16, 3, seed + 5);
    Vec3 c = mix(Vec3(0.10f, 0.28f, 0.38f), Vec3(0.22f, 0.46f, 0.52f), waves);
    c += Vec3(0.10f) * smooth(0.65f, 0.9f, ripples);
    // Both inputs are already clamped and the weights add up to 1, so no further clamp is needed.
    return {c, waves * 0.6f + ripples * 0.4f};
}

Texel snow(float u, float v, int seed) {
    // Wind-packed snow: soft drifts, ripples, a glint here and there.
    const float drift = fbm(u, v, 3, 3, 4, seed);
    // Fourteen whole waves per tile keep the ripples continuous at the edge; the noise bends them
    // by up to three waves.
    const float ripple = std::sin((v * 14.0f + fbm(u, v, 2, 2, 2, seed + 4) * 3.0f) * 6.28318f) * 0.5f + 0.5f;
    const int sx = static_cast<int>(u * 192.0f), sy = static_cast<int>(v * 192.0f);
    // About 1.5% of the grid squares glint.
    const float sparkle = hash(sx, sy, seed + 3) > 0.985f ? 1.0f : 0.0f;
    Vec3 c = mix(Vec3(0.80f, 0.84f, 0.92f), Vec3(0.97f, 0.97f, 0.99f), drift);
    c *= 0.975f + 0.03f * ripple;
    c += Vec3(0.06f) * sparkle;
    return {c, std::clamp(drift * 0.6f + ripple * 0.25f + 0.15f * sparkle, 0.0f, 1.0f)};
}

Texel ice(float u, float v, int seed) {
    // Clear blue ice: depth clouding, white fracture lines and trapped bubbles.
    const float depth = fbm(u, v, 3, 3, 3, seed);
    const Cells f = cells(u, v, 5, 5, seed + 2, 0.9f);
    // Marks the borders of the 5 x 5 cells, so the fractures join into a network of polygons.
    const float fracture = 1.0f - smooth(0.0f, 0.035f, f.f2 - f.f1);
    const Cells b = cells(u, v, 28, 28, seed + 7, 0.9f);
    const float bubble = hash(b.id, 0, seed + 8) > 0.8f ? 1.0f - smooth(0.08f, 0.14f, b.f1) : 0.0f;
    Vec3 c = mix(Vec3(0.55f, 0.72f, 0.84f), Vec3(0.78f, 0.88f, 0.95f), depth);
    c = mix(c, Vec3(0.95f, 0.97f, 1.0f), std::max(fracture * 0.8f, bubble * 0.6f));
    return {c, std::clamp(0.7f - fracture * 0.5f + depth * 0.2f, 0.0f, 1.0f)};
}

Texel cloth(float u, float v, int seed) {
    // Plain weave: warp and weft threads alternate over and under; soft folds across it.
    const float x = u * 96.0f, y = v * 96.0f;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // A checkerboard of crossings. The even count of 96 threads keeps it unbroken across the tile
    // edge.
    const bool warp_over = ((ix + iy) & 1) == 0;
    const float thread = warp_over ? std::sin(fx * 3.14159f) : std::sin(fy * 3.14159f);
    const float folds = fbm(u, v, 2, 3, 3, seed);
    // The hash depends on the thread alone, so a thread keeps its shade along its length. Adding
    // 500 keeps weft keys away from the warp keys 0..95.
    const float slub = hash(warp_over ? ix : iy + 500, 0, seed) * 0.12f;
    Vec3 c = Vec3(0.80f, 0.77f, 0.70f) * (0.72f + 0.28f * thread - slub);
    c *= 0.8f + 0.35f * folds;
    return {c, std::clamp(thread * 0.5f + folds * 0.5f, 0.0f, 1.0f)};
}

// Clamping first matters because converting an out-of-range float to a byte is undefined. Adding
// 0.5 rounds to nearest: 0.5 becomes 128 and 1 becomes 255.
std::uint8_t to_byte(float x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Rounds down to a power of two within 16..256: 100 gives 64, 5 gives 16 and 1000 gives 256.
int power_of_two_size(int size) {
    size = std::clamp(size, 16, 256);
    int p = 16;
    while (p * 2 <= size) p *= 2;
    return p;
}

} // namespace

TextureImage make_surface_texture(TextureKind kind, int size, int seed) {
    TextureImage img;
    img.width = img.height = power_of_two_size(size);
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Dividing by the width, not width - 1, keeps u below 1. The last column is then one
            // step short of the first, so repeated tiles show no doubled column.
            const float u = static_cast<float>(x) / static_cast<float>(img.width);
            const float v = static_cast<float>(y) / static_cast<float>(img.height);
            // A kind without a case below keeps this value and yields plain white with a height
            // byte of 128.
            Texel t{Vec3(1.0f), 0.5f};
            switch (kind) {
            case TextureKind::Ground: t = ground(u, v, seed); break;
            case TextureKind::Stone: t = stone(u, v, seed); break;
            case TextureKind::Wood: t = wood(u, v, seed); break;
            case TextureKind::Water: t = water(u, v, seed); break;
            case TextureKind::Snow: t = snow(u, v, seed); break;
            case TextureKind::Dirt: t = dirt(u, v, seed); break;
            case TextureKind::Rock: t = rock(u, v, seed); break;
            case TextureKind::Blocks: t = blocks(u, v, seed); break;
            case TextureKind::Bricks: t = bricks(u, v, seed); break;
            case TextureKind::Cobbles: t = cobbles(u, v, seed); break;
            case TextureKind::Planks: t = planks(u, v, seed); break;
            case TextureKind::Bark: t = bark(u, v, seed); break;
            case TextureKind::Leaves: t = leaves(u, v, seed); break;
            case TextureKind::Plaster: t = plaster(u, v, seed); break;
            case TextureKind::RoofTiles: t = roof_tiles(u, v, seed); break;
            case TextureKind::Straw: t = straw(u, v, seed); break;
            case TextureKind::Ice: t = ice(u, v, seed); break;
            case TextureKind::Cloth: t = cloth(u, v, seed); break;
            default: break;
            }
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
            p[0] = to_byte(t.rgb.r);
            p[1] = to_byte(t.rgb.g);
            p[2] = to_byte(t.rgb.b);
            p[3] = to_byte(t.height);
        }
    return img;
}

TextureImage make_cloud_texture(int size, int seed) {
    TextureImage img;
    img.width = img.height = power_of_two_size(size);
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(img.width);
            const float v = static_cast<float>(y) / static_cast<float>(img.height);
            const float n = fbm(u, v, 4, 4, 6, seed + 1000);
            // Noise below 0.48 is clear sky and above 0.78 full cloud. Coverage goes to alpha,
            // while the separate shade layer varies the grey between 0.75 and 1.
            const float cover = smooth(0.48f, 0.78f, n);
            const float shade = 0.75f + 0.25f * fbm(u, v, 8, 8, 3, seed + 1200);
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
            p[0] = p[1] = p[2] = to_byte(shade);
            p[3] = to_byte(cover);
        }
    return img;
}

// Returns columns * rows heights in [0, 1], row by row with x running fastest, or an empty vector
// if either count is zero or negative. frequency is the noise distance between neighbouring
// samples.
std::vector<float> noise_heights(int columns, int rows, float frequency, int octaves, int seed) {
    std::vector<float> h;
    if (columns <= 0 || rows <= 0) return h;
    h.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    octaves = std::clamp(octaves, 1, 10);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            const float fx = static_cast<float>(x) * frequency, fz = static_cast<float>(z) * frequency;
            // The seed picks a slice along the third noise axis: seed 3 samples at 0.8. Seeds that
            // are 97 apart share a slice and give the same heights. The octave sum can pass 1 in
            // either direction, so the clamp below flattens extreme peaks and hollows.
            const float n = stb_perlin_fbm_noise3(fx, fz, 0.5f + 0.1f * static_cast<float>(seed % 97), 2.0f, 0.5f, octaves);
            h[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)] =
                std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
        }
    return h;
}

} // namespace nt
