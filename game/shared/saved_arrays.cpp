/*
 * Turns integer arrays into Base64 text for the preference store and back. Writing packs a type
 * byte and four bytes per element into a block, then encodes the block; reading undoes these steps
 * in reverse order and checks each stage. Nothing is cached here, so every read decodes the stored
 * text again. A failed check gives an empty array, which a caller cannot tell from a stored empty
 * one.
 */
#include "game/shared/saved_arrays.h"

#include "engine/core/world.h"

namespace game {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 'A' gives 0, 'a' 26, '0' 52. Padding also gives -1, so the decoder must
// deal with '=' before calling this.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::string SavedArrays::base64_encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One or two bytes may be left over. They are shifted to the top of the 24 bits and '=' fills
    // the group: the single byte 1 gives sextets 0 and 16, hence "AQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> SavedArrays::base64_decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!is_space(c)) clean += c;
    // Empty text passes this test and decodes to an empty block, not to a failure.
    if (clean.size() % 4 != 0) return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t g = 0; g < clean.size(); g += 4) {
        const bool last = g + 4 == clean.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = clean[g + k];
            if (c == '=') {
                // padding only in the last group, only in its last two places, only trailing
                if (!last || k < 2) return std::nullopt;
                ++pad;
                v[k] = 0;
                continue;
            }
            // A '=' was already seen in this group, so a data character after it, as in "AQ=A", is
            // refused.
            if (pad > 0) return std::nullopt;
            v[k] = sextet(c);
            if (v[k] < 0) return std::nullopt;
        }
        const std::uint32_t n = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                                (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
        // Each '=' stands for one byte fewer: a full group yields three bytes, one '=' two, two
        // '=' one.
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

std::string SavedArrays::encode_int_array(const std::vector<int>& values) {
    std::vector<std::uint8_t> block;
    block.reserve(1 + 4 * values.size());
    block.push_back(static_cast<std::uint8_t>(ArrayType::Int32));
    for (int value : values) {
        // Going through the unsigned type keeps the bit pattern of negative values: -1 becomes
        // four bytes of 255.
        const auto u = static_cast<std::uint32_t>(value);
        block.push_back(static_cast<std::uint8_t>(u));
        block.push_back(static_cast<std::uint8_t>(u >> 8));
        block.push_back(static_cast<std::uint8_t>(u >> 16));
        block.push_back(static_cast<std::uint8_t>(u >> 24));
    }
    return base64_encode(block);
}

bool SavedArrays::SetIntArray(nt::World& world, std::string_view key, const std::vector<int>& values) {
    world.store().set_text(key, encode_int_array(values));
    return true;
}

std::vector<int> SavedArrays::GetIntArray(nt::World& world, std::string_view key) {
    auto& store = world.store();
    if (!store.has(key)) return {};
    // A key that holds a number instead of a text reads as the empty text.
    const std::string* text = store.find_text(key);
    auto bytes = base64_decode(text ? std::string_view(*text) : std::string_view());
    // The block must be the type byte plus whole elements: 13 bytes hold three integers, 12 are
    // refused. The empty test also guards the read of the first byte below.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        world.log().write("Corrupt preference file for ", key);
        return {};
    }
    if ((*bytes)[0] != static_cast<std::uint8_t>(ArrayType::Int32)) {
        world.log().write(key, " is not a ", "Int32", " array");
        return {};
    }
    const std::size_t n = (bytes->size() - 1) / 4;
    std::vector<int> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Element k starts after the type byte, so element 2 begins at byte 9. Assembling by
        // shifts makes the result independent of the machine's byte order.
        const std::uint8_t* b = bytes->data() + 1 + 4 * k;
        const std::uint32_t u = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                                (std::uint32_t{b[3]} << 24);
        out[k] = static_cast<int>(u);
    }
    return out;
}

} // namespace game
