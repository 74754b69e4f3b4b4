#pragma once
// What the mission controller asks of the hero (tag "Player"); the hero implements it. A
// player object without it is taken for a living hero with nothing to reload.

namespace game {

class MissionHero {
public:
    // The hero has died (his death panel is on its way).
    virtual bool hero_dead() const = 0;
    // Reads the ammunition stocks from the store again (the armoury closed over the mission).
    virtual void reload_ammunition() = 0;

protected:
    ~MissionHero() = default;
};

} // namespace game
