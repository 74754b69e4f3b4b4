#pragma once
// Level scripts that the hero, the mission controller and the projectiles work with; the level
// module's lever group and sign scripts implement them.
#include <string>

namespace game {

// The top object of a mechanism whose switches are named "Switch": counts the switches used.
class LeverGroup {
public:
    virtual void count_switch() = 0;

protected:
    ~LeverGroup() = default;
};

// A sign the hero can read.
class SignText {
public:
    virtual std::string sign_text() const = 0;

protected:
    ~SignText() = default;
};

} // namespace game
