// The training ground as shipped: every lesson component finds what it points at, and the
// last lesson opens the way out, draws the hero's bow and leads back to the menu.
#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/input/input_components.h"
#include "engine/input/input_system.h"
#include "engine/nav/navigation_mesh.h"
#include "engine/nav/navigation_system.h"
#include "engine/npc/npc.h"
#include "engine/npc/character_state_machine.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/ui_system.h"
#include "game/hero/hero_ctrl.h"
#include "game/progress/guiskript.h"
#include "game/register_game.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"
#include "game/tutorial/training_exit.h"
#include "game/tutorial/tutorial.h"
#include "game/tutorial/tutorial_pro_nooby.h"
#include "game/tutorial/tutorial_shoot.h"
#include "game/tutorial/tutorialmumie.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Ground hands this to its Session as the registration callback. It covers the engine's component
// families and the game's own, since the shipped scene mixes both; a new family used by the scene
// has to be added here too.
void register_all(nt::ComponentRegistry& r) {
    nt::register_physics_components(r);
    nt::register_anim_components(r);
    nt::register_ui_components(r);
    nt::register_input_components(r);
    nt::register_audio_components(r);
    nt::register_render_components(r);
    nt::register_nav_components(r);
    nt::register_npc_components(r);
    register_game_components(r);
}

// Boots a session, loads the shipped scene and lets it run briefly before a test looks at it. The
// member order matters: w refers to the world inside session, and members are initialised in
// declaration order, so session must stay first.
struct Ground {
    nt::Session session{nt::testkit::quiet_config(), register_all};
    nt::World& w = session.world();
    nt::SceneManager* scenes = nullptr;
    // With noob_done the guided tutorial counts as finished before the scene loads, so it cannot
    // interfere with a test about the last lesson. Pass false to see it as a new player would.
    explicit Ground(bool noob_done = true) {
        w.add_subsystem<nt::InputSystem>(w);
        w.add_subsystem<nt::UiSystem>(w);
        w.add_subsystem<nt::PhysicsSystem>(w);
        w.add_subsystem<nt::NavigationSystem>(w);
        w.add_subsystem<nt::AnimSystem>(nullptr);
        install_game_content(w);
        seed_first_run_values(w);
        // Written after the seeding, so that no first-run value can replace it, and before the
        // load, so that the scene starts with it in place.
        if (noob_done) w.store().set_int(keys::TutorialNoob, 1);
        scenes = &w.add_subsystem<nt::SceneManager>(w, session.content());
        // An EXPECT, because gtest's fatal assertions return from the function and cannot be used
        // in a constructor. After a failed load the test goes on and stops at its own ASSERT on
        // the first object it looks up.
        EXPECT_TRUE(scenes->load_now("0_Combat tutorial"));
        wait(0.1f);
    }
    // Turns seconds into whole frames at 60 per second, rounded to the nearest: 0.1 gives 6 frames
    // and 3.1 gives 186.
    void wait(float seconds) { nt::testkit::run_frames(w, static_cast<int>(seconds * 60 + 0.5f)); }
    // Null means that either the object or the component was not found, so callers assert on the
    // result before using it.
    template <class T>
    T* find(const std::string& name) {
        nt::Object* o = w.find_by_name(name);
        return o ? o->get<T>() : nullptr;
    }
};

TEST(TutorialGround, EveryLessonFindsWhatItPointsAt) {
    Ground g(false);
    auto* guided = g.find<TutorialProNooby>("Tutorial");
    ASSERT_NE(guided, nullptr);
    for (const nt::ObjRef* r : {&guided->ruka, &guided->Cam, &guided->PulseMiddle, &guided->NextButton,
                                &guided->SkipButton, &guided->SkipButtonWindow, &guided->startPosition,
                                &guided->FingerClicked_pause, &guided->FingerClicked_options, &guided->FingerClickedAttack,
                                &guided->FingerClickedBow, &guided->FingerClickedClimbUp, &guided->FingerClickedShuriken,
                                &guided->FingerClickedSword, &guided->FingerMoveLeft, &guided->FingerMoveUp,
                                &guided->FingerSliderHor, &guided->FingerSliderVertical})
        EXPECT_TRUE(*r);
    EXPECT_TRUE(guided->GUISkript && guided->tutText && guided->touchpad);
    // The size is asserted because the next line indexes both entries.
    ASSERT_EQ(guided->GUI.size(), 2u);
    EXPECT_TRUE(guided->GUI[0] && guided->GUI[1]);
    // the HUD's reference holder has the highlights the tips point at
    nt::Object* gui = g.w.find_with_tag("gui");
    ASSERT_NE(gui, nullptr);
    auto* vm = gui->get<VariableManager>();
    ASSERT_NE(vm, nullptr);
    EXPECT_TRUE(vm->Tips && vm->ClimbGui && vm->ClimbButt && vm->Pulse_Up && vm->Pulse_Down && vm->Pulse_Left &&
                vm->Pulse_Right);
    // Counts the active tutorial objects whose name has a tip text, leaving out "Enemy". Just
    // those must have a Button; the label is required of the others as well.
    int zones = 0;
    for (tutorial* t : g.w.find_all_components<tutorial>(true)) {
        if (!t->object().active_in_hierarchy()) continue;  // the options' switch starts when they open
        EXPECT_TRUE(t->TypLabel) << t->object().path();
        if (!tutorial::tip_text(t->object().name()).empty() && t->object().name() != "Enemy") {
            EXPECT_TRUE(t->Button) << t->object().path();
            ++zones;
        }
    }
    // Without this lower bound the loop would also pass on a scene where it found nothing to
    // check.
    EXPECT_GE(zones, 5);
    auto* range = g.find<tutorialShoot>("ShootLesson");
    ASSERT_NE(range, nullptr);
    ASSERT_EQ(range->hlida.size(), 6u);
    for (const nt::ObjRef& t : range->hlida) EXPECT_TRUE(t);
    // These sizes agree with the lists that the Range fixture in tutorial_lessons_test.cpp builds.
    // Tips, for example, is the panel, four pages and a fifth page outside it, which makes 6.
    // Change both places together.
    EXPECT_EQ(range->Akce.size(), 3u);
    EXPECT_EQ(range->Akce2.size(), 5u);
    EXPECT_EQ(range->Akce3.size(), 3u);
    EXPECT_EQ(range->Tips.size(), 6u);
    // The next test finds the same object by the same lookup once the gate shows, so null here
    // stands for a hidden gate and not for a misspelt name.
    auto* exit = g.find<TrainingExit>("ExitGate");
    EXPECT_EQ(exit, nullptr) << "the way out is closed at first";
}

