#pragma once
// Reading and writing whole files safely: reads have a size limit and never hang on a pipe
// unless asked to read one; writes replace only regular files atomically, write through to
// pipes and devices, and refuse folders.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nt {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

enum class ReadStatus {
    Ok,
    Missing,   // no such file (or a dangling link)
    NotAFile,  // a folder, or a pipe or device where only regular files are read
    TooLarge,  // more than the limit
    Failed,    // permission, read error ...
};

struct ReadOptions {
    std::size_t max_bytes = 16 * kMiB;
    // Pipes and devices are read as streams up to the limit (a named pipe waits for its
    // writer); otherwise only regular files are read.
    bool allow_streams = false;
};

// Reads the whole file into `out`. On failure `error` holds one line naming the path and
// the problem ("replay.txt: larger than 16 MiB").
ReadStatus read_file(const std::string& path, std::string& out, std::string& error, const ReadOptions& options = {});

struct WriteOptions {
    bool sync = false;         // fsync the file (and its folder after a rename)
    bool allow_streams = true; // write through to a pipe or device; otherwise refuse them
};

// Writes `data` as the whole content of `path`. A regular file (or none) is replaced in one
// step through a temporary file beside it; a symbolic link is followed and its target
// replaced the same way, so the link stays; a pipe, terminal or device is written through
// (a pipe with no reader is refused instead of waiting); a folder is refused. On failure
// `error` holds one line naming the path and the problem; the old file is untouched.
bool write_file(const std::string& path, std::string_view data, std::string& error, const WriteOptions& options = {});

// Opens `path` for streamed writing ("w" or "a"), with the same rules as write_file except
// that a regular file is written in place. Null with `error` set on failure.
std::FILE* open_output(const std::string& path, bool append, std::string& error);

// The path a chain of symbolic links ends at (the path itself when it is no link).
std::string resolve_links(const std::string& path);

// Moves `from` to `to_base`, or to `to_base`.1, .2 ... when that name is taken; never
// replaces an existing file. Returns the name used, or empty (errno set) on failure.
std::string rename_to_unique(const std::string& from, const std::string& to_base);
// Copies `from` to a new file named like rename_to_unique does.
std::string copy_to_unique(const std::string& from, const std::string& to_base);

// Deepest nesting of JSON arrays and objects in the text, not counting brackets inside
// strings. Stops counting once `stop_at` is reached.
int json_nesting_depth(std::string_view text, int stop_at);

// Length of the well-formed UTF-8 sequence that starts `s` (1 for ASCII), or 0 when it is
// none; its code point goes to `code_point`.
std::size_t utf8_sequence(std::string_view s, std::uint32_t* code_point = nullptr);

// Bytes of text as they may be shown on a terminal: printable ASCII and well-formed UTF-8
// as they are, anything else as \xNN (the backslash too, unless told otherwise, so that the
// result reads back unambiguously), at most `max` bytes shown.
std::string printable(std::string_view text, std::size_t max = 80, bool escape_backslash = true);
// Whether the text shows on a terminal as it is: no control bytes, no broken UTF-8.
bool is_printable(std::string_view text);

} // namespace nt
