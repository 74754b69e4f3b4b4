/*
 * Reads, writes, renames and copies files through POSIX calls, and examines text for JSON depth,
 * UTF-8 and display. write_file and open_output both follow links with resolve_links first, then
 * look at what the target is, and send pipes and devices through open_stream_for_writing. Their
 * errors, like those of read_file, come back as one line, while the two functions that pick a
 * unique name return an empty string. The display functions use utf8_sequence as their decoder.
 */
#include "engine/files/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nt {

namespace fs = std::filesystem;

namespace {

std::string why(int err) { return std::strerror(err); }

// Exact multiples print as MiB, the rest as bytes: 16777216 gives "16 MiB", 1000 gives "1000
// bytes".
std::string mib(std::size_t bytes) {
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool set_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// write() may take only part of the data, so the loop goes on from `done` until all is out. An
// interrupted call is tried again; a result of 0 counts as EIO, or the loop could spin forever.
bool write_all(int fd, std::string_view data, int& err) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a pipe or device for writing without waiting for a reader that is not there.
int open_stream_for_writing(const std::string& path, std::string& error) {
    // With O_NONBLOCK, opening a pipe nobody reads fails at once with ENXIO instead of waiting.
    // The flag is dropped again below, so that later writes wait for a slow reader rather than
    // fail with EAGAIN.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + (errno == ENXIO ? std::string("a pipe with no reader") : why(errno));
        return -1;
    }
    if (!set_blocking(fd)) {
        error = path + ": " + why(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string parent_of(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

} // namespace

std::string resolve_links(const std::string& path) {
    std::string at = path;
    // The limit of 40 hops ends a circle of links, which would otherwise never stop.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        // A name that does not exist is returned as well, so a dangling link yields the name it
        // points at and write_file can create the file there.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) return at;
        // A relative link counts from the folder that holds it: /a/b linking to ../c becomes
        // /a/../c.
        at = next.is_absolute() ? next.string() : (fs::path(at).parent_path() / next).string();
    }
    return at;
}

ReadStatus read_file(const std::string& path, std::string& out, std::string& error, const ReadOptions& options) {
    out.clear();
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The kind is then taken with fstat from the open
    // descriptor, so what is checked is also what is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        error = path + ": " + (err == ENOENT ? std::string("does not exist") : why(err));
        return err == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = path + ": " + why(errno);
        ::close(fd);
        return ReadStatus::Failed;
    }
    bool wait_for_writer = false;
    if (S_ISDIR(st.st_mode)) {
        error = path + ": is a folder, not a file";
        ::close(fd);
        return ReadStatus::NotAFile;
    }
    if (!S_ISREG(st.st_mode)) {
        if (!options.allow_streams) {
            error = path + ": not a regular file";
            ::close(fd);
            return ReadStatus::NotAFile;
        }
        if (S_ISFIFO(st.st_mode)) {
            // Stay on this descriptor and wait in poll() for the writer: closing it to reopen
            // would drop what a writer that came in between had already written.
            wait_for_writer = true;
        } else if (!set_blocking(fd)) {
            error = path + ": " + why(errno);
            ::close(fd);
            return ReadStatus::Failed;
        }
    } else if (static_cast<unsigned long long>(st.st_size) > options.max_bytes) {
        error = path + ": larger than " + mib(options.max_bytes);
        ::close(fd);
        return ReadStatus::TooLarge;
    } else {
        out.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // An empty pipe reads as its end when no writer holds it: before anything came that may
        // mean the writer is still to open it, so wait in poll() for data or for it to leave.
        if (wait_for_writer && ((n < 0 && errno == EAGAIN) || (n == 0 && out.empty()))) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
                error = path + ": " + why(errno);
                ::close(fd);
                return ReadStatus::Failed;
            }
            // A hang-up with no data waiting means a writer came and left without writing: the
            // result is empty and Ok. If POLLIN is set too, there is still data, so the loop reads
            // again.
            if (n == 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) break;
            continue;
        }
        if (n < 0) {
            error = path + ": " + why(errno);
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        // Counted again on the bytes that really came: a stream has no size up front, and a
        // regular file may grow after fstat.
        if (out.size() + static_cast<std::size_t>(n) > options.max_bytes) {
            error = path + ": larger than " + mib(options.max_bytes);
            ::close(fd);
            out.clear();
            return ReadStatus::TooLarge;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool write_file(const std::string& path, std::string_view data, std::string& error, const WriteOptions& options) {
    const std::string target = resolve_links(path);
    struct stat st {};
    mode_t mode = 0644;
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = path + ": is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            if (!options.allow_streams) {
                error = path + ": not a regular file; not replaced";
                return false;
            }
            const int fd = open_stream_for_writing(target, error);
            if (fd < 0) return false;
            int err = 0;
            const bool ok = write_all(fd, data, err);
            ::close(fd);
            if (!ok) error = path + ": " + why(err);
            return ok;
        }
        // The new file asks for the old one's permission bits; open() still applies the umask to
        // them.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = path + ": " + why(errno);
        return false;
    }

    // A fresh temporary file beside the target, then one rename over it.
    const std::string tmp = target + ".tmp";
    // A temporary file left by an earlier run must go first, because O_EXCL refuses a name that
    // exists. The name beside the target keeps both in one folder, where rename() can swap them in
    // one step.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
        error = tmp + ": " + why(errno);
        return false;
    }
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = path + ": " + why(errno);
        return false;
    }
    int err = 0;
    bool ok = write_all(fd, data, err);
    // fsync and rename run only if all before them worked, and the first error is the one
    // reported. The rename comes last, so the target name never stands for a half-written file.
    if (ok && options.sync && ::fsync(fd) != 0) { err = errno; ok = false; }
    if (::close(fd) != 0 && ok) { err = errno; ok = false; }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) { err = errno; ok = false; }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = path + ": " + why(err);
        return false;
    }
    if (options.sync) {
        // The new name is an entry in the folder, which needs its own fsync to last through a
        // crash. errno is saved before close() can change it.
        const int dir = ::open(parent_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            const bool synced = ::fsync(dir) == 0;
            const int dir_err = errno;
            ::close(dir);
            if (!synced) {
                error = path + ": " + why(dir_err);
                return false;
            }
        }
    }
    return true;
}

