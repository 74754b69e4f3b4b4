#include "engine/core/log.h"

#include <filesystem>

#include "engine/files/files.h"

namespace nt {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::open_file(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error; // a pipe without a reader or a folder is refused, never waited on
    std::FILE* f = open_output(path, true, error);
    if (!f) return false;
    if (file_) std::fclose(file_);
    file_ = f;
    return true;
}

void Log::line(std::string_view raw) {
    // Names from files and the command line may hold any bytes; the terminal gets none raw.
    std::string escaped;
    if (!is_printable(raw)) escaped = printable(raw, raw.size(), false);
    const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
    if (recent_.size() >= kKeptLines) recent_.erase(recent_.begin(), recent_.begin() + kKeptLines / 2);
    recent_.emplace_back(text);
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : recent_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace nt
