#pragma once
// The armoury on its real scenes: a seeded store, the carousel of a category, the armoury's
// texts, and a stand-in mission controller (tag "gui") that answers closeShop the way the
// mission scene's controller does: it switches the hero back on.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/ui/label.h"
#include "game/armoury/game_manager_selector.h"
#include "game/armoury/selector_manager.h"
#include "game/shared/pref_keys.h"
#include "game/shared/saved_arrays.h"
#include "tests/game/game_world.h"

namespace game::testing {

// Answers the armoury's closeShop: counts the calls and switches the hero (tag "Player") on.
class ShopCloser : public nt::Component {
    NT_COMPONENT(ShopCloser)
public:
    int closed = 0;
    nt::ObjRef hero;
    void closeShop() {
        ++closed;
        if (nt::Object* h = hero.get()) h->set_active(true);
    }
};

inline const nt::ClassInfo& ShopCloser::describe_class() {
    static const nt::ClassInfo info =
        nt::make_class_info<ShopCloser, nt::Component>("ShopCloser", &ShopCloser::describe_members);
    return info;
}
inline void ShopCloser::describe_members(nt::ClassBuilder<ShopCloser>& b) { b.method("closeShop", &ShopCloser::closeShop); }

// A first-run store with some gold and experience.
inline void seed_store(GameWorld& g, int gold, float xp, int vyber) {
    seed_first_run_values(g.world());
    g.store().set_int(keys::gold, gold);
    g.store().set_float(keys::xp, xp);
    g.store().set_int(keys::vyber, vyber);
}

inline SelectorManager* carousel(GameWorld& g, int digit) {
    for (nt::Object* o : g.world().objects())
        if (!o->name().empty() && o->name()[0] == static_cast<char>('0' + digit))
            if (auto* c = o->get<SelectorManager>()) return c;
    return nullptr;
}

inline GameManagerSelector& controller(GameWorld& g) {
    auto* gm = g.world().find_component<GameManagerSelector>();
    EXPECT_NE(gm, nullptr);
    return *gm;
}

inline std::string text(GameWorld& g, const std::string& name) {
    nt::Label* l = g.component<nt::Label>(name);
    EXPECT_NE(l, nullptr) << name;
    return l ? l->text : std::string();
}

inline std::vector<int> stored_array(GameWorld& g, std::string_view key) { return SavedArrays::GetIntArray(g.world(), key); }

} // namespace game::testing
