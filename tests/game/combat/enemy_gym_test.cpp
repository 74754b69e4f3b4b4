// The gym arena's enemies as built from their templates: a kick knocks the barbarian over (its
// parts fall as jointed dynamic bodies, it lies a while, stands up through the get-up clip and
// fights again with its parts back out of the physics world); the boss's death ends the mission.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/options.h"
#include "app/setup.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/npc/npc.h"
#include "engine/physics/physics.h"
#include "game/combat/example_got_hit_component.h"
#include "game/combat/ragdoll_helper.h"
#include "game/combat/ragdoll_interactor.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/pref_keys.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// The gym as the game runs it headless.
struct Gym {
    std::unique_ptr<nt::Session> session;
    nt::World* w = nullptr;
    Gym() {
        nt::WorldConfig config = nt::testkit::quiet_config();
        config.headless = true;
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        session = std::make_unique<nt::Session>(config, nt::app::register_all_components);
        w = &session->world();
        nt::app::Options options;
        options.headless = true;
        std::string error;
        nt::app::add_subsystems(*w, options, session->registry(), error);
        auto& scenes = w->add_subsystem<nt::SceneManager>(*w, session->content());
        EXPECT_TRUE(scenes.load_now("gym"));
        wait(0.1f);
    }
    void wait(float seconds) { nt::testkit::run_frames(*w, static_cast<int>(seconds * 60 + 0.5f)); }
};

nt::Object* find_path(nt::World& w, const std::string& path) {
    for (nt::Object* o : w.find_all_with_tag("barb"))
        if (o->path() == path) return o;
    return nullptr;
}

TEST(CombatArena, AKickedEnemyFallsAsARagdollAndStandsUpAgain) {
    Gym g;
    nt::Object* body = find_path(*g.w, "EnemyArena/Enemies/Barbarian/BarbarianBody");
    ASSERT_NE(body, nullptr);
    auto* helper = body->get<RagdollHelper>();
    auto* rig = body->get<nt::HumanoidRig>();
    auto* fsm = body->get<nt::CharacterStateMachine>();
    ASSERT_TRUE(helper && rig && fsm);
    nt::Transform* hips = rig->bone(nt::Bone::Hips);
    nt::Transform* head = rig->bone(nt::Bone::Head);
    nt::Transform* chest = rig->bone(nt::Bone::Chest);
    ASSERT_TRUE(hips && head && chest);
    auto* chest_body = chest->object().get<nt::RigidBody>();
    ASSERT_NE(chest_body, nullptr);
    g.wait(1.5f);
    // Standing: only the hips are in the physics world, following the animation.
    EXPECT_FALSE(helper->Ragdolled());
    EXPECT_FALSE(chest_body->enabled());
    const float standing_head = head->position().y - body->transform().position().y;
    EXPECT_GT(standing_head, 1.2f);

    static_cast<KnockDownReceiver*>(helper)->AddForceBodyLife(20);
    EXPECT_TRUE(helper->Ragdolled());
    EXPECT_FALSE(fsm->enabled()) << "down, it neither decides nor moves";
    g.wait(1.5f);
    EXPECT_TRUE(chest_body->enabled());
    EXPECT_FALSE(chest_body->kinematic());
    // Lying: the head is down near the hips, and the parts hold together at their joints.
    EXPECT_LT(head->position().y - body->transform().position().y, 0.7f);
    EXPECT_LT(glm::length(head->position() - hips->position()), 1.0f);

    // It gets up within a few seconds and fights again.
    bool stood = false;
    for (int i = 0; i < 12 * 60 && !stood; ++i) {
        g.wait(1.0f / 60);
        stood = !helper->Ragdolled() && !helper->StandingUp() && fsm->enabled();
    }
    ASSERT_TRUE(stood);
    EXPECT_FALSE(chest_body->enabled()) << "standing, its parts leave the world again";
    EXPECT_GT(head->position().y - body->transform().position().y, standing_head - 0.25f);
    // Under its fallen hips, not back where it stood.
    EXPECT_LT(glm::length(glm::vec2(hips->position().x - body->transform().position().x,
                                    hips->position().z - body->transform().position().z)),
              0.6f);
}

