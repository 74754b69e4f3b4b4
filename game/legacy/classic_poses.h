#pragma once
// The legacy hero's poses, one for each clip of his clip library
// (content/controllers/HeroAnimClips.json names them "classic_" + a pose).
namespace nt {
class PoseLibrary;
}

namespace game {

void add_classic_poses(nt::PoseLibrary& poses);

} // namespace game
