#pragma once
// The renderer's quality levels: a list of names and the one in use. Kept for the running
// game only; whoever wants it remembered stores it.
#include <string>
#include <vector>

namespace nt {

class QualityLevels {
public:
    QualityLevels();
    explicit QualityLevels(std::vector<std::string> names, int current = 0);

    const std::vector<std::string>& names() const { return names_; }
    int count() const { return static_cast<int>(names_.size()); }
    int current() const { return current_; }
    const std::string& current_name() const { return names_[static_cast<std::size_t>(current_)]; }
    // Sets the level; one outside the list is clamped into it and false returned.
    bool set(int level);
    // Goes up by one each time the level changes, so a renderer can notice cheaply.
    unsigned version() const { return version_; }

private:
    std::vector<std::string> names_;
    int current_ = 0;
    unsigned version_ = 0;
};

} // namespace nt
