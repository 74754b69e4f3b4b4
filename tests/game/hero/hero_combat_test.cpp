// The hero's weapons: drawing and holstering the loadout's pieces, the combat handler, the
// blows with their hit rays and combo endings, the bow cycle with its camera animator and
// ammunition, shurikens, the crosshair and the blood of a hit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"
#include "game/armoury/create_weapon.h"
#include "game/hero/hero_anim_ids.h"
#include "game/shared/pref_keys.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
using nt::NameId;
namespace param = hero_anim::param;
namespace state = hero_anim::state;
namespace tag = hero_anim::tag;

// The shop-and-save values a test starts from. Tests fill it with designated initializers such as
// {.dmg = 25, .diff = 1}, which C++ accepts only in declaration order, so a reordered or inserted
// field has to respect the lists used below. Fields left out keep these defaults: no ammunition,
// and the first "mec" as the weapon.
struct Stock {
    int dmg = 20, diff = 1, arrows = 0, arrowsRed = 0, shurikens = 0;
    const char* zbran = "mec";
    int indexZbrane = 0;
};

// A hero at the origin facing +z, a training dummy `dummy_at` ahead of him.
HeroWorldOptions combat_options(Stock stock = {}, float dummy_at = 1.3f) {
    HeroWorldOptions o;
    o.with_render = true;
    // A distance of zero or less leaves the dummy out. Such a test must not call dummy() or
    // watch(), which dereference it, unless it adds an object named "Dummy" of its own, as the
    // slope test does.
    if (dummy_at > 0)
        o.extra_objects.push_back({{"name", "Dummy"}, {"template", "TrainingDummy"}, {"position", {0, 0, dummy_at}},
                                   {"rotation", {0, 180, 0}}});
    // The stock is captured by copy because the lambda is stored in the options and runs after
    // this function has returned; a reference to the parameter would dangle by then.
    o.before_start = [stock](HeroWorld& w) {
        auto& s = w.world.store();
        s.set_int(keys::dmg, stock.dmg);
        s.set_int(keys::diff, stock.diff);
        s.set_int(keys::arrows, stock.arrows);
        s.set_int(keys::arrowsRed, stock.arrowsRed);
        s.set_int(keys::shurikens, stock.shurikens);
        s.set_text(keys::zbran, stock.zbran);
        s.set_int(keys::indexZbrane, stock.indexZbrane);
    };
    return o;
}

// Presses a control for one frame and then removes the script, so the following frames run without
// scripted input. The checks after a tap therefore see the state one frame after the press.
void tap(HeroWorld& w, const char* control) {
    w.script = [control](nt::InputState& in, long long) { in.tap_button(control, nt::InputSource::Replay); };
    w.run(1);
    w.script = nullptr;
}

// Holds a button for `frames` frames, then lets it go (one more frame).
void hold(HeroWorld& w, const char* control, int frames) {
    w.script = [control](nt::InputState& in, long long) { in.set_button(control, true, nt::InputSource::Replay); };
    w.run(frames);
    // The release is scripted as a frame of its own, because some actions hang on the button going
    // up: the bow shoots then. Holding for 20 frames thus costs 21.
    w.script = [control](nt::InputState& in, long long) { in.set_button(control, false, nt::InputSource::Replay); };
    w.run(1);
    w.script = nullptr;
}

// These shortcuts dereference what they look up without a check, so the object and its component
// must exist in the world that the options built.
TrainingDummy& dummy(HeroWorld& w) { return *w.find("Dummy")->get<TrainingDummy>(); }
Create_Weapon& loadout(HeroWorld& w) { return *w.hero->object().get<Create_Weapon>(); }
nt::Animator& camera_animator(HeroWorld& w) { return *w.find("Main Camera")->get<nt::Animator>(); }

// Brings a weapon out and waits until the hero can draw or holster again. Frames run at 60 a
// second, so the wait is one second. A failed ASSERT here returns from this helper alone; the
// calling test goes on.
void draw(HeroWorld& w, const char* button) {
    tap(w, button);
    w.run(60); // the draw and its pause
    ASSERT_EQ(w.hero->baseState, HeroCtrl::BaseState::Combat);
    ASSERT_TRUE(w.hero->canDrawHolster);
}