// Its ragdoll parts rest between knock-downs; a death brings them back at once, and the body
// stays down.
TEST(CombatArena, AnEnemyKilledWhileStandingStillFallsAndStaysDown) {
    Gym g;
    nt::Object* body = find_path(*g.w, "EnemyArena/Enemies/Barbarian/BarbarianBody");
    ASSERT_NE(body, nullptr);
    auto* helper = body->get<RagdollHelper>();
    auto* interactor = body->get<RagdollInteractor>();
    auto* hit = body->get<ExampleGotHitComponent>();
    ASSERT_TRUE(helper && interactor && hit);
    g.wait(1.5f);
    ASSERT_FALSE(helper->Ragdolled());
    hit->Damage(1e6f);
    ASSERT_TRUE(hit->dead);
    g.wait(1.0f / 60);
    EXPECT_TRUE(helper->Ragdolled()) << "the fall follows the death in the next frame";
    EXPECT_TRUE(interactor->scream);
    g.wait(7.0f);
    EXPECT_TRUE(helper->Ragdolled()) << "a dead enemy never gets up";
    EXPECT_FALSE(helper->StandingUp());
}

// The enemy's shadow disc lies under its body: under the hips where the kicked body fell,
// on the ground there, and back under its feet once it has stood up.
TEST(CombatArena, TheShadowDiscFollowsTheFallenBody) {
    Gym g;
    nt::Object* body = find_path(*g.w, "EnemyArena/Enemies/Barbarian/BarbarianBody");
    nt::Object* hero = g.w->find_with_tag("Player");
    ASSERT_TRUE(body && hero);
    nt::Object* shadow = nullptr;
    for (nt::Object* c : body->transform().children())
        if (c->name() == "Shadow") shadow = c;
    auto* helper = body->get<RagdollHelper>();
    auto* rig = body->get<nt::HumanoidRig>();
    ASSERT_TRUE(shadow && helper && rig);
    nt::Transform* hips = rig->bone(nt::Bone::Hips);
    ASSERT_NE(hips, nullptr);
    hero->transform().set_position(body->transform().position() + nt::Vec3(6, 0.1f, 0));
    g.wait(2.5f);
    ASSERT_TRUE(shadow->active_in_hierarchy()) << "awake, its shadow shows";
    auto flat = [](const nt::Vec3& a, const nt::Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); };
    const nt::Vec3 stood = body->transform().position();
    EXPECT_LT(flat(shadow->transform().position(), stood), 0.05f);

    static_cast<KnockDownReceiver*>(helper)->AddForceBodyLife(50);
    g.wait(1.5f);
    ASSERT_TRUE(helper->Ragdolled());
    ASSERT_GT(flat(hips->position(), stood), 0.8f) << "the kick threw the body";
    EXPECT_LT(flat(shadow->transform().position(), hips->position()), 0.1f);
    EXPECT_NEAR(shadow->transform().position().y, 0.02f, 0.05f) << "on the arena's floor";
    EXPECT_GT(shadow->transform().up().y, 0.99f) << "lying flat";

    bool stood_up = false;
    for (int i = 0; i < 12 * 60 && !stood_up; ++i) {
        g.wait(1.0f / 60);
        stood_up = !helper->Ragdolled() && !helper->StandingUp();
    }
    ASSERT_TRUE(stood_up);
    g.wait(0.1f);
    EXPECT_LT(flat(shadow->transform().position(), body->transform().position()), 0.05f) << "back under its feet";
}

// Killed, the boss ends the mission `prodlevaKing` seconds later, even when the hero has died
// in between.
TEST(CombatArena, TheBossEndsTheMissionAfterItsDelayThoughTheHeroDied) {
    Gym g;
    g.w->store().set_int(keys::level, 3);
    g.w->store().set_int(keys::maxlevel, 3);
    nt::Object* king = find_path(*g.w, "EnemyArena/Enemies/King/KingBody");
    nt::Object* hero_obj = g.w->find_with_tag("Player");
    ASSERT_TRUE(king && hero_obj);
    auto* hit = king->get<ExampleGotHitComponent>();
    auto* hero = hero_obj->get<HeroCtrl>();
    ASSERT_TRUE(hit && hero);
    ASSERT_TRUE(hit->King);
    g.wait(1.5f);
    hit->Damage(1000);
    ASSERT_TRUE(hit->dead);
    g.wait(0.5f);
    hero->utok(1000);
    ASSERT_TRUE(hero->dead);
    g.wait(hit->prodlevaKing - 0.5f - 0.1f);
    EXPECT_EQ(g.w->store().get_int(keys::maxlevel), 3) << "not before the delay";
    g.wait(0.2f);
    EXPECT_EQ(g.w->store().get_int(keys::maxlevel), 4) << "the mission is scored as done";
}

} // namespace
} // namespace game
