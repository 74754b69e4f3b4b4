/*
 * Turns a message into one line of printable text and sends it to standard error, to the log file
 * and to a list in memory. The public helpers join their parts and end up in line(), which
 * escapes, prints and stores. contains() and level_of() search the stored text, so they match the
 * escaped form without its level prefix.
 */
#include "engine/core/log.h"

#include <filesystem>

#include "engine/files/files.h"

namespace nt {

namespace {

std::string_view prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

} // namespace

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::open_file(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error; // a pipe without a reader or a folder is refused, never waited on
    std::FILE* f = open_output(path, true, error);
    if (!f) return false;
    // The old file is closed only once the new one is open, so a failed call leaves logging as it
    // was.
    if (file_) std::fclose(file_);
    file_ = f;
    return true;
}

void Log::line(std::string_view raw, LogLevel level) {
    // Names from files and the command line may hold any bytes; the terminal gets none raw.
    std::string escaped;
    if (!is_printable(raw)) escaped = printable(raw, raw.size(), false);
    const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
    const std::string_view p = prefix(level);
    const int pn = static_cast<int>(p.size()), tn = static_cast<int>(text.size());
    if (echo_ && level >= terminal_level_) std::fprintf(stderr, "%.*s%.*s\n", pn, p.data(), tn, text.data());
    if (file_) {
        std::fprintf(file_, "%.*s%.*s\n", pn, p.data(), tn, text.data());
        // Flushed per line, so the last lines survive a crash.
        std::fflush(file_);
    }
    // At 2000 lines the oldest 1000 go in one step, so the shifting is paid once per 1000 lines.
    if (recent_.size() >= kKeptLines) {
        recent_.erase(recent_.begin(), recent_.begin() + kKeptLines / 2);
        recent_levels_.erase(recent_levels_.begin(), recent_levels_.begin() + kKeptLines / 2);
    }
    recent_.emplace_back(text);
    recent_levels_.push_back(level);
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : recent_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

bool Log::level_of(std::string_view text, LogLevel& level) const {
    for (std::size_t i = recent_.size(); i-- > 0;)
        if (recent_[i].find(text) != std::string::npos) {
            level = recent_levels_[i];
            return true;
        }
    return false;
}

} // namespace nt