TEST(HeroCombat, TheSwordChangesHandsWhenTheDrawReachesItAndGoesBackOnHolster) {
    HeroWorld w(combat_options());
    w.run(5);
    Create_Weapon& l = loadout(w);
    ASSERT_TRUE(l.prefabWeapon && l.prefabHolsterWeapon);
    EXPECT_FALSE(l.prefabWeapon->active_self());
    EXPECT_TRUE(l.prefabHolsterWeapon->active_self());

    tap(w, "Weapon");
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Combat);
    EXPECT_TRUE(w.animator->get_bool(param::Sword));
    EXPECT_FALSE(w.hero->canDrawHolster);
    w.run(14); // a quarter of a second: the hand is still on its way to the hip
    EXPECT_FALSE(l.prefabWeapon->active_self());
    w.run(6);
    EXPECT_TRUE(l.prefabWeapon->active_self());
    EXPECT_FALSE(l.prefabHolsterWeapon->active_self());
    EXPECT_FALSE(w.hero->canDrawHolster) << "half a second's pause after the swap";
    w.run(32);
    EXPECT_TRUE(w.hero->canDrawHolster);
    EXPECT_TRUE(w.animator->current_state().is_name(state::WalkTreeSwordW));

    // On the way back the hero's states change in the frame of the press, while the models swap
    // later, when the hand arrives. Code that reads weaponState may therefore see Unarmed with the
    // sword still in the hand.
    tap(w, "Weapon");
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Base);
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Unarmed);
    EXPECT_TRUE(l.prefabWeapon->active_self());
    w.run(20);
    EXPECT_FALSE(l.prefabWeapon->active_self());
    EXPECT_TRUE(l.prefabHolsterWeapon->active_self());
}

TEST(HeroCombat, TheBowButtonSwapsTheDrawnSwordForTheBowWithItsAimCamera) {
    HeroWorld w(combat_options({.arrows = 4}));
    w.run(5);
    draw(w, "Weapon");
    Create_Weapon& l = loadout(w);
    // One press does two things in sequence: it puts the sword away, then draws the bow without a
    // second press. The hero passes through Unarmed in between and is back in Combat within the 60
    // frames.
    tap(w, "WeaponLuk");
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Unarmed) << "the sword goes at once";
    w.run(60);
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Bow);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Combat);
    w.run(20);
    EXPECT_TRUE(l.prefabBow->active_self());
    EXPECT_FALSE(l.prefabHolsterBow->active_self());
    EXPECT_FALSE(l.prefabWeapon->active_self());
    EXPECT_TRUE(w.find("CrosHair")->get<nt::Picture>()->enabled());
    EXPECT_TRUE(camera_animator(w).get_bool(param::CameraBool));
    EXPECT_FALSE(camera_animator(w).get_bool(param::CameraBoolBack));

    // Without this wait the second press would risk falling into the pause during which
    // canDrawHolster is false.
    w.run(20); // the draw's pause
    tap(w, "WeaponLuk");
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Base);
    EXPECT_FALSE(w.find("CrosHair")->get<nt::Picture>()->enabled());
    EXPECT_TRUE(camera_animator(w).get_bool(param::CameraBoolBack));
    // With the frame of the tap this makes 41 frames, about 0.68 s, just past the 36 frames that
    // 0.6 s take.
    w.run(40);
    EXPECT_FALSE(l.prefabBow->active_self()) << "holstered 0.6 s into the holster";
}

