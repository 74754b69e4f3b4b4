#pragma once
// The persistent preference store: int, float and text values under case-sensitive keys.
// Absent keys read as 0, 0.0 and "". The file is rewritten atomically when a value changed.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nt {

class PreferenceStore {
public:
    // An empty path keeps the store in memory only.
    explicit PreferenceStore(std::string path = {});

    // Reads the file. A file that does not parse is moved aside and reported through `report`;
    // the store then starts empty.
    void load(std::vector<std::string>* report = nullptr);

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_text(std::string_view key, std::string_view fallback = {}) const;
    const std::string* find_text(std::string_view key) const;
    bool has(std::string_view key) const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_text(std::string_view key, std::string_view value);
    void erase(std::string_view key);
    void erase_all();

    bool dirty() const { return dirty_; }
    // Writes the file if a value changed; with `sync`, also flushes it to the disk.
    // Returns false if the file could not be written.
    bool flush(bool sync = false);
    const std::string& path() const { return path_; }

    // For the state dump: {"int": {...}, "float": {...}, "text": {...}}.
    std::string to_json_text() const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using Table = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

    std::string path_;
    Table<int> ints_;
    Table<float> floats_;
    Table<std::string> texts_;
    bool dirty_ = false;
};

} // namespace nt
