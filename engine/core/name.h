#pragma once
// Names compared by hash: tags, state names, method names, control names.
#include <cstdint>
#include <string_view>

namespace nt {

using NameId = std::uint64_t;

// FNV-1a, 64 bit. Usable at compile time so hot paths compare precomputed ids.
constexpr NameId hash_name(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

namespace literals {
constexpr NameId operator""_id(const char* text, std::size_t size) {
    return hash_name(std::string_view(text, size));
}
} // namespace literals

} // namespace nt
