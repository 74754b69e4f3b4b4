/*
 * Keeps typed values under text keys in memory and saves them as one JSON file. Each value carries
 * its finished JSON entry, rebuilt by changed(), so write_text() only joins entries in the order
 * of order_. flush(false) hands the text to the Writer thread and learns the outcome at a later
 * flush, while flush(true) waits for that thread and writes on the calling one. Both end in
 * write_now(), which renames a complete new file over the old one. keep_file_ blocks saving when
 * it could destroy data that has no copy.
 */
#include "engine/store/preference_store.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"

namespace nt {

namespace fs = std::filesystem;

namespace {

// Reads errno, so call it before another library call can change it.
std::string last_error() { return std::strerror(errno); }

// Doubles below this round to a finite float (the largest float plus half its step).
constexpr double kFloatLimit = 0x1.ffffffp127;

// A bare file name has no parent, and "." gives callers a folder they can create and open.
std::string parent_of(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A JSON string; bytes that are no UTF-8 become U+FFFD, as the reader would refuse them.
void append_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            // Plain ASCII is copied a run at a time; the run ends at the first byte that needs an
            // escape or a UTF-8 check.
            const std::size_t start = i;
            while (i < s.size()) {
                const auto d = static_cast<unsigned char>(s[i]);
                if (d < 0x20 || d == '"' || d == '\\' || d >= 0x80) break;
                ++i;
            }
            out.append(s.substr(start, i - start));
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        } else if (const std::size_t n = utf8_sequence(s.substr(i))) {
            // A valid sequence is copied whole and unescaped.
            out.append(s.substr(i, n));
            i += n;
        } else {
            // These three bytes are U+FFFD in UTF-8. Only one input byte is skipped, so valid text
            // right after a bad byte survives.
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    out += '"';
}

void append_int(std::string& out, int v) {
    // The longest int, -2147483648, takes 11 characters.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The shortest text that reads back as the same float, marked as a float ("2.0", not "2").
void append_float(std::string& out, float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    // 2.0f comes out of to_chars() as "2" and gets ".0", while "1e+20" already reads as a float.
    // NaN and infinity have no JSON form; set_float() and load() keep them out.
    if (std::none_of(buf, r.ptr, [](char c) { return c == '.' || c == 'e'; })) out += ".0";
}

} // namespace

// Writes the newest text it is handed, one file at a time, off the frame thread. Texts
// handed in while it writes replace each other: only the last one matters.
struct PreferenceStore::Writer {
    // Guards the fields below except working, whose text only the writer thread touches, and
    // thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::string pending, working;
    bool has_pending = false, busy = false, stop = false;
    // Set after each write and cleared by collect_writer_result(), so each outcome is collected at
    // most once.
    bool has_result = false;
    std::string fault; // of the last write, "" when it succeeded
    // Declared last: the thread starts in the constructor and uses the members above, which must
    // exist by then.
    std::thread thread;

    explicit Writer(const PreferenceStore& store) : thread([this, &store] { run(store); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void run(const PreferenceStore& store) {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || has_pending; });
            // Woken with nothing pending, the thread has been told to stop. A text handed in
            // before the stop is still written first, so the destructor's join() waits for that
            // write.
            if (!has_pending) return;
            // Swapping passes the buffers round without copying the text.
            working.swap(pending);
            has_pending = false;
            busy = true;
            lock.unlock();
            // Runs unlocked, so hand() does not wait for the disk. The null sync skips flushing
            // the file and its folder.
            std::string why = store.write_now(working, nullptr);
            lock.lock();
            busy = false;
            has_result = true;
            fault = std::move(why);
            // wait_idle() sleeps on the same condition variable as the thread, hence notify_all().
            wake.notify_all();
        }
    }
    // Takes the text by swapping: the caller gets an older buffer back, with stale contents that
    // write_text() clears before reuse.
    void hand(std::string& text) {
        {
            std::lock_guard lock(mutex);
            pending.swap(text);
            has_pending = true;
        }
        wake.notify_all();
    }
    void wait_idle() {
        std::unique_lock lock(mutex);
        // Both flags are needed: has_pending covers a text not yet taken, busy one that is being
        // written.
        wake.wait(lock, [&] { return !has_pending && !busy; });
    }
};

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

// Does not flush: changes made since the last flush() are not saved.
PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::default_sync(int fd) { return ::fsync(fd); }

void PreferenceStore::clear_values() {
    values_.clear();
    order_.clear();
}

// Rebuilds the cached entry, such as "lives": 3 for an int. Call it after every change of type or
// value, or write_text() goes on saving the old one.
void PreferenceStore::changed(Table::value_type& e) {
    Value& v = e.second;
    v.entry.clear();
    append_string(v.entry, e.first);
    v.entry += ": ";
    switch (v.type) {
    case Type::Int: append_int(v.entry, v.i); break;
    case Type::Float: append_float(v.entry, v.f); break;
    case Type::Text: append_string(v.entry, v.s); break;
    }
}

// Finds the key's element or creates it. order_ holds pointers to the elements of values_, sorted
// by key, so the elements must not move in memory while they are listed. A new element has an
// empty entry until changed() runs, which is how the setters recognise it.
PreferenceStore::Table::value_type& PreferenceStore::slot(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) return *it;
    it = values_.emplace(std::string(key), Value{}).first;
    order_.insert(std::lower_bound(order_.begin(), order_.end(), key,
                                   [](const Table::value_type* a, std::string_view k) { return a->first < k; }),
                  &*it);
    return *it;
}