// With dmg 25 the slash takes 50 on diff 0 (doubled), 25 on diff 1 (as it is) and 12 on diff 2:
// half would be 12.5, and the fraction is dropped. The punch takes 10 on all three, so it depends
// on neither dmg nor diff.
TEST(HeroCombat, DifficultyScalesTheSlashButNotTheFists) {
    struct Case {
        int diff;
        float slash;
    };
    for (const Case c : {Case{0, 50}, Case{1, 25}, Case{2, 12}}) {
        HeroWorld w(combat_options({.dmg = 25, .diff = c.diff}));
        w.run(5);
        // The punch has to come before the draw, since the same button slashes once the sword is
        // out.
        tap(w, "Attack"); // a punch with bare hands
        w.run(50);
        EXPECT_FLOAT_EQ(dummy(w).zivoty, 300 - 10) << "diff " << c.diff;
        draw(w, "Weapon");
        // Health is read again here so that the slash is measured alone, without the 10 the punch
        // already took.
        const float before = dummy(w).zivoty;
        tap(w, "Attack");
        w.run(60);
        EXPECT_FLOAT_EQ(before - dummy(w).zivoty, c.slash) << "diff " << c.diff;
        EXPECT_EQ(dummy(w).hits_taken(), 2);
    }
}

// Frame by frame: the states an attack plays and the dummy's hits, each with the state and
// the normalized time it landed at.
struct Blows {
    // A state is added when it differs from the last one in the list, so a state that plays for
    // many frames stands here once, and one that is entered again later stands here twice.
    std::vector<NameId> states;
    std::vector<std::pair<NameId, float>> hits;
};

// Runs the game for `frames` frames with the button down in the first `held` of them and
// explicitly up in the rest, so `held` must be smaller than `frames` for the release to be seen.
// State and hits are read after the frame has run, which means a hit's time is that at the end of
// its frame.
Blows watch(HeroWorld& w, const char* button, int held, int frames) {
    Blows b;
    // Starting from the present count keeps blows from before the call out of the result.
    int last_hits = dummy(w).hits_taken();
    for (int f = 0; f < frames; ++f) {
        const bool down = f < held;
        w.script = [button, down](nt::InputState& in, long long) { in.set_button(button, down, nt::InputSource::Replay); };
        w.run(1);
        const nt::AnimStateInfo s = w.hero->state_info();
        if (s.valid() && (b.states.empty() || b.states.back() != s.path)) b.states.push_back(s.path);
        // The count is compared once a frame, so two hits in the same frame would give one entry;
        // tests that need the exact number also have hits_taken().
        if (dummy(w).hits_taken() != last_hits) {
            last_hits = dummy(w).hits_taken();
            b.hits.emplace_back(s.path, s.normalized_time);
        }
    }
    w.script = nullptr;
    return b;
}

bool saw(const Blows& b, NameId state) { return std::find(b.states.begin(), b.states.end(), state) != b.states.end(); }

TEST(HeroCombat, HitRaysAreCastOncePerAttackStatePastHalfItsClip) {
    HeroWorld w(combat_options({.dmg = 10}));
    w.run(5);
    draw(w, "Weapon");
    const Blows b = watch(w, "Attack", 60, 120); // let go in the third slash
    // This must be an ASSERT: the loop below indexes three entries and would read past the end of
    // a shorter list.
    ASSERT_EQ(b.hits.size(), 3u);
    const NameId chain[] = {state::slash1, state::slash2, state::slash2_5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.hits[static_cast<std::size_t>(i)].first, chain[i]);
        EXPECT_GT(b.hits[static_cast<std::size_t>(i)].second, 0.5f);
    }
    // On the default diff of 1 the damage is unscaled, so three slashes of 10 leave 270 of 300. A
    // ray cast twice within one state would show here as well as in the count.
    EXPECT_FLOAT_EQ(dummy(w).zivoty, 300 - 3 * 10);
}

