#pragma once
// The game's log: every line to standard error and, when opened, to a log file.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends to this file from now on; returns false if it cannot be opened.
    bool open_file(const std::string& path);
    void set_echo_to_stderr(bool on) { echo_ = on; }

    void line(std::string_view text);
    template <class... Parts>
    void write(const Parts&... parts) {
        std::string text;
        (append(text, parts), ...);
        line(text);
    }

    // The most recent lines, oldest first (at most kKeptLines).
    const std::vector<std::string>& recent() const { return recent_; }
    bool contains(std::string_view text) const;
    void clear_recent() { recent_.clear(); }

    static constexpr std::size_t kKeptLines = 2000;

private:
    static void append(std::string& out, std::string_view s) { out += s; }
    static void append(std::string& out, const char* s) { out += s; }
    static void append(std::string& out, const std::string& s) { out += s; }
    static void append(std::string& out, char c) { out += c; }
    template <class N>
    static void append(std::string& out, N n) { out += std::to_string(n); }

    std::FILE* file_ = nullptr;
    bool echo_ = true;
    std::vector<std::string> recent_;
};

} // namespace nt
