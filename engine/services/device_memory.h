#pragma once
// The machine's memory size, as the system reports it.
#include <optional>
#include <string>
#include <string_view>

namespace nt {

// Total memory in megabytes from the text of /proc/meminfo ("MemTotal: 16318480 kB").
std::optional<int> parse_meminfo_total_mb(std::string_view meminfo);

// Reads the file; empty when it cannot be read or has no MemTotal line.
std::optional<int> read_memory_mb(const std::string& meminfo_path = "/proc/meminfo");

} // namespace nt