TEST(TutorialGround, TheStrawWarriorFallsTheWayOpensAndTheHeroDrawsTheBow) {
    Ground g;
    auto* warrior = g.find<tutorialmumie>("StrawWarrior");
    ASSERT_NE(warrior, nullptr);
    auto* fsm = warrior->object().get<nt::CharacterStateMachine>();
    ASSERT_NE(fsm, nullptr);
    nt::Object* hero = g.w.find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    HeroCtrl* ninja = hero->get<HeroCtrl>();
    ASSERT_NE(ninja, nullptr);
    // If he held the bow from the start, the last weapon check would prove nothing.
    EXPECT_NE(ninja->weaponState, HeroCtrl::WeaponState::Bow);
    // Looked up while it still shows; the pointer is kept for the check made after it has been
    // hidden.
    nt::Object* barrier = g.w.find_by_name("ExitBarrier");
    ASSERT_NE(barrier, nullptr);
    // a shuriken wakes him (and takes its share of his health): he walks his yard
    nt::Object* shuriken = g.w.spawn("Shuriken", warrior->object().transform().position() + nt::Vec3(0, 1.2f, -1.5f),
                                     nt::Quat(1, 0, 0, 0));
    ASSERT_NE(shuriken, nullptr);
    // The blade may sit on a child of the spawned object, so the whole tree is searched for a
    // collider whose own object has the tag. With several matches the last one wins.
    nt::Collider* blade = nullptr;
    for (nt::Collider* c : shuriken->get_all_in_children<nt::Collider>(true))
        if (c->object().has_tag("shurikenHozenej")) blade = c;
    // When nothing in the tree is tagged, the root gets the tag and the first collider found
    // serves as the blade.
    if (!blade) {
        shuriken->set_tag("shurikenHozenej");
        blade = shuriken->get_in_children<nt::Collider>(true);
    }
    ASSERT_NE(blade, nullptr);
    // The handler is called directly, so the result does not hang on the flight or on an overlap
    // found by the physics.
    warrior->on_trigger_enter(*blade);
    EXPECT_TRUE(warrior->first_hit_taken()) << blade->object().path() << " " << blade->object().tag();
    // The change to Patrol comes between 0.4 and 0.6 seconds after the hit, as the warrior test in
    // tutorial_lessons_test.cpp pins down.
    g.wait(0.6f);
    EXPECT_EQ(fsm->current_state_name(), "Patrol");
    EXPECT_LT(fsm->health, fsm->max_health);
    EXPECT_FALSE(warrior->is_dead());
    const nt::Vec3 start = warrior->object().transform().position();
    g.wait(2);
    EXPECT_GT(glm::length(warrior->object().transform().position() - start), 0.5f) << "he walks";
    // brought down: three seconds later the gate shows and the hero takes up the bow
    warrior->Damage(fsm->health);
    // Checked right after the blow to show that the way does not open at once; 3.1 seconds then
    // run just past the delay.
    EXPECT_TRUE(barrier->active_self());
    g.wait(3.1f);
    EXPECT_FALSE(barrier->active_self());
    auto* exit = g.find<TrainingExit>("ExitGate");
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(g.w.find_by_name("LessonDone"));
    g.wait(2);
    EXPECT_EQ(ninja->weaponState, HeroCtrl::WeaponState::Bow);
    // the gate leads back to the menu
    nt::Collider* hero_body = hero->get_in_children<nt::Collider>();
    ASSERT_NE(hero_body, nullptr);
    exit->on_trigger_enter(*hero_body);
    // The scene is not expected to change inside the handler, so the load gets 60 frames before
    // the name is read.
    g.wait(1);
    EXPECT_EQ(g.w.scene_name(), "mainMenu");
}

} // namespace
} // namespace game
