// The gym's combat corner with its real templates: an arrow and a shuriken shoot down star
// targets, and an arrow sticks in a training dummy.
#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/input/input_components.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"
#include "game/hero/hero_ctrl.h"
#include "game/register_game.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Handed to the session's constructor, so the types are known before the gym is loaded. A
// component the scene's data names has to be registered by one of these calls.
void register_all(nt::ComponentRegistry& r) {
    nt::register_physics_components(r);
    nt::register_anim_components(r);
    nt::register_ui_components(r);
    nt::register_input_components(r);
    nt::register_audio_components(r);
    nt::register_render_components(r);
    register_game_components(r);
}

// The gym with the hero's and the combat world's components, no renderer.
struct Gym {
    // Declared before the world reference on purpose: members are built in the order of
    // declaration, and the reference is bound to the world this session owns.
    nt::Session session{nt::testkit::quiet_config(), register_all};
    nt::World& w = session.world();
    Gym() {
        w.add_subsystem<nt::InputSystem>(w);
        w.add_subsystem<nt::PhysicsSystem>(w);
        w.add_subsystem<nt::AnimSystem>(nullptr);
        install_game_content(w);
        auto& scenes = w.add_subsystem<nt::SceneManager>(w, session.content());
        // The subsystems and the game's content are installed first, so the scene's objects find
        // them when they come up. EXPECT is used because ASSERT returns from the function, which a
        // constructor does not allow; after a failed load the tests stop at their own null checks.
        EXPECT_TRUE(scenes.load_now("gym"));
        wait(0.1f);
    }
    void wait(float seconds) { nt::testkit::run_frames(w, static_cast<int>(seconds * 60 + 0.5f)); }
};

// Spawns `tmpl` at `from` looking at `at`; returns its projectile.
move* shoot(nt::World& w, const char* tmpl, const nt::Vec3& from, const nt::Vec3& at) {
    // The two points must differ, since normalising a zero vector gives no direction.
    nt::Object* o = w.spawn(tmpl, from, nt::look_rotation(glm::normalize(at - from)));
    if (!o) return nullptr;
    // The body returns at once, so the loop yields the first projectile found; a spawned object
    // without one falls through to null.
    for (move* m : o->get_all_in_children<move>(true)) return m;
    return nullptr;
}

TEST(CombatProjectileGym, AnArrowShootsDownAStarAndSticksInADummy) {
    Gym g;
    nt::World& w = g.w;
    nt::Object* star = w.find_by_name("HVEZDA_1");
    ASSERT_NE(star, nullptr);
    nt::Object* player = w.find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    HeroCtrl* hero = player->get<HeroCtrl>();
    ASSERT_NE(hero, nullptr);
    const int stars = hero->stars_collected();
    // A copy, because the star is gone by the time the flight is over. The star count is likewise
    // taken before the shot, so the test does not depend on what the hero starts with.
    const nt::Vec3 at = star->transform().position();
    move* m = shoot(w, "Arrow", at + nt::Vec3(0, 0, -6), at);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->Kamera.get(), nullptr) << "the arrow carries its follow camera";
    EXPECT_FALSE(m->Kamera.get()->active_self()) << "off until it films";
    g.wait(1.0f);
    EXPECT_EQ(w.find_by_name("HVEZDA_1"), nullptr);
    EXPECT_EQ(hero->stars_collected(), stars + 1);

    nt::Object* dummy = w.find_by_name("Dummy");
    ASSERT_NE(dummy, nullptr);
    auto* target = dummy->get<TrainingDummy>();
    const nt::Vec3 chest = dummy->transform().position() + nt::Vec3(0, 1.3f, 0);
    // Shot along x, while the enemy's arrow below comes along z, so the arrow stuck here is not on
    // the line of the second flight except at the dummy itself.
    move* a = shoot(w, "Arrow", chest + nt::Vec3(-5, 0, 0), chest);
    ASSERT_NE(a, nullptr);
    g.wait(1.0f);
    EXPECT_TRUE(a->stop1) << "stuck in the dummy";
    EXPECT_LT(target->zivoty, target->maxZivoty);
    EXPECT_LT(glm::length(a->transform().position() - chest), 0.6f);

    // An enemy's arrow keeps its damage and flies through the dummy.
    const float health = target->zivoty;
    // It starts 4 units before the chest and must end more than 1 unit behind it, so it has to
    // cover over 5 units in the 0.5 s. An arrow stopped by the dummy fails that check even if its
    // flags are right.
    move* e = shoot(w, "ArrowEnemy", chest + nt::Vec3(0, 0, -4), chest);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->enemy);
    g.wait(0.5f);
    EXPECT_EQ(e->damage, 10);
    EXPECT_FALSE(e->stop1);
    EXPECT_FLOAT_EQ(target->zivoty, health);
    EXPECT_GT(e->transform().position().z, chest.z + 1) << "past the dummy";
}

} // namespace
} // namespace game
