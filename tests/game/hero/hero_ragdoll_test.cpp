// The knock-down into the ragdoll: going limp, coming to rest, getting up, and what keeps
// the hero down (death) or skips the fall ("dontdie").
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/humanoid_rig.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
using Base = HeroCtrl::BaseState;
namespace state = hero_anim::state;
namespace tag = hero_anim::tag;

// Reaches a hero field by name through the class's field table. The name must exist and T must be
// the field's exact type, since the cast is unchecked. The result is a reference, so a test can
// write through it too.
template <class T>
T& working(HeroCtrl& hero, const char* field) {
    const nt::FieldInfo* f = hero.class_info().find_field(field);
    EXPECT_NE(f, nullptr) << field;
    return *static_cast<T*>(f->value(hero));
}

// The object named "root" carries the hip's body and collider. Its kinematic flag tells whether
// physics or the animation has the bones.
nt::RigidBody* hip_body(HeroWorld& w) { return w.find("root")->get<nt::RigidBody>(); }

TEST(HeroRagdoll, AHeavyHitGoesLimpComesToRestAndGetsUpWhileNothingElseMovesHim) {
    HeroWorld w;
    w.run(10);
    // 50 is enough to knock him down but not to kill him from 100.
    w.hero->utok(50);
    w.run(2);
    ASSERT_EQ(w.hero->baseState, Base::PhysX);
    EXPECT_FALSE(hip_body(w)->kinematic()) << "the bones carry him";
    EXPECT_FALSE(w.find("root")->get<nt::Collider>()->is_trigger());
    // The roles are swapped while he is limp: the bones become dynamic and solid, and his own body
    // turns kinematic with a trigger capsule. Getting up must reverse both halves.
    EXPECT_TRUE(w.body->kinematic());
    EXPECT_TRUE(w.hero->object().get<nt::CollisionCapsule>()->is_trigger()) << "the bones pass through his capsule";
    // With the animator off, no pose is written over what physics does to the bones.
    EXPECT_FALSE(w.animator->enabled());

    // He lies still within a few seconds and starts to get up.
    const int limp = w.run_until([&] { return w.hero->baseState != Base::PhysX; }, 60 * 6);
    ASSERT_EQ(w.hero->baseState, Base::Base) << "still a ragdoll after " << limp << " frames";
    EXPECT_TRUE(w.hero->knocked_down());
    EXPECT_TRUE(w.animator->current_state().is_name(state::stand_up_back_static));
    EXPECT_TRUE(hip_body(w)->kinematic());
    EXPECT_TRUE(w.find("root")->get<nt::Collider>()->is_trigger());
    EXPECT_LT(w.position().y, 0.1f) << "his feet on the ground under the hip";

    // Jumping, running, drawing and turning do nothing until he stands.
    w.script = [](nt::InputState& in, long long f) {
        // The stick is held throughout while the taps alternate: Jump in frames 0, 20, 40 and
        // Weapon in 10, 30, 50, so the two never meet in one frame.
        in.set_axis("Vertical", 1);
        in.set_axis("HorizontalFreeLook", 1);
        if (f % 20 == 0) in.tap_button("Jump");
        if (f % 20 == 10) in.tap_button("Weapon");
    };
    const nt::Vec3 lying = w.position();
    const float yaw = w.yaw();
    bool stood_up_state = false;
    int frames = 0;
    // The frame count limits the wait to 300 frames, so a hero who never stands fails the checks
    // below instead of hanging the test.
    while (w.hero->knocked_down() && frames++ < 60 * 5) {
        w.run(1);
        // Remembered once seen, because the state has passed by the time he stands.
        if (w.animator->current_state().is_tag(tag::StandUp)) stood_up_state = true;
        // Asked again after the step: in the frame in which he stands up he may already move, and
        // the limits no longer apply.
        if (w.hero->knocked_down()) {
            // Height is left out of the distance, since rising from the ground is allowed and
            // sliding over it is not.
            EXPECT_LT(glm::length(nt::Vec3(w.position().x - lying.x, 0, w.position().z - lying.z)), 0.05f) << frames;
            EXPECT_NEAR(w.yaw(), yaw, 0.5f) << frames;
            EXPECT_FALSE(w.animator->current_state().is_tag(tag::Jump)) << frames;
        }
    }
    EXPECT_FALSE(w.hero->knocked_down());
    EXPECT_TRUE(stood_up_state) << "a StandUp variant played";
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Unarmed);
    EXPECT_FALSE(w.body->kinematic());
    EXPECT_FALSE(w.hero->object().get<nt::CollisionCapsule>()->is_trigger()) << "his own capsule is solid again";
    // and then he runs again
    const nt::Vec3 up = w.position();
    // The script is still installed, so the held stick is enough to make him run once the
    // knock-down is over.
    w.run(60);
    EXPECT_GT(glm::length(w.position() - up), 1.0f);
}