std::string PreferenceStore::keep_copy() {
    // The first successful copy after a load is remembered, so several dropped values share one.
    // After a failure copy_ is still empty and the next call tries again.
    if (copy_.empty()) copy_ = copy_to_unique(path_, path_ + ".unreadable-" + std::to_string(std::time(nullptr)));
    return copy_;
}

// Replaces everything in memory with the file's contents. A missing, unreadable or unparsable file
// leaves the store empty, and values that do not fit are dropped one by one. The report pointer
// may be null.
void PreferenceStore::load(std::vector<std::string>* report) {
    clear_values();
    dirty_ = false;
    keep_file_ = false;
    copy_.clear();
    if (path_.empty()) return;
    auto say = [&](std::string line) {
        if (report) report->push_back(std::move(line));
    };

    std::string text, error;
    ReadOptions options;
    options.max_bytes = kMaxFileBytes; // and regular files only: a pipe would never end
    const ReadStatus status = read_file(path_, text, error, options);
    if (status == ReadStatus::Missing) return; // first run
    if (status != ReadStatus::Ok && status != ReadStatus::TooLarge) {
        // Not a first run: whatever it holds may be the player's progress.
        keep_file_ = true;
        // Cuts the path and two more characters off the front of the message; min() keeps substr()
        // from throwing when the message is shorter than that.
        const std::string reason = error.substr(std::min(error.size(), path_.size() + 2));
        say("Preference file " + path_ + " cannot be read (" + reason +
            "); it is left as it is and this session's preferences are not saved");
        return;
    }

    // Far larger than any store, or no store at all: kept aside like a file that does not parse.
    const auto j = status == ReadStatus::Ok ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    // A value that is no object gets end() here, and the chain of tests below stops before it
    // would dereference that.
    const auto format = j.is_object() ? j.find("format") : j.end();
    // Compared as a double, so both 1 and 1.0 are accepted.
    if (j.is_discarded() || !j.is_object() || format == j.end() || !format->is_number() || format->get<double>() != 1) {
        const std::string why = status == ReadStatus::TooLarge ? " (larger than 16 MiB)" : "";
        const std::string aside =
            rename_to_unique(path_, path_ + ".unreadable-" + std::to_string(std::time(nullptr)));
        // Without a copy aside the file is the only one left: it must not be written over.
        keep_file_ = aside.empty();
        if (keep_file_)
            say("Preference file " + path_ + " could not be read" + why + " and could not be kept aside (" +
                last_error() + "); it is left as it is, and this session starts with empty preferences that are not saved");
        else
            say("Preference file " + path_ + " could not be read" + why + "; kept as " + aside +
                ", starting with empty preferences");
        return;
    }

    // Values that do not fit their section are dropped, each named once.
    std::vector<std::string> dropped;
    // Keys may hold any character; the report shows them printable.
    auto drop = [&](const std::string& key, const char* why) {
        dropped.push_back("'" + printable(key) + "' (" + why + ")");
    };
    // The sections are read in the order int, float, text, and the first usable value of a key
    // wins: a key under both "int" and "text" stays a whole number.
    auto fresh = [&](const std::string& key) {
        if (values_.find(key) == values_.end()) return true;
        drop(key, "under two types");
        return false;
    };
    if (auto it = j.find("int"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            const double d = v.is_number() ? v.get<double>() : 0;
            // Unsigned values are compared as unsigned, since one above the int64 range would turn
            // negative in get<std::int64_t>(). So 3000000000 is beyond 32 bits, 3.0 is kept as 3,
            // and 3.5 is not whole.
            if (v.is_number_unsigned() ? v.get<std::uint64_t>() > INT_MAX
                                       : v.is_number_integer() && (v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX))
                drop(k, "beyond 32 bits");
            else if (!v.is_number())
                drop(k, "not a number");
            else if (v.is_number_float() && (std::trunc(d) != d || d < INT_MIN || d > INT_MAX))
                drop(k, "not a whole number");
            else if (fresh(k)) {
                auto& e = slot(k);
                e.second.type = Type::Int;
                e.second.i = v.is_number_float() ? static_cast<int>(d) : static_cast<int>(v.get<std::int64_t>());
                changed(e);
            }
        }
    if (auto it = j.find("float"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            // Whole numbers are accepted here, so 2 loads as 2.0. The range is tested on the
            // double, before the cast narrows it.
            if (!v.is_number()) drop(k, "not a number");
            else if (!(std::fabs(v.get<double>()) < kFloatLimit)) drop(k, "beyond the float range");
            else if (fresh(k)) {
                auto& e = slot(k);
                e.second.type = Type::Float;
                e.second.f = static_cast<float>(v.get<double>());
                changed(e);
            }
        }
    if (auto it = j.find("text"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            if (!v.is_string()) drop(k, "not text");
            else if (fresh(k)) {
                auto& e = slot(k);
                e.second.type = Type::Text;
                e.second.s = v.get<std::string>();
                changed(e);
            }
        }
    if (dropped.empty()) return;
    std::string names;
    // Names at most eight: ten dropped values give eight names and "and 2 more".
    for (std::size_t i = 0; i < dropped.size() && i < 8; ++i) names += (i ? ", " : "") + dropped[i];
    if (dropped.size() > 8) names += " and " + std::to_string(dropped.size() - 8) + " more";
    // The dropped values now exist only in the file, which the next save would replace, so either
    // a copy is kept or saving is blocked.
    const std::string copy = keep_copy();
    keep_file_ = copy.empty();
    say("Preference file " + path_ + ": dropped " + names +
        (copy.empty() ? "; no copy could be kept, so the file is left as it is and not written over"
                      : "; the file as it was is kept as " + copy));
}

// Settles which type a key should have. An absent key or a matching type needs nothing; a number
// is converted when that loses nothing, and any other value is dropped after an attempt to keep a
// copy of the file.
void PreferenceStore::declare(std::string_view key, Type type, std::vector<std::string>* report) {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type == type) return;
    Value& v = it->second;
    // The upper bound is exclusive because 2147483647 has no exact float; the nearest one is
    // 2147483648, which does not fit an int.
    if (type == Type::Int && v.type == Type::Float && std::trunc(v.f) == v.f && v.f >= -2147483648.0f &&
        v.f < 2147483648.0f) {
        v.i = static_cast<int>(v.f);
        v.type = Type::Int;
        changed(*it);
        dirty_ = true;
        return;
    }
    // Converts only if the int survives the round trip: 16777216 does, 16777217 comes back as
    // 16777216 and is dropped. The way back goes through long long, as the float of a large int
    // can be 2147483648.
    if (type == Type::Float && v.type == Type::Int && static_cast<long long>(static_cast<float>(v.i)) == v.i) {
        v.f = static_cast<float>(v.i);
        v.type = Type::Float;
        changed(*it);
        dirty_ = true;
        return;
    }
    // Indexed by Type, so the order must follow its enumerators.
    static constexpr const char* kNames[] = {"a whole number", "a number", "text"};
    // Taken before erase(), which destroys the value that v refers to.
    const std::string held = kNames[static_cast<int>(v.type)];
    erase(key);
    // erase() changed only the memory, so the file still holds the dropped value and can be copied
    // now.
    const std::string copy = path_.empty() ? std::string() : keep_copy();
    if (!path_.empty() && copy.empty()) keep_file_ = true;
    if (report)
        report->push_back("Preference '" + printable(key) + "' holds " + held + " where " +
                          kNames[static_cast<int>(type)] + " belongs; dropped" +
                          (path_.empty() ? std::string()
                           : copy.empty() ? "; no copy could be kept, so " + path_ + " is not written over"
                                          : "; " + path_ + " as it was is kept as " + copy));
}

// A value of another type counts as absent; the getters do not convert, which is left to
// declare().
int PreferenceStore::get_int(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.type != Type::Int ? fallback : it->second.i;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.type != Type::Float ? fallback : it->second.f;
}

std::string PreferenceStore::get_text(std::string_view key, std::string_view fallback) const {
    const std::string* s = find_text(key);
    return s ? *s : std::string(fallback);
}

// The pointer leads into the table, so do not hold it across a change to the key, an erase or a
// load().
const std::string* PreferenceStore::find_text(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.type != Type::Text ? nullptr : &it->second.s;
}

bool PreferenceStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

// A key holds one type at a time: setting it under another type replaces it.
void PreferenceStore::set_int(std::string_view key, int value) {
    auto& e = slot(key);
    Value& v = e.second;
    // A new slot can already equal the value by default; its empty entry sends it on, so that it
    // is built and saved.
    if (v.type == Type::Int && v.i == value && !v.entry.empty()) return;
    v.type = Type::Int;
    v.i = value;
    v.s.clear();
    changed(e);
    dirty_ = true;
}

void PreferenceStore::set_float(std::string_view key, float value) {
    // NaN leaves the stored value as it was, and an infinity is stored as the largest finite float
    // of its sign.
    if (std::isnan(value)) return;
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    auto& e = slot(key);
    Value& v = e.second;
    if (v.type == Type::Float && v.f == value && !v.entry.empty()) return;
    v.type = Type::Float;
    v.f = value;
    v.s.clear();
    changed(e);
    dirty_ = true;
}

void PreferenceStore::set_text(std::string_view key, std::string_view value) {
    auto& e = slot(key);
    Value& v = e.second;
    if (v.type == Type::Text && v.s == value && !v.entry.empty()) return;
    v.type = Type::Text;
    v.s.assign(value);
    changed(e);
    dirty_ = true;
}

void PreferenceStore::erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // The pointer leaves order_ before the element leaves values_: the search compares keys
    // through these pointers, and the other order would leave one dangling.
    auto at = std::lower_bound(order_.begin(), order_.end(), key,
                               [](const Table::value_type* a, std::string_view k) { return a->first < k; });
    if (at != order_.end() && *at == &*it) order_.erase(at);
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::erase_all() {
    if (values_.empty()) return;
    clear_values();
    dirty_ = true;
}

void PreferenceStore::write_text(std::string& out) const {
    // The layout of a JSON writer with an indent of 1.
    out.clear();
    out += "{\n";
    // Each section walks the whole of order_ and picks its own type, so keys come out sorted
    // within it. A section with no values is written as {}.
    auto section = [&](const char* name, Type type) {
        out += " \"";
        out += name;
        out += "\": {";
        bool first = true;
        for (const Table::value_type* e : order_) {
            if (e->second.type != type) continue;
            out += first ? "\n  " : ",\n  ";
            first = false;
            out += e->second.entry;
        }
        out += first ? "}" : "\n }";
    };
    section("float", Type::Float);
    out += ",\n \"format\": 1,\n";
    section("int", Type::Int);
    out += ",\n";
    section("text", Type::Text);
    out += "\n}\n";
}

std::string PreferenceStore::to_json_text() const {
    std::string out;
    write_text(out);
    return out;
}

// Reports a failure only if it differs from the last one, so a full disk does not repeat its line
// at every flush. A success clears last_failure_, after which the same line is reported again.
// Returns false for callers to pass on.
bool PreferenceStore::failed(std::string line) {
    if (line != last_failure_) {
        if (report_) report_(line);
        last_failure_ = std::move(line);
    }
    return false;
}

// Returns an empty string on success and otherwise the reason. It can run on the writer thread or
// the caller's; flush(true) waits for the writer first, so the two do not share the temporary
// file.
std::string PreferenceStore::write_now(const std::string& text, int (*sync)(int fd)) const {
    std::error_code ec;
    // A link is followed: its target is replaced and the link stays.
    const std::string target = resolve_links(path_);
    const std::string folder = parent_of(target);
    fs::create_directories(folder, ec);
    struct stat st {};
    mode_t mode = 0644;
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return path_ + " is not a regular file; it is left as it is";
        // The new file is created with the permission bits of the one it replaces, not with the
        // default 0644.
        mode = st.st_mode & 07777;
    }
    const std::string tmp = target + ".tmp";
    // A fresh file: whatever lies under that name (a pipe, a link) is not written through.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return "cannot remove " + tmp + " (" + last_error() + ")";
    // O_EXCL makes this fail if something takes the name again after the unlink().
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return "cannot create " + tmp + " (" + last_error() + ")";
    std::string fault;
    // write() may take only part of the text, so the loop goes on from what was written. An
    // interrupted call is retried; a result of 0 counts as a fault, or the loop might not end.
    for (std::size_t written = 0; written < text.size() && fault.empty();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR) fault = "cannot write " + tmp + " (" + (n == 0 ? "nothing written" : last_error()) + ")";
    }
    // The contents are flushed before the rename, so that after a power cut the final name does
    // not point at a file whose data was not yet on the disk.
    if (fault.empty() && sync && sync(fd) != 0) fault = "cannot flush " + tmp + " to the disk (" + last_error() + ")";
    // Closed after a fault too, but the first fault is the one reported. close() itself can reveal
    // a late write error.
    if (::close(fd) != 0 && fault.empty()) fault = "cannot close " + tmp + " (" + last_error() + ")";
    // The old file stays until the new one is known to be whole; rename() then replaces it in
    // one step, so a reader sees the old or the new file.
    if (fault.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
        fault = "cannot replace " + path_ + " (" + last_error() + ")";
    if (!fault.empty()) {
        ::unlink(tmp.c_str());
        return fault + "; the file on disk is unchanged";
    }
    if (sync) {
        // The rename itself reaches the disk with the folder.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || sync(dir) != 0) {
            // Saved before close(), which may change errno.
            const std::string reason = last_error();
            if (dir >= 0) ::close(dir);
            // The new file is already in place here. flush() recognises this case by the opening
            // words "written to ", so change them in both places.
            return "written to " + path_ + ", but the folder " + folder + " cannot be flushed to the disk (" +
                   reason + "); a power cut may lose them";
        }
        ::close(dir);
    }
    return {};
}

