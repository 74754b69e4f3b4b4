#include "engine/store/preference_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace nt {

namespace fs = std::filesystem;

namespace {

std::string last_error() { return std::strerror(errno); }

// Moves `from` to `stem`, or to `stem` with a number added when that name is taken: an
// earlier copy is never replaced. Returns the new name, or "" with `error` set.
std::string move_aside(const std::string& from, const std::string& stem, std::string& error) {
    for (int n = 0; n < 1000; ++n) {
        const std::string to = n == 0 ? stem : stem + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = last_error();
            return {};
        }
        // A file system that cannot refuse to replace: look first.
        std::error_code ec;
        if (fs::exists(to, ec) || ec) continue;
        if (::rename(from.c_str(), to.c_str()) == 0) return to;
        error = last_error();
        return {};
    }
    error = "every name for the copy is taken";
    return {};
}

} // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

int PreferenceStore::default_sync(int fd) { return ::fsync(fd); }

void PreferenceStore::load(std::vector<std::string>* report) {
    ints_.clear();
    floats_.clear();
    texts_.clear();
    dirty_ = false;
    keep_file_ = false;
    if (path_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        const std::string reason = last_error();
        std::error_code ec;
        if (!fs::exists(path_, ec) && !ec) return; // first run
        keep_file_ = true;
        if (report)
            report->push_back("Preference file " + path_ + " cannot be opened (" + reason +
                              "); it is left as it is and this session's preferences are not saved");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();

    bool ok = false;
    try {
        const auto j = nlohmann::json::parse(buffer.str());
        if (j.is_object() && j.value("format", 0) == 1) {
            ok = true;
            if (auto it = j.find("int"); it != j.end() && it->is_object())
                for (auto& [k, v] : it->items())
                    if (v.is_number_integer()) ints_[k] = v.get<int>();
            if (auto it = j.find("float"); it != j.end() && it->is_object())
                for (auto& [k, v] : it->items())
                    if (v.is_number()) floats_[k] = v.get<float>();
            if (auto it = j.find("text"); it != j.end() && it->is_object())
                for (auto& [k, v] : it->items())
                    if (v.is_string()) texts_[k] = v.get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    if (ok) return;

    ints_.clear();
    floats_.clear();
    texts_.clear();
    std::string error;
    const std::string aside = move_aside(path_, path_ + ".unreadable-" + std::to_string(std::time(nullptr)), error);
    // Without a copy aside the file is the only one left: it must not be written over.
    keep_file_ = aside.empty();
    if (!report) return;
    if (keep_file_)
        report->push_back("Preference file " + path_ + " could not be read and could not be kept aside (" + error +
                          "); it is left as it is, and this session starts with empty preferences that are not saved");
    else
        report->push_back("Preference file " + path_ + " could not be read; kept as " + aside +
                          ", starting with empty preferences");
}

int PreferenceStore::get_int(std::string_view key, int fallback) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

std::string PreferenceStore::get_text(std::string_view key, std::string_view fallback) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? std::string(fallback) : it->second;
}

const std::string* PreferenceStore::find_text(std::string_view key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

bool PreferenceStore::has(std::string_view key) const {
    return ints_.find(key) != ints_.end() || floats_.find(key) != floats_.end() || texts_.find(key) != texts_.end();
}

template <class Table>
static bool erase_key(Table& t, std::string_view key) {
    auto it = t.find(key);
    if (it == t.end()) return false;
    t.erase(it);
    return true;
}

// A key holds one type at a time: setting it under another type replaces it.
void PreferenceStore::set_int(std::string_view key, int value) {
    erase_key(floats_, key);
    erase_key(texts_, key);
    auto it = ints_.find(key);
    if (it != ints_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        ints_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void PreferenceStore::set_float(std::string_view key, float value) {
    erase_key(ints_, key);
    erase_key(texts_, key);
    auto it = floats_.find(key);
    if (it != floats_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        floats_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void PreferenceStore::set_text(std::string_view key, std::string_view value) {
    erase_key(ints_, key);
    erase_key(floats_, key);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        if (it->second == value) return;
        it->second = std::string(value);
    } else {
        texts_.emplace(std::string(key), std::string(value));
    }
    dirty_ = true;
}

void PreferenceStore::erase(std::string_view key) {
    bool any = erase_key(ints_, key);
    any |= erase_key(floats_, key);
    any |= erase_key(texts_, key);
    dirty_ |= any;
}

void PreferenceStore::erase_all() {
    if (ints_.empty() && floats_.empty() && texts_.empty()) return;
    ints_.clear();
    floats_.clear();
    texts_.clear();
    dirty_ = true;
}

static nlohmann::json to_json(const auto& ints, const auto& floats, const auto& texts) {
    nlohmann::json j;
    j["format"] = 1;
    j["int"] = nlohmann::json::object();
    j["float"] = nlohmann::json::object();
    j["text"] = nlohmann::json::object();
    for (auto& [k, v] : ints) j["int"][k] = v;
    for (auto& [k, v] : floats) j["float"][k] = v;
    for (auto& [k, v] : texts) j["text"][k] = v;
    return j;
}

std::string PreferenceStore::to_json_text() const { return to_json(ints_, floats_, texts_).dump(); }

bool PreferenceStore::failed(std::string line) {
    if (line != last_failure_) {
        if (report_) report_(line);
        last_failure_ = std::move(line);
    }
    return false;
}

bool PreferenceStore::flush(bool sync) {
    if (path_.empty()) { dirty_ = false; return true; }
    if (keep_file_) return false; // reported when it was loaded
    if (!dirty_ && !sync) return true;
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string text = to_json(ints_, floats_, texts_).dump(1);
    const std::string tmp = path_ + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("Preferences not saved: cannot create " + tmp + " (" + last_error() + ")");
    std::string fault;
    for (std::size_t written = 0; written < text.size() && fault.empty();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR) fault = "cannot write " + tmp + " (" + (n == 0 ? "nothing written" : last_error()) + ")";
    }
    if (fault.empty() && sync && sync_(fd) != 0) fault = "cannot flush " + tmp + " to the disk (" + last_error() + ")";
    if (::close(fd) != 0 && fault.empty()) fault = "cannot close " + tmp + " (" + last_error() + ")";
    // The old file stays until the new one is known to be whole; rename() then replaces it in
    // one step, so a reader sees the old or the new file.
    if (fault.empty() && ::rename(tmp.c_str(), path_.c_str()) != 0)
        fault = "cannot replace " + path_ + " (" + last_error() + ")";
    if (!fault.empty()) {
        ::unlink(tmp.c_str());
        return failed("Preferences not saved: " + fault + "; the file on disk is unchanged");
    }
    if (sync && target.has_parent_path()) {
        // The rename itself reaches the disk with the folder.
        const std::string folder = target.parent_path().string();
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || sync_(dir) != 0) {
            const std::string reason = last_error();
            if (dir >= 0) ::close(dir);
            return failed("Preferences written to " + path_ + ", but the folder " + folder +
                          " cannot be flushed to the disk (" + reason + "); a power cut may lose them");
        }
        ::close(dir);
    }
    dirty_ = false;
    last_failure_.clear();
    return true;
}

} // namespace nt
