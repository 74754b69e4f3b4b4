#pragma once
// Sound clips: mono float samples with a name, and the bank that holds them by name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/name.h"

namespace nt {

struct SoundClip {
    std::string name;
    NameId id = 0;
    int sample_rate = 22050;
    std::vector<float> samples; // mono, roughly in [-1, 1]

    std::size_t frames() const { return samples.size(); }
    double duration() const { return sample_rate > 0 ? double(samples.size()) / sample_rate : 0.0; }
};

// Clips by name. Filled once at start-up and read-only afterwards, so one bank can be
// shared by several worlds and read from the mixing thread without locks.
class ClipBank {
public:
    // Adds a clip; a clip of the same name replaces nothing and is refused (returns false).
    bool add(SoundClip clip);
    const SoundClip* find(NameId id) const;
    const SoundClip* find(std::string_view name) const { return find(hash_name(name)); }
    // Names in the order the clips were added.
    const std::vector<std::string>& names() const { return names_; }
    std::size_t size() const { return clips_.size(); }
    const SoundClip& at(std::size_t i) const { return *clips_[i]; }

private:
    std::vector<std::unique_ptr<SoundClip>> clips_;
    std::unordered_map<NameId, const SoundClip*> by_id_;
    std::vector<std::string> names_;
};

} // namespace nt
