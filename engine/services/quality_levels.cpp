/*
 * Keeps the current level inside a list of names that the constructor never leaves empty, so
 * count() - 1 is a valid upper bound for the clamping.
 */
#include "engine/services/quality_levels.h"

#include <algorithm>

namespace nt {

QualityLevels::QualityLevels()
    : QualityLevels({"Very low", "Low", "Medium", "High", "Very high", "Ultra"}, 3) {}

QualityLevels::QualityLevels(std::vector<std::string> names, int current) : names_(std::move(names)) {
    if (names_.empty()) names_.push_back("Default");
    current_ = std::clamp(current, 0, count() - 1);
}

bool QualityLevels::set(int level) {
    const int clamped = std::clamp(level, 0, count() - 1);
    if (clamped != current_) {
        current_ = clamped;
        ++version_;
    }
    // With six levels, set(9) selects 5 and returns false.
    return clamped == level;
}

} // namespace nt
