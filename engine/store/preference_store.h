#pragma once
// The persistent preference store: int, float and text values under case-sensitive keys.
// Absent keys read as 0, 0.0 and "". The file is rewritten atomically when a value changed.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nt {

class PreferenceStore {
public:
    // An empty path keeps the store in memory only.
    explicit PreferenceStore(std::string path = {});

    // Reads the file. A file that does not parse is moved aside under a name no other file has
    // and reported through `report`; the store then starts empty. When it cannot be moved
    // (or opened), it is left alone and the store never writes over it.
    void load(std::vector<std::string>* report = nullptr);

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_text(std::string_view key, std::string_view fallback = {}) const;
    const std::string* find_text(std::string_view key) const;
    bool has(std::string_view key) const;
    // No value of any type.
    bool empty() const { return ints_.empty() && floats_.empty() && texts_.empty(); }

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_text(std::string_view key, std::string_view value);
    void erase(std::string_view key);
    void erase_all();

    bool dirty() const { return dirty_; }
    // Writes the file if a value changed; with `sync`, also flushes it to the disk. Returns
    // false, keeps the old file and reports the reason when the new one cannot be written
    // whole (or, with `sync`, flushed); the values stay unsaved and are tried again.
    bool flush(bool sync = false);
    const std::string& path() const { return path_; }

    // Where failures to write are reported (one line each, not repeated while the same
    // failure persists).
    void set_reporter(std::function<void(const std::string&)> report) { report_ = std::move(report); }
    // Replaces fsync (null restores it), for tests of a disk that fails.
    void set_sync_for_testing(int (*sync)(int fd)) { sync_ = sync ? sync : default_sync; }

    // For the state dump: {"int": {...}, "float": {...}, "text": {...}}.
    std::string to_json_text() const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using Table = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

    static int default_sync(int fd);
    bool failed(std::string line);

    std::string path_;
    std::function<void(const std::string&)> report_;
    int (*sync_)(int fd) = default_sync;
    Table<int> ints_;
    Table<float> floats_;
    Table<std::string> texts_;
    bool dirty_ = false;
    bool keep_file_ = false;    // an unreadable file that could not be moved aside
    std::string last_failure_;  // reported already
};

} // namespace nt
