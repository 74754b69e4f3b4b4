// The saved integer arrays: any stored text decodes to an array or an empty one with a
// log line, and a decoded array encodes back to the same bytes.
#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "fuzz/fuzz_tools.h"
#include "game/shared/saved_arrays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using game::SavedArrays;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The world is built on the first input and kept for the whole process, so its state carries
    // over from one input to the next. The log and the "fuzz" key are therefore reset below.
    static nt::World* world = [] {
        nt::WorldConfig config;
        config.headless = true;
        config.log_to_stderr = false;
        return new nt::World(config);
    }();
    world->log().clear_recent();

    const auto bytes = SavedArrays::base64_decode(text);
    if (bytes) {
        const auto again = SavedArrays::base64_decode(SavedArrays::base64_encode(*bytes));
        NT_FUZZ_CHECK(again && *again == *bytes, "bytes change through encode and decode");
    }
    world->store().set_text("fuzz", text);
    const std::vector<int> values = SavedArrays::GetIntArray(*world, "fuzz");
    // A good block is one byte of value 1 and then four bytes per element: 9 bytes hold two
    // integers, 1 byte holds an empty array. The empty test has to come before size() - 1, which
    // would wrap around at zero.
    const bool int_block = bytes && !bytes->empty() && (bytes->size() - 1) % 4 == 0 && (*bytes)[0] == 1;
    if (int_block) {
        NT_FUZZ_CHECK(values.size() == (bytes->size() - 1) / 4, "wrong element count");
        // The comparison is on decoded bytes, so the input text need not be the spelling that the
        // encoder writes.
        const auto encoded = SavedArrays::base64_decode(SavedArrays::encode_int_array(values));
        NT_FUZZ_CHECK(encoded && *encoded == *bytes, "an array does not encode to its own bytes");
        NT_FUZZ_CHECK(world->log().recent().empty(), "a good array was reported");
    } else {
        NT_FUZZ_CHECK(values.empty(), "a bad array gave values");
        NT_FUZZ_CHECK(world->log().recent().size() == 1, "a bad array is one log line");
    }
    return 0;
}