// The length of the press picks how far a chain goes: 4 frames give a single blow, 60 frames three
// slashes, 36 frames two punches. With the sword drawn the kick button plays slashes too, but
// starts from slash3. The 190 watched frames leave time for the last move to finish after the
// release.
TEST(HeroCombat, LettingGoEarlyEndsTheChainAfterTheMoveThatPlays) {
    struct Case {
        const char* name;
        const char* button;
        bool sword;
        int held;
        std::vector<NameId> played, not_played;
    };
    const Case cases[] = {
        {"tapped slash", "Attack", true, 4, {state::slash1}, {state::slash2}},
        {"held slashes", "Attack", true, 60, {state::slash1, state::slash2, state::slash2_5}, {state::slash3}},
        {"kick button, right chain", "Kick", true, 60, {state::slash3, state::slash4, state::slash5}, {state::slash1}},
        {"tapped kick", "Kick", false, 4, {state::Kick1}, {state::Kick2}},
        {"tapped punch", "Attack", false, 4, {state::Punch1}, {state::Punch2}},
        {"held punches", "Attack", false, 36, {state::Punch1, state::Punch2}, {}},
    };
    for (const Case& c : cases) {
        HeroWorld w(combat_options({.dmg = 1}));
        w.run(5);
        if (c.sword) draw(w, "Weapon");
        const Blows b = watch(w, c.button, c.held, 190);
        for (NameId s : c.played) EXPECT_TRUE(saw(b, s)) << c.name;
        for (NameId s : c.not_played) EXPECT_FALSE(saw(b, s)) << c.name;
        // One hit for each state expected to play. This also bounds the held punches, whose list
        // of unwanted states is empty: a third blow that landed would make the sizes differ.
        EXPECT_EQ(b.hits.size(), c.played.size()) << c.name;
        // Both attack flags must be down again once the chain is over; one left up would mean the
        // animator is still being asked for another blow.
        EXPECT_FALSE(w.animator->get_bool(param::Attack1)) << c.name;
        EXPECT_FALSE(w.animator->get_bool(param::Attack2)) << c.name;
    }
}

TEST(HeroCombat, EachWeaponReachesAsFarAsItsBlade) {
    struct Case {
        const char* zbran;
        int index;
        const char* name;
        bool reaches;
    };
    // The dummy's near side 1.55 ahead: beyond the short blades' first ray, within the long ones'.
    for (const Case c : {Case{"mec", 3, "Training Wakizashi", false}, Case{"mec", 46, "Heirloom Katana", true},
                         Case{"sekera", 0, "Woodsman Hatchet", false}, Case{"kladivo", 39, "Dragon Kanabo", true}}) {
        // The dummy's centre goes to 1.89 because its near side lies 0.34 closer, at 1.55.
        HeroWorld w(combat_options({.zbran = c.zbran, .indexZbrane = c.index}, 1.89f));
        w.run(5);
        draw(w, "Weapon");
        // An index means a weapon only through the loadout's tables. Checking the name first makes
        // a reordered table fail here, instead of as a puzzling change of reach below.
        ASSERT_EQ(loadout(w).prefabWeapon->name(), c.name);
        EXPECT_TRUE(loadout(w).prefabWeapon->active_in_hierarchy()) << c.name << " in hand";
        watch(w, "Attack", 4, 60);
        EXPECT_EQ(dummy(w).hits_taken(), c.reaches ? 1 : 0) << c.name;
    }
}

