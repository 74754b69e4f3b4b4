// The replay parser: any bytes give events or one printable error line, and the written
// form of parsed events reads back to the same written form.
#include <cstdint>
#include <string>

#include "engine/core/replay.h"
#include "fuzz/fuzz_tools.h"

namespace {

constexpr std::string_view kControls[] = {"Horizontal", "Vertical", "Jump", "Attack", "Kick", "weaponShuriken"};

std::string written(const nt::ReplayScript& s) {
    std::string out;
    for (const auto& e : s.events) out += nt::format_replay_event(e) + "\n";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nt::ReplayScript script;
    std::string error;
    // The low bit of the first byte picks the mode, and the byte stays part of the text: '1'
    // (0x31) parses with kControls, '0' (0x30) with an empty list.
    const bool strict = size > 0 && (data[0] & 1);
    if (!nt::parse_replay(text, script, error, strict ? std::span(kControls) : std::span<const std::string_view>())) {
        NT_FUZZ_CHECK(error.rfind("line ", 0) == 0, "error: %s", error.c_str());
        NT_FUZZ_CHECK(nt::fuzz::printable_line(error), "unprintable error");
        return 0;
    }
    // Starting at 1 keeps i - 1 in range and passes over scripts with fewer than two events. Equal
    // frames are allowed.
    for (std::size_t i = 1; i < script.events.size(); ++i)
        NT_FUZZ_CHECK(script.events[i - 1].frame <= script.events[i].frame, "events out of order");
    const std::string once = written(script);
    nt::ReplayScript again;
    // This parse is given no control list, whichever mode the first one used.
    NT_FUZZ_CHECK(nt::parse_replay(once, again, error), "written form does not parse: %s\n%s", error.c_str(), once.c_str());
    const std::string twice = written(again);
    // The input may be spelled differently from the written form, so only the two written forms
    // are compared.
    NT_FUZZ_CHECK(once == twice, "written form changes:\n%s---\n%s", once.c_str(), twice.c_str());
    return 0;
}
