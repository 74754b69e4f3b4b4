/*
 * Finds the total in a meminfo text and converts it to whole megabytes. read_memory_mb() fetches
 * the file and leaves the rest to parse_meminfo_total_mb(), which works on plain text. Both return
 * an empty optional when they have no figure.
 */
#include "engine/services/device_memory.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

namespace nt {

std::optional<int> parse_meminfo_total_mb(std::string_view text) {
    constexpr std::string_view key = "MemTotal:";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        unsigned long long value = 0;
        auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
        // An overflowing number sets ec, so it is refused and not cut short.
        if (ec != std::errc() || rest == line.data()) return std::nullopt;
        std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
        while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
        while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\r')) unit.remove_suffix(1);
        unsigned long long mb;
        // Division rounds down: 16318480 kB gives 15936 MB.
        if (unit == "kB" || unit == "KB" || unit == "kb") mb = value / 1024;
        else if (unit.empty()) mb = value / (1024 * 1024); // bytes
        else if (unit == "MB") mb = value;
        else return std::nullopt;
        if (mb > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(mb);
    }
    return std::nullopt;
}

std::optional<int> read_memory_mb(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    // Copies until the stream ends and needs no size, as files under /proc report a size of 0.
    text << in.rdbuf();
    return parse_meminfo_total_mb(text.str());
}

} // namespace nt