// On a 30 degree slope the dummy stands 1.3 ahead, 0.75 above (uphill) or below (downhill)
// the hero's feet: the slash must find it there, but never through a wall, behind the hero or
// past the blade's reach.
TEST(HeroCombat, TheSlashReachesAnEnemyUpOrDownASlopeButNotThroughAWall) {
    struct Case {
        const char* name;
        float slope;    // degrees the ground rises along +z (the hero's forward)
        float dummy_z;  // where the dummy stands along the slope
        bool wall;      // a wall between the two
        bool hit;
    };
    // Height gained for each unit along z: tan 30° is about 0.577, so 1.3 ahead is 0.75 up or
    // down.
    const float rise = std::tan(glm::radians(30.0f));
    const Case cases[] = {
        {"uphill", 30, 1.3f, false, true},
        {"downhill", -30, 1.3f, false, true},
        {"uphill behind a wall", 30, 1.3f, true, false},
        {"downhill, behind the hero", -30, -1.3f, false, false},
        {"uphill, beyond the blade", 30, 2.9f, false, false},
    };
    for (const Case& c : cases) {
        HeroWorldOptions o = combat_options({.dmg = 10}, 0);
        const float k = c.slope > 0 ? rise : -rise;
        // Half the slab's thickness, 0.2, is measured square to its tilted face. Straight up from
        // the centre the face is farther away: 0.2 / cos 30° is about 0.231.
        const float top = 0.2f / std::cos(glm::radians(30.0f)); // the slab's top face above its centre
        // The rotation is the negated slope, so that a positive slope lifts the +z side; k carries
        // the matching sign for the heights of the dummy and the wall.
        o.extra_objects.push_back({{"name", "Slope"},
                                   {"position", {0, 1.5f, 0}},
                                   {"rotation", {-c.slope, 0, 0}},
                                   {"scale", {8, 0.4f, 14}},
                                   {"components", nlohmann::json::array({{{"type", "CollisionBox"}}})}});
        // He starts 0.05 above the face and settles onto it, instead of starting inside the slab.
        o.hero_position = nt::Vec3(0, 1.5f + top + 0.05f, 0);
        o.extra_objects.push_back({{"name", "Dummy"}, {"template", "TrainingDummy"},
                                   {"position", {0, 1.5f + top + k * c.dummy_z, c.dummy_z}},
                                   {"rotation", {0, 180, 0}}});
        // The wall stands at z = 0.7, between the hero at 0 and the dummy at 1.3. Adding 1.2, half
        // its height, to the slope's height there puts its foot on the slope.
        if (c.wall)
            o.extra_objects.push_back(testing::ground_box("Wall", {0, 1.5f + top + k * 0.7f + 1.2f, 0.7f}, {4, 2.4f, 0.1f}));
        HeroWorld w(o);
        w.run(5);
        draw(w, "Weapon");
        w.run(60); // standing still, the slope's grip holds him
        // The positions are measured again before the blow. If either had slid down the slope, a
        // miss would say nothing about the reach, so more than 0.15 of drift ends the test.
        const float dz = w.find("Dummy")->transform().position().z - w.position().z;
        const float dy = w.find("Dummy")->transform().position().y - w.position().y;
        ASSERT_NEAR(dz, c.dummy_z, 0.15f) << c.name;
        // Absolute values cover the dummy behind the hero: on the downhill slope at z = -1.3 it
        // stands 0.75 above him, not below.
        ASSERT_NEAR(std::abs(dy), rise * std::abs(c.dummy_z), 0.15f) << c.name;
        watch(w, "Attack", 4, 60);
        EXPECT_EQ(dummy(w).hits_taken(), c.hit ? 1 : 0) << c.name;
    }
}

TEST(HeroCombat, KicksKnockAndHitHarderThanPunches) {
    HeroWorld w(combat_options({}, 1.6f));
    w.run(5);
    const Blows b = watch(w, "Kick", 50, 130);
    ASSERT_EQ(b.hits.size(), 2u) << "Kick1 and Kick2";
    // The first kick takes 30 and the second 50, leaving 220. The stock's dmg of 20 plays no part,
    // and a punch takes 10.
    EXPECT_FLOAT_EQ(dummy(w).zivoty, 300 - 30 - 50);
    EXPECT_NEAR(w.hero->attack_range(), 3.6f, 1e-4f);
}

