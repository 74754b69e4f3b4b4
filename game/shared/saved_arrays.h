#pragma once
// Integer arrays kept as text values in the preference store.
//
// The text is the standard Base64 form of a byte block: one element-type byte (ArrayType,
// 1 for Int32) followed by each element as a 32-bit two's-complement integer, least
// significant byte first. The empty array is "AQ==", {1, 0, 0} is "AQEAAAAAAAAAAAAAAA==",
// {5, -1} is "AQUAAAD/////".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nt {
class World;
}

namespace game {

class SavedArrays {
public:
    enum class ArrayType : std::uint8_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7,
    };

    // Encodes and stores the array under `key`; returns true.
    static bool SetIntArray(nt::World& world, std::string_view key, const std::vector<int>& values);
    // Reads the array under `key`. An absent key gives an empty array silently; a value that
    // is not valid Base64, has a length that does not fit, or holds another element type gives
    // an empty array and one log line. The stored value is left as it is.
    static std::vector<int> GetIntArray(nt::World& world, std::string_view key);

    // The text form of an integer array.
    static std::string encode_int_array(const std::vector<int>& values);

    // Standard Base64 with padding, no line breaks.
    static std::string base64_encode(const std::vector<std::uint8_t>& bytes);
    // Strict decoding: the standard alphabet, groups of four, padding only at the end.
    // Whitespace is skipped. Empty when the text is not valid Base64.
    static std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);
};

} // namespace game
