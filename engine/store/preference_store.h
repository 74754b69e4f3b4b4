#pragma once
// The persistent preference store: int, float and text values under case-sensitive keys.
// Absent keys read as 0, 0.0 and "". The file is rewritten atomically when a value changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nt {

class PreferenceStore {
public:
    enum class Type : std::uint8_t { Int, Float, Text };

    // Files larger than this are no store: they are kept aside like a file that does not parse.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // An empty path keeps the store in memory only.
    explicit PreferenceStore(std::string path = {});
    ~PreferenceStore(); // waits for a write in progress

    // Reads the file. Only a missing file is a first run. A file that does not parse (or is
    // larger than kMaxFileBytes) is moved aside under a name no other file has and reported
    // through `report`; the store then starts empty. A file that cannot be read (no
    // permission, a read error, a folder, a pipe or device) or moved is left alone, and the
    // store never writes over it.
    // A value that does not fit its section (an int beyond 32 bits, 2.5 under "int", a float
    // beyond the float range) is dropped, with a copy of the file kept aside and one report line.
    void load(std::vector<std::string>* report = nullptr);

    // Declares the type a key holds. A value loaded under another type is converted where
    // that is exact (20.0 for an int key, 20 for a float key); otherwise it is dropped, a copy
    // of the file is kept aside and `report` says so.
    void declare(std::string_view key, Type type, std::vector<std::string>* report = nullptr);

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_text(std::string_view key, std::string_view fallback = {}) const;
    const std::string* find_text(std::string_view key) const;
    bool has(std::string_view key) const;
    // No value of any type.
    bool empty() const { return values_.empty(); }

    void set_int(std::string_view key, int value);
    // Infinities are kept as the largest float of their sign (a file has no infinity); NaN
    // leaves the value as it was.
    void set_float(std::string_view key, float value);
    void set_text(std::string_view key, std::string_view value);
    void erase(std::string_view key);
    void erase_all();

    bool dirty() const { return dirty_; }
    // Writes the file if a value changed. Without `sync` the text is made here and written by
    // a thread of the store, so a frame never waits for the disk; a failure of that write is
    // reported at the next flush, which returns false and tries again. With `sync` it waits
    // for that thread, writes here and flushes the file to the disk. Returns false, keeps the
    // old file and reports the reason when the new one cannot be written whole (or, with
    // `sync`, flushed); the values stay unsaved and are tried again. A link is followed and
    // its target replaced; a pipe, device or folder is never replaced.
    bool flush(bool sync = false);
    // False once a write failed (or the file is one the store may not write over) and no
    // write has succeeded since: the session's preferences are not all on the disk.
    bool saved() const { return last_failure_.empty() && !keep_file_; }
    const std::string& path() const { return path_; }

    // Where failures to write are reported (one line each, not repeated while the same
    // failure persists).
    void set_reporter(std::function<void(const std::string&)> report) { report_ = std::move(report); }
    // Replaces fsync (null restores it), for tests of a disk that fails.
    void set_sync_for_testing(int (*sync)(int fd)) { sync_ = sync ? sync : default_sync; }

    // For the state dump: {"float": {...}, "format": 1, "int": {...}, "text": {...}}.
    std::string to_json_text() const;

private:
    struct Value {
        Type type = Type::Int;
        int i = 0;
        float f = 0;
        std::string s;
        std::string entry; // "key": value, as the file writes it
    };
    struct Writer;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    static int default_sync(int fd);
    bool failed(std::string line);
    Table::value_type& slot(std::string_view key);
    void changed(Table::value_type& entry);
    void clear_values();
    // The file text: sections in name order, keys sorted within them.
    void write_text(std::string& out) const;
    // Writes `text` as the file now; "" or the fault. Safe on the writer thread.
    std::string write_now(const std::string& text, int (*sync)(int fd)) const;
    // Takes in what the writer thread did since; false when its last write failed.
    bool collect_writer_result();
    // Keeps a copy of the file as it is on the disk (once per load); its name, or "".
    std::string keep_copy();

    std::string path_;
    std::function<void(const std::string&)> report_;
    int (*sync_)(int fd) = default_sync;
    Table values_;
    std::vector<const Table::value_type*> order_; // the entries of values_, sorted by key
    std::string text_;                      // the last file text, reused
    bool dirty_ = false;
    bool keep_file_ = false;    // a file the store may not write over
    std::string copy_;          // a copy of this load's file, kept aside
    std::string last_failure_;  // reported already
    std::unique_ptr<Writer> writer_; // made on the first write without sync
};

} // namespace nt