// Kind 1 is a red arrow and kind 0 a normal one. The label is red while red arrows remain: from a
// stock of one, the first shot uses it up and the label turns yellow; from two, one is left and it
// stays red.
TEST(HeroCombat, RedArrowsGoFirstAndTheLabelSaysWhetherAnyAreLeft) {
    struct Case {
        int normal, red;
        std::vector<int> kinds;  // arrow kinds of the shots in order
        nt::Color after_first;   // label colour after the first shot
    };
    const nt::Color yellow{1.0f, 0.92f, 0.016f, 1.0f}, red{1.0f, 0.0f, 0.4f, 1.0f};
    for (const Case& c : {Case{3, 1, {1, 0, 0, 0}, yellow}, Case{1, 2, {1, 1, 0}, red}}) {
        HeroWorld w(combat_options({.arrows = c.normal, .arrowsRed = c.red}, 0));
        w.run(5);
        nt::Label* label = w.find("ArrowCount")->get<nt::Label>();
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            // Calling the shot directly skips the draw and the aiming, so what is tested is the
            // choice of arrow and the bookkeeping.
            w.hero->sipp();
            EXPECT_EQ(w.hero->last_arrow_kind(), c.kinds[i]) << "shot " << i;
            if (i == 0) EXPECT_EQ(label->color, c.after_first);
            ASSERT_NE(w.hero->last_arrow(), nullptr);
        }
        EXPECT_EQ(label->color, yellow);
        EXPECT_EQ(label->text, "(0)");
        EXPECT_EQ(w.world.store().get_int(keys::arrows), 0);
        EXPECT_EQ(w.world.store().get_int(keys::arrowsRed), 0);
        EXPECT_TRUE(w.find("NejsouSipy")->active_self()) << "the last arrow shows the notice";
    }
}

TEST(HeroCombat, TheBowFreezesAtFullDrawShootsOnReleaseAndZoomsOutLater) {
    HeroWorld w(combat_options({.arrows = 5}, 0));
    w.run(5);
    draw(w, "WeaponLuk");
    w.run(20);
    w.script = [](nt::InputState& in, long long) { in.set_button("Attack", true, nt::InputSource::Replay); };
    // run_until gives back the number of frames it ran, so reaching the limit of 120 means full
    // draw never came. The script stays set afterwards, which keeps the button down through the
    // aiming checks.
    const int waited = w.run_until([&] { return w.hero->BowAttackBool; }, 120);
    ASSERT_LT(waited, 120) << "full draw";
    EXPECT_TRUE(w.animator->current_state().is_tag(tag::Shoot));
    EXPECT_FLOAT_EQ(w.animator->speed, 0) << "the pose holds";
    EXPECT_FLOAT_EQ(w.hero->mouseRotSpeed, 0.38f);
    EXPECT_FALSE(nt::control_visible(w.world, "Attack"));
    w.run(30);
    nt::Animator& cam = camera_animator(w);
    EXPECT_TRUE(cam.get_bool(param::Zoom));
    EXPECT_LT(cam.get_float(nt::hash_name("FieldOfView")), 60) << "the zoom narrows the view";
    EXPECT_EQ(w.hero->last_arrow(), nullptr);

    w.script = [](nt::InputState& in, long long) { in.set_button("Attack", false, nt::InputSource::Replay); };
    w.run(1);
    w.script = nullptr;
    nt::Object* arrow = w.hero->last_arrow();
    ASSERT_NE(arrow, nullptr) << "shot on release";
    EXPECT_EQ(w.hero->arrows_total(), 4);
    EXPECT_EQ(w.world.store().get_int(keys::arrows), 4);
    EXPECT_FALSE(w.hero->BowAttackBool);
    // The animator has to run again after the release: the end event that restores mouseRotSpeed
    // from 0.38 to 0.85 sits in the shot's clip, and a frozen clip would never reach it.
    EXPECT_GT(w.animator->speed, 0);
    EXPECT_TRUE(nt::control_visible(w.world, "Attack"));
    // The arrow is launched with the aim points and its shooter.
    move* flight = nullptr;
    // The flight component may sit on a part below the spawned arrow, so the children are searched
    // first and the arrow itself is the fallback.
    for (nt::Object* o : w.world.objects())
        if (o->alive() && o->get<move>() && o->transform().is_child_of(arrow->transform())) flight = o->get<move>();
    if (!flight) flight = arrow->get<move>();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->shooter.get(), &w.hero->object());
    EXPECT_EQ(flight->VznikSipCamera.get(), w.find("SipKamera"));
    // The bow hand's position is kept from the moment of release, because the hero may move during
    // the flight.
    const nt::Vec3 hand = w.find("ArrowSpawn")->transform().position();
    w.run(40);
    EXPECT_GT(glm::length(flight->transform().position() - hand), 3.0f) << "it leaves the bow";
    EXPECT_FLOAT_EQ(w.hero->mouseRotSpeed, 0.85f) << "the shot's end event";
    EXPECT_TRUE(cam.get_bool(param::Zoom));
    // Together with the 40 frames above this makes 90 after the release, which is 1.5 s. The zoom
    // was still on at 40.
    w.run(50);
    EXPECT_FALSE(cam.get_bool(param::Zoom)) << "1.5 s after the shot";
    EXPECT_TRUE(w.animator->current_state().is_name(state::WalkTreeBowW));
}

