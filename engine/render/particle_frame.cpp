/*
 * Culls emitters against the view, sorts the rest by squared distance from the eye to their bounds
 * centre, then appends their vertices and draw runs in that order, since the sort cannot be redone
 * once the vertices are written.
 */
#include "engine/render/particle_frame.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/render/particle_emitter.h"

namespace nt {

void collect_particles(const std::vector<ParticleEmitter*>& emitters, const Frustum& frustum, const Vec3& eye,
                       ParticleOrder& scratch, FrameData& frame, std::uint32_t& begin, std::uint32_t& end) {
    // The caller owns this list, so its storage can be reused between calls.
    scratch.clear();
    for (const ParticleEmitter* e : emitters) {
        if (e->live_count() <= 0 || !e->active_and_enabled()) continue;
        const Bounds& b = e->bounds();
        if (b.empty() || !frustum.intersects(b)) continue;
        const Vec3 d = b.center() - eye;
        scratch.emplace_back(glm::dot(d, d), e);
    }
    std::sort(scratch.begin(), scratch.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    begin = static_cast<std::uint32_t>(frame.particle_runs.size());
    for (const auto& [dist, e] : scratch) {
        const auto first = static_cast<std::uint32_t>(frame.particles.size());
        e->append_vertices(frame.particles);
        const auto count = static_cast<std::uint32_t>(frame.particles.size()) - first;
        const bool additive = e->blend == ParticleEmitter::Blend::Additive;
        // Runs from before begin belong to an earlier call and are not extended. Within this call,
        // an additive run {0, 40} followed by 10 additive particles becomes {0, 50}.
        ParticleRun* last = frame.particle_runs.size() > begin ? &frame.particle_runs.back() : nullptr;
        // Neighbours with the same blend draw together.
        if (last && last->additive == additive && last->first + last->count == first) last->count += count;
        else frame.particle_runs.push_back(ParticleRun{first, count, additive});
    }
    end = static_cast<std::uint32_t>(frame.particle_runs.size());
}

} // namespace nt