// Getting up, no bone jumps: the get-up eases out of the pose the body lay in.
TEST(HeroRagdoll, TheGetUpEasesOutOfTheLyingPoseWithoutAJump) {
    HeroWorld w;
    w.run(10);
    auto* rig = w.hero->object().get<nt::HumanoidRig>();
    ASSERT_NE(rig, nullptr);
    std::vector<nt::Transform*> bones;
    for (int b = 0; b < nt::kBoneCount; ++b)
        if (nt::Transform* t = rig->bone(static_cast<nt::Bone>(b))) bones.push_back(t);
    // Every bone must be mapped, otherwise a jump in a missing one would go unnoticed.
    ASSERT_EQ(bones.size(), static_cast<std::size_t>(nt::kBoneCount));
    w.hero->utok(50);
    w.run(2);
    ASSERT_EQ(w.hero->baseState, Base::PhysX);
    // From the frame he starts to get up (measured from the pose he lay in) until he stands.
    std::vector<nt::Vec3> last(bones.size());
    float worst = 0;
    bool rising = false;
    // Goes on while he is limp and then until he stands, for ten seconds at most.
    for (int f = 0; f < 60 * 10 && (!rising || w.hero->knocked_down()); ++f) {
        // Positions are stored before the step, so each difference below covers exactly one frame.
        for (std::size_t i = 0; i < bones.size(); ++i) last[i] = bones[i]->position();
        w.run(1);
        // Updated before the distances are taken, so the frame that switches from ragdoll to
        // get-up counts as well. That is where a jump would show. The limp fall before it is not
        // measured.
        rising = rising || w.hero->baseState != Base::PhysX;
        if (rising)
            for (std::size_t i = 0; i < bones.size(); ++i)
                worst = std::max(worst, glm::length(bones[i]->position() - last[i]));
    }
    ASSERT_TRUE(rising);
    EXPECT_FALSE(w.hero->knocked_down());
    EXPECT_LT(worst, 0.2f) << "in one frame";
}

TEST(HeroRagdoll, ADeadHeroStaysARagdollThroughRestAndTheClimbButton) {
    HeroWorld w;
    w.run(10);
    // 150 is more than his full health, so the same call that knocks a living hero down kills him
    // here.
    w.hero->utok(150);
    ASSERT_TRUE(w.hero->dead);
    w.run(60 * 4);
    EXPECT_EQ(w.hero->baseState, Base::PhysX);
    // The button is held for a whole second, yet he stays down. For a living hero a single tap is
    // enough to get up.
    w.script = [](nt::InputState& in, long long) { in.set_button("Climb", true); };
    w.run(60);
    EXPECT_EQ(w.hero->baseState, Base::PhysX);
    EXPECT_FALSE(w.animator->enabled());
}

TEST(HeroRagdoll, TheClimbButtonGetsALivingHeroUpAtOnce) {
    HeroWorld w;
    w.run(10);
    w.hero->utok(50);
    w.run(3);
    ASSERT_EQ(w.hero->baseState, Base::PhysX);
    w.script = [](nt::InputState& in, long long) { in.tap_button("Climb"); };
    w.run(1);
    EXPECT_EQ(w.hero->baseState, Base::Base);
    EXPECT_TRUE(w.hero->knocked_down());
}

TEST(HeroRagdoll, DontDieSkipsOneRagdollStartEvenForAFatalHit) {
    HeroWorld w;
    w.run(10);
    w.hero->dontDie = true;
    // The hit sets dead at once. The flag stops the fall into the ragdoll, not the death.
    w.hero->utok(150);
    ASSERT_TRUE(w.hero->dead);
    w.run(3);
    EXPECT_NE(w.hero->baseState, Base::PhysX);
    EXPECT_FALSE(w.hero->dontDie) << "used up";
    // Asks for the ragdoll directly, without a second hit. The flag is spent, so this start is
    // carried out.
    w.hero->startRagdoll = true;
    w.run(2);
    EXPECT_EQ(w.hero->baseState, Base::PhysX) << "the next start goes through";
}

TEST(HeroRagdoll, AFallOfMoreThanFourClipCyclesHurtsFivePerCycle) {
    struct Case {
        float cycles;
        int health_after;
    };
    // The damage is five per cycle for the whole fall once it passes four: 4.2 * 5 = 21 leaves 79
    // and 6.0 * 5 = 30 leaves 70. Exactly 4.0 is not yet over the limit and costs nothing.
    for (const Case c : {Case{4.2f, 79}, Case{4.0f, 100}, Case{0.6f, 100}, Case{6.0f, 70}}) {
        HeroWorld w;
        w.run(5);
        // Written straight into the field, with StartRagdoll() called before another frame runs,
        // so the animation has no chance to change the value.
        working<float>(*w.hero, "nTime") = c.cycles;
        w.hero->StartRagdoll();
        EXPECT_EQ(w.hero->zivoty, c.health_after) << c.cycles;
        // Reset after use, so the same fall cannot be charged again at the next start.
        EXPECT_EQ(working<float>(*w.hero, "nTime"), 0.0f);
        EXPECT_EQ(w.hero->baseState, Base::PhysX);
    }
}

} // namespace
} // namespace game
