#pragma once
// The game's log. Every line goes to the log file when one is open; warnings and errors also go
// to standard error (the terminal level), info lines only to the file. Warning and error lines
// carry their level in front ("warning: ...").
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends to this file from now on; returns false if it cannot be opened.
    bool open_file(const std::string& path);
    // Off: nothing goes to standard error.
    void set_echo_to_stderr(bool on) { echo_ = on; }
    // Lines at this level and above also go to standard error (Warning unless set).
    void set_terminal_level(LogLevel level) { terminal_level_ = level; }

    void line(std::string_view text, LogLevel level = LogLevel::Warning);

    // Something the player or developer may like to know; the file only.
    template <class... Parts>
    void info(const Parts&... parts) { line(joined(parts...), LogLevel::Info); }
    // Something went wrong and the game carries on with a fallback.
    template <class... Parts>
    void warn(const Parts&... parts) { line(joined(parts...), LogLevel::Warning); }
    // Something the game could not do.
    template <class... Parts>
    void error(const Parts&... parts) { line(joined(parts...), LogLevel::Error); }
    // A warning.
    template <class... Parts>
    void write(const Parts&... parts) { line(joined(parts...), LogLevel::Warning); }

    // The most recent lines without their level, oldest first (at most kKeptLines).
    const std::vector<std::string>& recent() const { return recent_; }
    bool contains(std::string_view text) const;
    void clear_recent() { recent_.clear(); }
    // The level of the latest line containing `text`, or false when none does.
    bool level_of(std::string_view text, LogLevel& level) const;

    static constexpr std::size_t kKeptLines = 2000;

private:
    template <class... Parts>
    static std::string joined(const Parts&... parts) {
        std::string text;
        (append(text, parts), ...);
        return text;
    }
    static void append(std::string& out, std::string_view s) { out += s; }
    static void append(std::string& out, const char* s) { out += s; }
    static void append(std::string& out, const std::string& s) { out += s; }
    static void append(std::string& out, char c) { out += c; }
    template <class N>
    static void append(std::string& out, N n) { out += std::to_string(n); }

    std::FILE* file_ = nullptr;
    bool echo_ = true;
    LogLevel terminal_level_ = LogLevel::Warning;
    std::vector<std::string> recent_;
    std::vector<LogLevel> recent_levels_;
};

} // namespace nt