// Fetches the outcome of the writer's last finished write. With no new outcome the answer follows
// the last known one: true unless a failure is still standing.
bool PreferenceStore::collect_writer_result() {
    if (!writer_) return true;
    std::string fault;
    {
        std::lock_guard lock(writer_->mutex);
        if (!writer_->has_result) return last_failure_.empty();
        writer_->has_result = false;
        // Moved out under the lock, so report_ is called after the lock is released.
        fault = std::move(writer_->fault);
    }
    if (fault.empty()) {
        last_failure_.clear();
        return true;
    }
    dirty_ = true; // written again at the next flush
    return failed("Preferences not saved: " + fault);
}

// Without sync, the result tells of an earlier write, not of the text handed over now. With sync,
// the file is written even when nothing has changed, and the result is that of this write.
bool PreferenceStore::flush(bool sync) {
    if (path_.empty()) { dirty_ = false; return true; }
    if (keep_file_) return false; // reported when it was loaded
    if (!sync) {
        // Collected before dirty_ is tested: if the last write failed, this sets dirty_ again and
        // the values are handed over once more in this same call.
        const bool ok = collect_writer_result();
        if (!dirty_) return ok;
        write_text(text_);
        // The thread starts at the first background save, so a store that has none runs no thread.
        if (!writer_) writer_ = std::make_unique<Writer>(*this);
        writer_->hand(text_);
        dirty_ = false;
        return ok;
    }
    if (writer_) {
        // Otherwise an older text still being written could replace the newer file, and both
        // writes would use the same temporary name.
        writer_->wait_idle();
        collect_writer_result();
    }
    write_text(text_);
    const std::string fault = write_now(text_, sync_);
    if (!fault.empty()) {
        dirty_ = true;
        // Searching backwards from position 0 tests only the start of the text.
        const bool written = fault.rfind("written to ", 0) == 0; // only the folder's flush failed
        return failed((written ? "Preferences " : "Preferences not saved: ") + fault);
    }
    dirty_ = false;
    last_failure_.clear();
    return true;
}

} // namespace nt
