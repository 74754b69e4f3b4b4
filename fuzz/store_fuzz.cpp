// The preference store: any file loads (or is kept aside) without a crash, and what was
// loaded is written and read back unchanged, with no second file kept aside.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/preference_store.h"
#include "fuzz/fuzz_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string dir = nt::fuzz::scratch_dir() + "/store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = dir + "/prefs.json";
    nt::fuzz::write_whole(path, std::string_view(reinterpret_cast<const char*>(data), size));

    nt::PreferenceStore first(path);
    std::vector<std::string> report;
    first.load(&report);
    for (const auto& line : report) NT_FUZZ_CHECK(nt::fuzz::printable_line(line), "unprintable report line");
    const std::string loaded = first.to_json_text();
    first.set_int("fuzz.written", 1); // a change, so the file is written
    first.erase("fuzz.written");
    NT_FUZZ_CHECK(first.flush(true), "flush failed");

    nt::PreferenceStore second(path);
    std::vector<std::string> again;
    second.load(&again);
    NT_FUZZ_CHECK(again.empty(), "the written file was not read back cleanly: %s", again.front().c_str());
    const std::string reloaded = second.to_json_text();
    NT_FUZZ_CHECK(loaded == reloaded, "round trip changed the store:\n%s\n%s", loaded.c_str(), reloaded.c_str());
    return 0;
}
