/*
 * Turns a grid of relative heights into scaled terrain for the physics shape and for height
 * lookups. on_create builds the scaled copy that both height_at and describe_shape read, so a
 * change to the grid or to the vertical size shows only after it runs again.
 */
#include "engine/physics/collision_heightfield.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nt {

NT_DESCRIBE(CollisionHeightfield, Collider) {
    NT_FIELD(columns);
    NT_FIELD(rows);
    NT_FIELD(size);
    NT_FIELD(heights);
}

void CollisionHeightfield::set_heights(int c, int r, std::vector<float> h) {
    columns = c;
    rows = r;
    heights = std::move(h);
    on_create();
    refresh_now();
}

void CollisionHeightfield::on_create() {
    // Widened before multiplying, since a 50000 x 50000 grid would overflow an int.
    const long long need = static_cast<long long>(std::max(columns, 0)) * std::max(rows, 0);
    if (columns < 2 || rows < 2 || static_cast<long long>(heights.size()) < need)
        world().log().write("CollisionHeightfield on ", object().path(), ": ", heights.size(), " heights for a ",
                            columns, " x ", rows, " grid; the terrain stays flat");
    scaled_.clear();
    if (columns >= 2 && rows >= 2) {
        scaled_.assign(static_cast<std::size_t>(need), 0.0f);
        // A short list fills the first points and the rest stay 0; surplus heights are ignored.
        for (std::size_t i = 0; i < scaled_.size() && i < heights.size(); ++i) scaled_[i] = heights[i] * size.y;
    }
    geometry_changed();
}

float CollisionHeightfield::height_at(float x, float z) const {
    if (scaled_.empty()) return transform().position().y;
    const Vec3 local = transform().inverse_transform_point(Vec3(x, 0, z)) - center;
    const float cx = size.x / static_cast<float>(columns - 1), cz = size.z / static_cast<float>(rows - 1);
    // Points beyond the grid are clamped, so they get the height of the nearest edge.
    const float fx = std::clamp(local.x / cx, 0.0f, static_cast<float>(columns - 1));
    const float fz = std::clamp(local.z / cz, 0.0f, static_cast<float>(rows - 1));
    // The cell must have a neighbour on its far side: with 5 columns and fx = 4, x0 is 3 and tx is
    // 1, which reads column 4.
    const int x0 = std::min(static_cast<int>(fx), columns - 2), z0 = std::min(static_cast<int>(fz), rows - 2);
    const float tx = fx - x0, tz = fz - z0;
    auto h = [&](int c, int r) { return scaled_[static_cast<std::size_t>(r) * columns + c]; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return transform().transform_point(Vec3(local.x, a + (b - a) * tz, local.z) + center).y;
}

void CollisionHeightfield::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Heightfield;
    // No scaled heights means a 0 x 0 grid, so the counts match the empty list.
    def.columns = scaled_.empty() ? 0 : columns;
    def.rows = scaled_.empty() ? 0 : rows;
    def.heights = scaled_;
    def.cell = Vec2(columns > 1 ? size.x / static_cast<float>(columns - 1) : 1.0f,
                    rows > 1 ? size.z / static_cast<float>(rows - 1) : 1.0f);
}

} // namespace nt