TEST(HeroCombat, ReleasingTheBowWithoutArrowsShootsNothing) {
    HeroWorld w(combat_options({}, 0));
    w.run(5);
    tap(w, "WeaponLuk");
    EXPECT_TRUE(w.find("NejsouSipy")->active_self()) << "drawn with no arrows";
    w.run(60);
    // The attack is held and released as for a real shot, so both the full-draw freeze and the
    // release get their chance to go wrong.
    hold(w, "Attack", 20);
    EXPECT_TRUE(w.animator->get_bool(param::NejsouSipy));
    w.run(60);
    EXPECT_EQ(w.hero->last_arrow(), nullptr);
    EXPECT_FALSE(w.hero->BowAttackBool);
    EXPECT_EQ(w.hero->arrows_total(), 0);
    EXPECT_FLOAT_EQ(w.animator->speed, 1.2f) << "never frozen";
}

TEST(HeroCombat, AShurikenLeavesPastFourTenthsOfTheThrowAndNeverWhileClimbing) {
    HeroWorld w(combat_options({.shurikens = 2}, 0));
    w.run(5);
    auto thrown = [&] {
        int n = 0;
        for (nt::Object* o : w.world.objects())
            if (o->alive() && o->has_tag(nt::hash_name("shurikenHozenej"))) ++n;
        return n;
    };
    tap(w, "weaponShuriken");
    bool saw_early_throw_state = false;
    // The state is read before each frame runs and the loop ends with the first shuriken, so the
    // check after it sees the very frame in which the throw let go.
    for (int f = 0; f < 60 && thrown() == 0; ++f) {
        const nt::AnimStateInfo s = w.animator->current_state();
        if (s.is_name(state::Throw) && s.normalized_time < 0.4f) saw_early_throw_state = true;
        EXPECT_FALSE(s.is_name(state::Throw) && s.normalized_time < 0.35f && thrown() > 0);
        w.run(1);
    }
    EXPECT_TRUE(saw_early_throw_state);
    ASSERT_EQ(thrown(), 1);
    EXPECT_GT(w.animator->current_state().normalized_time, 0.4f);
    EXPECT_EQ(w.hero->shurikens(), 1);
    EXPECT_EQ(w.world.store().get_int(keys::shurikens), 1);
    EXPECT_EQ(w.find("TextShuricken")->get<nt::Label>()->text, " (1)");
    EXPECT_FALSE(w.hero->doThrow);

    // The first throw gets a second to finish, so that the next one is refused because of the
    // climb and not because a throw still plays.
    w.run(60);
    // Setting the state by hand stands in for a real climb; no ledge is needed.
    w.hero->climbState = HeroCtrl::ClimbState::Climb;
    tap(w, "weaponShuriken");
    w.run(60);
    EXPECT_EQ(w.hero->shurikens(), 1) << "no throw while climbing";
}

