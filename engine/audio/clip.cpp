/*
 * Stores clips under the hash of their name and refuses unnamed clips and repeated hashes.
 */
#include "engine/audio/clip.h"

namespace nt {

bool ClipBank::add(SoundClip clip) {
    if (clip.name.empty()) return false;
    clip.id = hash_name(clip.name);
    if (by_id_.count(clip.id)) return false;
    // Held by pointer, so clip addresses stay valid while the vector grows.
    auto owned = std::make_unique<SoundClip>(std::move(clip));
    by_id_.emplace(owned->id, owned.get());
    names_.push_back(owned->name);
    clips_.push_back(std::move(owned));
    return true;
}

const SoundClip* ClipBank::find(NameId id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

} // namespace nt