std::FILE* open_output(const std::string& path, bool append, std::string& error) {
    const std::string target = resolve_links(path);
    struct stat st {};
    int fd = -1;
    // When lstat fails, the path goes to the plain open() below, which creates the file or gives
    // the reason it cannot.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = path + ": is a folder";
            return nullptr;
        }
        fd = open_stream_for_writing(target, error);
        if (fd < 0) return nullptr;
    } else {
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
        if (fd < 0) {
            error = path + ": " + why(errno);
            return nullptr;
        }
    }
    // On success the stream owns the descriptor and the caller's fclose() closes it; only after a
    // failure is it closed here.
    std::FILE* f = ::fdopen(fd, append ? "a" : "w");
    if (!f) {
        error = path + ": " + why(errno);
        ::close(fd);
    }
    return f;
}

std::string rename_to_unique(const std::string& from, const std::string& to_base) {
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n == 0 ? to_base : to_base + "." + std::to_string(n);
        // RENAME_NOREPLACE makes the test and the move one step, so a name taken in the meantime
        // gives EEXIST and the next is tried: log, log.1, up to log.999.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return name;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
        // A file system without that flag: a hard link cannot replace either.
        if (::link(from.c_str(), name.c_str()) == 0) {
            ::unlink(from.c_str());
            return name;
        }
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

std::string copy_to_unique(const std::string& from, const std::string& to_base) {
    std::string data, error;
    ReadOptions options;
    options.max_bytes = 256 * kMiB;
    if (read_file(from, data, error, options) != ReadStatus::Ok) return {};
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n == 0 ? to_base : to_base + "." + std::to_string(n);
        // O_EXCL claims the name and creates the file in one step, so an existing file is never
        // overwritten. Mode 0600 keeps the copy to its owner.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {};
        int err = 0;
        bool ok = write_all(fd, data, err);
        // The call stands left of && so that it runs even after a failed write; the other way
        // round, close() could be skipped and the descriptor would leak.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(name.c_str());
            return {};
        }
        return name;
    }
    errno = EEXIST;
    return {};
}

// One pass without recursion or a syntax check; a stray closing bracket cannot take the depth
// below zero. For [{"a":[1]}] the result is 3, but with stop_at 2 the scan ends at the { and
// returns 2.
int json_nesting_depth(std::string_view text, int stop_at) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) >= stop_at) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::size_t utf8_sequence(std::string_view s, std::uint32_t* code_point) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        if (code_point) *code_point = b0;
        return 1;
    }
    // The first byte tells the length. 0x80 to 0xc1 give 0, being continuation bytes or leads of
    // overlong forms only; a lead above 0xf4 would pass 0x10ffff.
    const std::size_t len = b0 >= 0xf0 ? 4 : b0 >= 0xe0 ? 3 : b0 >= 0xc2 ? 2 : 0;
    if (len == 0 || b0 > 0xf4 || s.size() < len) return 0;
    // The shift leaves the payload bits of the lead: 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. So e2
    // 82 ac starts as 0x2, grows to 0x82 and ends as 0x20ac.
    std::uint32_t cp = b0 & (0x7f >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3f);
    }
    // Least code point for each length; a smaller one is an overlong form. e0 80 80 decodes to 0,
    // below 0x800, and is refused.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    if (code_point) *code_point = cp;
    return len;
}

// Length of a well-formed UTF-8 sequence at `s` that is fine to show, or 0.
static std::size_t showable_utf8(std::string_view s) {
    std::uint32_t cp = 0;
    // A malformed sequence leaves cp at 0, so the test below refuses it too.
    const std::size_t len = utf8_sequence(s, &cp);
    // C1 controls, line separators and direction overrides can upset a terminal.
    if (cp < 0xa0 || (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069)) return 0;
    return len;
}

bool is_printable(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) ++i;
        else if (const std::size_t n = c >= 0x80 ? showable_utf8(text.substr(i)) : 0) i += n;
        else return false;
    }
    return true;
}

std::string printable(std::string_view text, std::size_t max, bool escape_backslash) {
    std::string out;
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t i = 0;
    // `max` counts bytes of the input, not of the result: an escaped byte takes four characters,
    // and a UTF-8 sequence that starts before the limit is kept whole.
    for (; i < text.size() && i < max;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && (c != '\\' || !escape_backslash)) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? showable_utf8(text.substr(i)) : 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

} // namespace nt