TEST(HeroCombat, ShiftAndVToggleTheGaitOnlyWithAWeaponDrawn) {
    HeroWorld w(combat_options({}, 0));
    w.run(5);
    // The key is down for one frame and then up for 40, which gives the animator time to finish
    // blending before its state is read. The release script stays set until the next press or draw
    // replaces it.
    auto press = [&](nt::Key k) {
        w.script = [k](nt::InputState& in, long long) { in.set_key(k, true); };
        w.run(1);
        w.script = [k](nt::InputState& in, long long) { in.set_key(k, false); };
        w.run(40);
    };
    press(nt::Key::LeftShift);
    press(nt::Key::V);
    EXPECT_FALSE(w.animator->get_bool(param::Sprinting));
    EXPECT_FALSE(w.animator->get_bool(param::Sneaking));
    draw(w, "Weapon");
    press(nt::Key::LeftShift);
    EXPECT_TRUE(w.animator->get_bool(param::Sprinting));
    EXPECT_TRUE(w.animator->current_state().is_tag(tag::SprintTree));
    // Sneaking and sprinting exclude each other: V during a sprint sets one flag and clears the
    // other. The second V therefore leads to walking, not back to the sprint.
    press(nt::Key::V);
    EXPECT_TRUE(w.animator->get_bool(param::Sneaking));
    EXPECT_FALSE(w.animator->get_bool(param::Sprinting));
    press(nt::Key::V);
    EXPECT_FALSE(w.animator->get_bool(param::Sneaking));
    EXPECT_TRUE(w.animator->current_state().is_name(state::WalkTreeSwordW)) << "back to the sword's tree";
}

TEST(HeroCombat, TheCrosshairShowsWithTheBowWhileTheGameRuns) {
    HeroWorld w(combat_options({.arrows = 1}, 0));
    w.run(5);
    nt::Picture& cross = *w.find("CrosHair")->get<nt::Picture>();
    EXPECT_FALSE(cross.enabled());
    draw(w, "WeaponLuk");
    EXPECT_TRUE(cross.enabled());
    // A time scale of zero pauses the game while frames still run, so the crosshair can follow
    // within one frame, both when hiding and when coming back.
    w.world.clock().time_scale = 0;
    w.run(1);
    EXPECT_FALSE(cross.enabled());
    w.world.clock().time_scale = 1;
    w.run(1);
    EXPECT_TRUE(cross.enabled());
}

TEST(HeroCombat, AHitPlaysTheBloodUnderBloodDead) {
    HeroWorld w(combat_options({}, 0));
    w.run(5);
    ASSERT_NE(w.hero->BloodDead.get(), nullptr);
    nt::Object& blood = *w.hero->BloodDead.get();
    EXPECT_FALSE(blood.active_self());
    // No frame runs between the blow and the checks, so the blood must be switched on and its
    // particles emitted within this call.
    w.hero->utok(10);
    EXPECT_TRUE(blood.active_self());
    int live = 0;
    for (nt::ParticleEmitter* e : blood.get_all_in_children<nt::ParticleEmitter>()) live += e->live_count();
    EXPECT_GT(live, 10);
    EXPECT_EQ(w.hero->zivoty, 90);
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST(CombatEffects, EffectTemplatesPlayOnceAndRemoveThemselves) {
    struct Case {
        const char* name;
        float still_there; // seconds: the slowest part (the explosion's smoke) is still playing
    };
    testing::HeroWorld w(combat_options({}, 0));
    w.run(2);
    // One world serves all the effects in turn, looked up by name, so a leftover of one does not
    // disturb the count of the next.
    for (const Case c : {Case{"Sparks", 0.12f}, Case{"Dust", 0.7f}, Case{"Splash", 0.45f}, Case{"Explosion", 1.3f},
                         Case{"BloodSplat", 0.3f}}) {
        nt::Object* fx = w.world.spawn(c.name, nt::Vec3(0, 1, 3), nt::Quat(1, 0, 0, 0));
        ASSERT_NE(fx, nullptr) << c.name;
        w.run(1);
        int live = 0;
        for (nt::ParticleEmitter* e : fx->get_all_in_children<nt::ParticleEmitter>()) live += e->live_count();
        EXPECT_GT(live, 10) << c.name << " bursts when it appears";
        // Seconds become whole frames by cutting off the rest: 0.12 s is 7.2 and runs 7. From here
        // on the effect is found by name, since `fx` would dangle once the effect has removed
        // itself.
        w.run(static_cast<int>(c.still_there * 60));
        ASSERT_NE(w.find(c.name), nullptr) << c.name << " plays out its slowest part";
        w.run(60 * 3);
        EXPECT_EQ(w.find(c.name), nullptr) << c.name << " is gone once its particles died";
    }
}

} // namespace
} // namespace game
