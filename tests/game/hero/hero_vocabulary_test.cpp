// The controller format against the hero's vocabulary: content/controllers/test_hero_base.json
// with the hero's poses drives the chains, jumps, bow events and direct plays the hero code
// relies on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/hero/hero_poses.h"
#include "tests/testkit/testkit.h"

using namespace nt;
using namespace nt::literals;

namespace {

// Records the calls it gets by name in place of the full hero controller, which keeps these tests
// to the controller format alone. It does act on one of them: event 0 stops the animator, and
// nothing in this component starts it again.
class BowHero : public Component {
    NT_COMPONENT(BowHero)
public:
    std::vector<int> bow_events;
    int blood_off = 0;
    void BowAttackEvent(int volba) {
        bow_events.push_back(volba);
        if (volba == 0) object().get<Animator>()->speed = 0; // full draw: the pose freezes
    }
    void BloodOff() { ++blood_off; }
};
// The tests call neither method themselves. They are reached through these registered names, so a
// changed string would leave the counters empty.
NT_DESCRIBE(BowHero, Component) {
    b.method("BowAttackEvent", &BowHero::BowAttackEvent);
    b.method("BloodOff", &BowHero::BloodOff);
}

// The world owns the object and its components; the two raw pointers are valid only as long as it
// lives. Poses and the behaviour name are registered before the controller is set, so that both
// are known when it is loaded.
struct Hero {
    std::unique_ptr<World> world = std::make_unique<World>(testkit::quiet_config());
    Animator* a = nullptr;
    BowHero* hero = nullptr;
    Hero() {
        auto& anims = world->add_subsystem<AnimSystem>();
        game::add_hero_poses(anims.poses());
        anims.register_behaviour("ClimbLedgeCheckAnimationStatus", [] { return std::make_unique<StateBehaviour>(); });
        Object& o = world->create_object("_Ninja");
        o.add<HumanoidRig>();
        a = &o.add<Animator>();
        hero = &o.add<BowHero>();
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(a->set_controller(std::string_view("test_hero_base")));
        a->apply_root_motion = false;
    }
    // A fixed step of a sixtieth of a second makes frame counts readable as time: 90 frames are
    // 1.5 seconds.
    void frames(int n) { testkit::run_frames(*world, n, 1.0f / 60.0f); }
    // Steps until the state reads as `name` (full path), at most `limit` frames.
    bool reach(NameId name, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            // A state counts only once the blend into it is over. The test comes before the step,
            // so a state already reached costs no frame.
            if (a->current_state().is_name(name) && !a->in_transition()) return true;
            frames(1);
        }
        return false;
    }
};

} // namespace

TEST(HeroVocabulary, HeldAttackPlaysTheWholeChain) {
    Hero h;
    h.a->set_bool("Sword"_id, true);
    h.a->set_bool("Attack1"_id, true);
    // The order matters: each wait starts where the last one ended, with the button still held, so
    // a skipped step makes its wait run out.
    for (NameId s : {"SwordCombo_L.slash1"_id, "SwordCombo_L.slash2"_id, "SwordCombo_L.slash2.5"_id})
        EXPECT_TRUE(h.reach(s)) << "chain stopped before a step";
    EXPECT_TRUE(h.a->current_state().is_tag("Attack1"_id));
    h.a->set_bool("Attack1"_id, false); // the code clears it on slash2.5
    EXPECT_TRUE(h.reach("MoveTree"_id));
}

TEST(HeroVocabulary, JumpFallLand) {
    Hero h;
    h.a->set_bool("Jump"_id, true);
    ASSERT_TRUE(h.reach("Jump"_id));
    h.a->set_bool("Jump"_id, false); // cleared when a "Jump" state runs
    h.a->set_bool("Grounded"_id, false);
    ASSERT_TRUE(h.reach("Fall"_id));
    EXPECT_TRUE(h.a->current_state().is_tag("Fall"_id));
    // Two seconds in the air with nothing changed; the state must neither end by itself nor wrap
    // its time back to zero.
    h.frames(120);
    EXPECT_GT(h.a->current_state().normalized_time, 2.0f); // a long fall keeps counting cycles
    h.a->set_bool("Grounded"_id, true);
    ASSERT_TRUE(h.reach("Land"_id));
    EXPECT_TRUE(h.reach("MoveTree"_id));
}

TEST(HeroVocabulary, BowDrawFreezesAtFullDrawAndReleases) {
    Hero h;
    h.a->set_bool("Bow"_id, true);
    h.a->set_bool("Attack1"_id, true);
    ASSERT_TRUE(h.reach("BowDraw"_id));
    EXPECT_TRUE(h.a->current_state().is_tag("Shoot"_id));
    // 1.5 seconds are enough to reach the event at full draw, and the freeze keeps it from coming
    // twice.
    h.frames(90);
    ASSERT_EQ(h.hero->bow_events, std::vector<int>({0}));
    float t = h.a->current_state().normalized_time;
    h.frames(30);
    EXPECT_FLOAT_EQ(h.a->current_state().normalized_time, t); // speed 0 holds the draw
    // The test has to restart the animator itself; at speed 0 the release below could not play.
    h.a->speed = 1;
    h.a->set_bool("Attack1"_id, false);
    EXPECT_TRUE(h.reach("MoveTree"_id));
    // Still one event: letting go adds no second call.
    EXPECT_EQ(h.hero->bow_events.size(), 1u);
}

TEST(HeroVocabulary, GetHitTriggerAndStandUpPlayedByName) {
    Hero h;
    h.a->set_trigger("GetHit"_id);
    h.frames(60);
    EXPECT_EQ(h.hero->blood_off, 1);
    // The tag is read with no frame in between, so a direct play has to take effect at once,
    // unlike a trigger.
    EXPECT_TRUE(h.a->play("stand_up_back_static"_id));
    EXPECT_TRUE(h.a->current_state().is_tag("StandUp"_id));
    EXPECT_TRUE(h.reach("MoveTree"_id));
    // Trigger and bool are both set before the next frame, so the controller sees them together.
    h.a->set_trigger("CliffJump"_id);
    h.a->set_bool("Grounded"_id, false);
    EXPECT_TRUE(h.reach("CliffJump"_id));
}

TEST(HeroVocabulary, WalkTreeAndEvadeTags) {
    Hero h;
    h.a->set_bool("Walking"_id, true);
    // The walking state has its own path but shares the MoveTree tag, so code that asks by tag
    // treats walking and running alike.
    EXPECT_TRUE(h.reach("WalkTree.TreeW"_id));
    EXPECT_TRUE(h.a->current_state().is_tag("MoveTree"_id));
    h.a->set_bool("Walking"_id, false);
    EXPECT_TRUE(h.reach("MoveTree"_id));
    h.a->set_bool("Evade_F"_id, true);
    // A few frames and a tag check, not a wait for a named state: the tag has to be there early in
    // the evasion.
    h.frames(5);
    EXPECT_TRUE(h.a->current_state().is_tag("Evade"_id));
    h.a->set_bool("Evade_F"_id, false);
    EXPECT_TRUE(h.reach("MoveTree"_id));
}
