#pragma once
// Gathers the particles one camera sees into the frame: the live particles of every emitter
// in view, one run per emitter, farthest emitter first so that see-through ones blend in
// order. Internal to engine/render (and its benchmark).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame_data.h"
#include "engine/render/frustum.h"

namespace nt {

class ParticleEmitter;

using ParticleOrder = std::vector<std::pair<float, const ParticleEmitter*>>;

// Appends to frame.particles and frame.particle_runs; [begin, end) are the runs added.
void collect_particles(const std::vector<ParticleEmitter*>& emitters, const Frustum& frustum, const Vec3& eye,
                       ParticleOrder& scratch, FrameData& frame, std::uint32_t& begin, std::uint32_t& end);

} // namespace nt
