/*
 * Draws a fading ribbon behind a moving edge during combat. Each frame drops expired sections,
 * adds one if the start point has moved far enough, and rebuilds the mesh from what is left.
 * Sections are kept newest first in world space.
 */
#include "game/legacy/trail_fx.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model.h"
#include "game/legacy/hero_anim.h"

namespace game {

NT_DESCRIBE(TrailFX, nt::Component) {
    NT_FIELD(startPoint);
    NT_FIELD(endPoint);
    NT_FIELD(time);
    NT_FIELD(minDistance);
    NT_FIELD(startColor);
    NT_FIELD(endColor);
    NT_FIELD(atkState);
    NT_STATE(isClean);
    b.method("DoAtkState", &TrailFX::DoAtkState);
}

void TrailFX::on_start() {
    if (!startPoint) startPoint = nt::ObjRef(&object());
    // The hero's animation is looked up on the topmost parent, since this object may hang deep in
    // his skeleton.
    nt::Object* root = &object();
    while (nt::Transform* p = root->transform().parent()) root = &p->object();
    hMotion = root->get<HeroAnim>();
    if (!mf) mf = object().get<nt::Model>();
}

void TrailFX::clean() {
    sections.clear();
    if (nt::Model* m = mf.get()) m->set_mesh({});
    indices_ = 0;
    // Spares the idle frames from setting an empty mesh again and again.
    isClean = true;
}

void TrailFX::on_after_animation() {
    HeroAnim* h = hMotion.get();
    nt::Object* base = startPoint.get();
    nt::Object* tip = endPoint.get();
    if (atkState == "None" || !h || h->mainState != HeroAnim::MainState::Combat || !base || !tip) {
        if (!isClean) clean();
        return;
    }
    const double now = world().clock().time;
    // The oldest section is at the back, so the loop can stop at the first one still alive.
    while (!sections.empty() && now > sections.back().time + time) {
        sections.pop_back();
        isClean = false;
    }
    const nt::Vec3 s = base->transform().position(), e = tip->transform().position();
    // Only the start point counts; a swing that turns around it adds no section.
    const bool moved = sections.empty() || glm::dot(s - sections.front().startP, s - sections.front().startP) >
                                               minDistance * minDistance;
    if (moved) sections.insert(sections.begin(), Section{s, e, now});
    isClean = false;

    nt::Model* m = mf.get();
    if (!m) return;
    // One quad needs two sections.
    if (sections.size() < 2) {
        m->set_mesh({});
        indices_ = 0;
        return;
    }
    nt::MeshData mesh;
    mesh.vertices.reserve(sections.size() * 2);
    const nt::Transform& t = transform();
    for (std::size_t k = 0; k < sections.size(); ++k) {
        // Age as a share of the lifetime: 0.1 s out of 0.5 s gives 0.2. The newest is pinned to 0.
        const float u = k == 0 ? 0.0f : std::clamp(static_cast<float>((now - sections[k].time) / time), 0.0f, 1.0f);
        const nt::Vec4 c(startColor.r + (endColor.r - startColor.r) * u, startColor.g + (endColor.g - startColor.g) * u,
                         startColor.b + (endColor.b - startColor.b) * u, startColor.a + (endColor.a - startColor.a) * u);
        nt::Vertex a, b;
        // The mesh lives in this object's space, so the world positions are converted again each
        // frame as it moves.
        a.position = t.inverse_transform_point(sections[k].startP);
        b.position = t.inverse_transform_point(sections[k].endP);
        a.uv = nt::Vec2(u, 0);
        b.uv = nt::Vec2(u, 1);
        a.tint = b.tint = c;
        mesh.vertices.push_back(a);
        mesh.vertices.push_back(b);
    }
    for (std::uint32_t k = 0; k + 1 < sections.size(); ++k) {
        const std::uint32_t f = 2 * k;
        // The first quad is 0, 1, 2 and 2, 1, 3, with start points even and end points odd.
        for (std::uint32_t i : {f, f + 1, f + 2, f + 2, f + 1, f + 3}) mesh.indices.push_back(i);
    }
    // Counted before the mesh is moved away.
    indices_ = mesh.indices.size();
    m->set_mesh(std::move(mesh));
}

} // namespace game
