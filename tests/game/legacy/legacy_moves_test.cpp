// The legacy hero's moves in a classic scene, set up as the executable sets it up: the climb's
// timed phases and their cut-short by holding the climb input, the swim at the surface and the
// dive, and a ragdoll fall from a height with the stand-up. With NT_CLASSIC_SHOTS=DIR set they
// run windowed and save screenshots of the moves into DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/setup.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "engine/ui/label.h"
#include "game/legacy/classic_camera.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_physic.h"
#include "game/legacy/hero_swim.h"
#include "game/legacy/trail_fx.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

using CS = HeroClimb::ClimbState;
using MS = HeroAnim::MainState;

// Input written in the input phase of the next frame, as a device writes it.
class QueuedInput : public nt::Subsystem {
public:
    // A hold counts as down for any nonzero value, a tap ignores the value, and an axis passes it
    // on unchanged.
    struct Item { std::string control; int kind; float value; }; // kind 0 hold, 1 tap, 2 axis
    // Entries are applied in the order they were queued, so if one control is set twice between
    // two frames, the later value is written last.
    void poll_input(nt::World& w) override {
        for (const Item& i : items) {
            if (i.kind == 0) w.input().set_button(i.control, i.value != 0);
            else if (i.kind == 1) w.input().tap_button(i.control);
            else w.input().set_axis(i.control, i.value);
        }
        // Emptying the queue makes each entry act once. A tap left in it would be sent again on
        // the next poll, while a hold is queued a single time and relies on the input keeping the
        // button down until a release is queued.
        items.clear();
    }
    std::vector<Item> items;
};

// A classic scene with its enemies taken away, and the legacy hero.
class ClassicScene {
public:
    // The order matters: the world's config first, then the subsystems, then the scene, and after
    // some settling frames the hero's components are looked up once and kept as plain pointers for
    // the life of the session.
    explicit ClassicScene(const std::string& scene) {
        const char* shots = std::getenv("NT_CLASSIC_SHOTS");
        // An unset variable and an empty one both leave shots_ empty, which means headless and no
        // screenshots.
        if (shots && *shots) shots_ = shots;
        nt::WorldConfig config = nt::testkit::quiet_config();
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.headless = shots_.empty();
        session_ = std::make_unique<nt::Session>(config, nt::app::register_all_components);
        nt::app::Options options;
        // The options and the world config have to agree on headless, so both derive it from
        // shots_.
        options.headless = shots_.empty();
        options.window_width = 960;
        options.window_height = 540;
        std::string error;
        EXPECT_TRUE(nt::app::add_subsystems(world(), options, session_->registry(), error)) << error;
        // The world owns the input subsystem; input_ borrows it and stays valid as long as
        // session_ does.
        input_ = &world().add_subsystem<QueuedInput>();
        auto& scenes = world().add_subsystem<nt::SceneManager>(world(), session_->content());
        // "Enemies" is looked up on the very next line, so the scene's objects must exist by the
        // time this returns.
        EXPECT_TRUE(scenes.load_now(scene)) << scene;
        // Done before the first step, so the enemies get no stepped frame in which to disturb the
        // hero. A scene without such an object is accepted.
        if (nt::Object* e = find("Enemies")) world().destroy(*e);
        step(30);
        hero = world().find_with_tag("Player");
        EXPECT_TRUE(hero);
        anim = hero->get<HeroAnim>();
        climb = hero->get<HeroClimb>();
        swim = hero->get<HeroSwim>();
        physic = hero->get<HeroPhysic>();
    }

    nt::World& world() { return session_->world(); }
    void step(int frames = 1) { nt::testkit::run_frames(world(), frames); }
    // Names need not be unique: the first match in the world's object order is returned, or null
    // when there is none. Some tests rely on the null to see that an object is gone.
    nt::Object* find(const std::string& name) {
        for (nt::Object* o : world().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    // Casts a ray from height 50 down to -50 at the given x and z, and returns the height of what
    // it hits. Whatever it hits counts as ground, and a miss fails the test.
    float ground_at(float x, float z) {
        nt::RaycastHit hit;
        nt::CastFilter notHero;
        // Without this the ray would land on the hero himself when the height is measured where he
        // stands, as the fall test does at its end.
        if (hero) notHero.ignore_body = hero->get<nt::RigidBody>();
        EXPECT_TRUE(nt::physics(world()).raycast(nt::Vec3(x, 50, z), nt::Vec3(0, -1, 0), 100, &hit, notHero));
        return hit.point.y;
    }
    // Puts the hero at p facing +z, at rest.
    void place(const nt::Vec3& p) {
        hero->transform().set_position_and_rotation(p, nt::Quat(1, 0, 0, 0));
        // Speed left over from an earlier move would otherwise carry him away from the new spot.
        if (auto* b = hero->get<nt::RigidBody>()) b->set_velocity(nt::Vec3(0.0f));
    }
    nt::Vec3 pos() const { return hero->transform().position(); }
    // Does nothing in a headless run, so tests can call it freely at moments worth seeing.
    void shot(const std::string& name) {
        if (shots_.empty()) return;
        if (auto* r = world().subsystem<nt::RenderSystem>()) r->save_screenshot(shots_ + "/legacy-" + name + ".png");
    }
    // Like tap and axis below, this just queues the change; it reaches the game when the next step
    // polls the input, so a step has to follow before a result can be checked.
    void hold(const char* control, bool on) { input_->items.push_back({control, 0, on ? 1.0f : 0.0f}); }
    void tap(const char* control) { input_->items.push_back({control, 1, 0}); }
    void axis(const char* control, float v) { input_->items.push_back({control, 2, v}); }

    nt::Object* hero = nullptr;
    HeroAnim* anim = nullptr;
    HeroClimb* climb = nullptr;
    HeroSwim* swim = nullptr;
    HeroPhysic* physic = nullptr;

private:
    std::unique_ptr<nt::Session> session_;
    QueuedInput* input_ = nullptr;
    std::string shots_;
};

// Climbs up to the wall's top edge and returns the seconds spent in Prepare before the next
// phase, and that phase. The climb input is tapped at the foot, then held or not.
struct PrepareResult {
    float seconds = 0;
    CS next = CS::None;
    float topY = 0;
};

// Stands the hero at the wall, taps Climb to bring him to the edge, asks again, and then counts
// frames until the Prepare state ends. The input is left held when holdClimb is set, so the caller
// must release it.
PrepareResult climb_the_wall(ClassicScene& s, bool holdClimb) {
    nt::Object* wall = s.find("ClimbWall");
    EXPECT_TRUE(wall);
    const nt::Vec3 w = wall->transform().position();
    // He stands 0.4 short of the wall's position on its -z side, so facing +z he looks at it, and
    // 0.02 above the ground so that he does not start inside it.
    s.place(nt::Vec3(0, s.ground_at(0, w.z - 0.4f) + 0.02f, w.z - 0.4f));
    s.step(20);
    s.tap("Climb");
    s.step();
    PrepareResult r;
    // The top edge lies 3 above the wall object's own position.
    r.topY = w.y + 3;
    // At most 120 frames, or 2 s, so that a climb that fails ends in the check below and not in an
    // endless loop.
    for (int i = 0; i < 120 && s.climb->climbState != CS::Edge; ++i) s.step();
    EXPECT_EQ(s.climb->climbState, CS::Edge) << "hanging at the top edge";
    EXPECT_NEAR(s.pos().y, r.topY - s.climb->heightOffsetToEdge, 0.3f) << "by the hands";
    s.step(30);
    // Asking again from the edge prepares the pull-up.
    if (holdClimb) s.hold("Climb", true);
    else s.tap("Climb");
    // This step delivers the input, and Prepare must already be set when it ends. The frame is not
    // part of the count that follows.
    s.step();
    EXPECT_EQ(s.climb->climbState, CS::Prepare);
    int frames = 0;
    // The count includes the frame in which Prepare ends, so leaving it in the 48th step gives 48
    // / 60 = 0.8 s. The limit of 200 frames stops a state that does not end.
    while (s.climb->climbState == CS::Prepare && frames < 200) {
        s.step();
        ++frames;
    }
    r.seconds = frames / 60.0f;
    r.next = s.climb->climbState;
    return r;
}

TEST(LegacyClimb, HoldingTheClimbInputCutsThePrepareShortIntoThePullUp) {
    ClassicScene s("1_Home");
    const PrepareResult r = climb_the_wall(s, true);
    EXPECT_EQ(r.next, CS::Top);
    // The tolerance of 0.05 s allows 45 to 51 counted frames.
    EXPECT_NEAR(r.seconds, 0.8f, 0.05f);
    // The input stays held through the pull-up, which gets up to 3 s to finish.
    for (int i = 0; i < 180 && s.climb->isClimbing; ++i) s.step();
    s.hold("Climb", false);
    s.step(30);
    EXPECT_FALSE(s.climb->isClimbing);
    EXPECT_NEAR(s.pos().y, r.topY, 0.1f) << "standing on the wall";
    EXPECT_EQ(s.anim->mainState, MS::Normal);
}

TEST(LegacyClimb, WithoutTheInputThePrepareFallsBackToHangingAtTheEdge) {
    ClassicScene s("1_Home");
    const PrepareResult r = climb_the_wall(s, false);
    EXPECT_EQ(r.next, CS::Edge);
    EXPECT_NEAR(r.seconds, 1.0f, 0.05f) << "0.8 s of prepare and 0.2 s more";
    EXPECT_TRUE(s.climb->isClimbing);
    EXPECT_EQ(s.anim->mainState, MS::Climbing);
    EXPECT_EQ(s.anim->climbState, HeroAnim::ClimbState::Edge);
    EXPECT_NEAR(s.pos().y, r.topY - s.climb->heightOffsetToEdge, 0.3f) << "hanging by the hands";
    // Pulling down on the stick lets go.
    s.axis("Vertical", -1);
    // Three frames are enough for the stick to be read; it is then centred, and the 60 frames that
    // follow leave time for the drop.
    s.step(3);
    s.axis("Vertical", 0);
    s.step(60);
    EXPECT_FALSE(s.climb->isClimbing);
    // topY is 3 above the wall's position, so he has to end less than 0.5 above that position.
    EXPECT_LT(s.pos().y, r.topY - 2.5f);
}

TEST(LegacySwim, FloatsBelowTheSurfaceSwimsWithTheArrowAndDivesLookingDown) {
    ClassicScene s("2_Bridge");
    nt::Object* water = s.find("WaterTrigger");
    ASSERT_TRUE(water);
    // The trigger's parent gives the centre of the water in x and z.
    const nt::Vec3 c = water->transform().parent()->object().transform().position();
    s.place(nt::Vec3(c.x, s.ground_at(c.x, c.z) + 1.0f, c.z - 2));
    s.step(240);
    ASSERT_TRUE(s.swim->isSwimming);
    EXPECT_EQ(s.anim->mainState, MS::Swimming);
    // distY is the world height of the surface, as the ripples' height below confirms, and he
    // floats offsetToSurf beneath it.
    const float floatY = s.swim->distY - s.swim->offsetToSurf;
    EXPECT_NEAR(s.pos().y, floatY, 0.25f) << "held at the surface";
    nt::Object* ripples = s.swim->surfSplash.get();
    ASSERT_TRUE(ripples) << "the surface ripples are made from FX_WaterSurf";
    EXPECT_TRUE(ripples->active_in_hierarchy());
    EXPECT_NEAR(ripples->transform().position().y, s.swim->distY, 0.01f);
    auto* emitter = ripples->get_in_children<nt::ParticleEmitter>();
    ASSERT_TRUE(emitter);
    EXPECT_GT(emitter->live_count(), 0);
    EXPECT_FALSE(s.find("FX_Splash")) << "the splash of jumping in has died out and gone";

    // The forward arrow swims ahead at the same depth.
    const nt::Vec3 before = s.pos();
    s.hold("Up", true);
    s.step(90);
    s.shot("swim");
    // He was placed facing +z, so swimming ahead has to show as growth in z.
    EXPECT_GT(s.pos().z - before.z, 1.0f);
    EXPECT_NEAR(s.pos().y, floatY, 0.35f);
    s.hold("Up", false);
    // A second without input lets him come to rest before the dive is measured.
    s.step(60);

    // Looking steeply down, the same arrow dives.
    auto* cam = s.hero->get<ClassicCamera>();
    ASSERT_TRUE(cam);
    // The pitch is set directly in place of moving the look input; the 30 frames after it let the
    // camera object follow.
    cam->pitch = cam->maxPitch;
    s.step(30);
    nt::Object* mc = s.world().find_with_tag("MainCamera");
    ASSERT_TRUE(mc);
    // The angle is taken from straight up, so 180 is straight down and more than 150 means within
    // 30 degrees of it.
    EXPECT_GT(nt::angle_degrees(mc->transform().forward(), nt::Vec3(0, 1, 0)), 150.0f) << "looking steeply down";
    s.hold("Up", true);
    s.step(40);
    s.shot("dive");
    // The drop of 0.5 is larger than the 0.35 allowed while swimming level, so bobbing at the
    // surface cannot pass for a dive.
    EXPECT_LT(s.pos().y, floatY - 0.5f) << "dove";
    EXPECT_TRUE(s.swim->isSwimming);
}

TEST(LegacyTrail, ASwingDrawsARibbonOfRecentSectionsAndCleansUpAfter) {
    ClassicScene s("1_Home");
    TrailFX* trail = s.hero->get_in_children<TrailFX>(true);
    ASSERT_TRUE(trail);
    s.tap("Weapon");
    s.step(90);
    ASSERT_EQ(s.anim->mainState, MS::Combat);
    ASSERT_TRUE(trail->object().active_in_hierarchy()) << "the blade is in the hand";
    std::size_t most = 0, sections = 0;
    bool swung = false;
    for (int i = 0; i < 40; ++i) {
        // Attack is tapped at frames 0 and 20, so the 40 frames watch two requests.
        if (i % 20 == 0) s.tap("Attack");
        s.step();
        swung = swung || trail->atkState != "None";
        EXPECT_EQ(trail->index_count() % 6, 0u);
        // Each pair of neighbouring sections is joined by two triangles, or 6 indices: 5 sections
        // make 4 quads and 24 indices. The guard keeps the unsigned size() - 1 from wrapping round
        // when there are no sections.
        if (trail->index_count() > 0) EXPECT_EQ(trail->index_count(), 6 * (trail->sections.size() - 1));
        most = std::max(most, trail->index_count());
        sections = std::max(sections, trail->sections.size());
        for (const TrailFX::Section& sec : trail->sections)
            EXPECT_LE(s.world().clock().time - sec.time, trail->time + 0.02) << "sections older than the trail's time drop";
    }
    EXPECT_TRUE(swung) << "the slash clips name the swing";
    EXPECT_GT(most, 0u) << "a ribbon while the blade moves";
    s.step(120);
    EXPECT_EQ(trail->atkState, "None");
    EXPECT_TRUE(trail->isClean);
    EXPECT_TRUE(trail->sections.empty());
    EXPECT_EQ(trail->index_count(), 0u);
}

TEST(LegacyAnim, AStarShotDownByHisShurikenCounts) {
    ClassicScene s("1_Home");
    nt::Object* star = s.find("HVEZDA");
    ASSERT_TRUE(star);
    const nt::Vec3 at = star->transform().position();
    s.place(nt::Vec3(at.x, s.ground_at(at.x, at.z - 5) + 0.02f, at.z - 5));
    s.step(30);
    // A thrown shuriken flying straight through the star.
    nt::Object* shuriken = s.world().spawn("Shuriken", at - nt::Vec3(0, 0, 2), nt::Quat(1, 0, 0, 0));
    ASSERT_TRUE(shuriken);
    // The star's pointer is compared but not followed, so the loop can end once the star has left
    // the world.
    for (int i = 0; i < 60 && s.find("HVEZDA") == star; ++i) s.step();
    EXPECT_EQ(s.anim->counter, 1) << "the star it struck";
    ASSERT_TRUE(s.anim->starText);
    EXPECT_EQ(s.anim->starText->text, "1");
}

TEST(LegacyPhysic, AFallFromAHeightRagdollsAndHeStandsUpAgain) {
    ClassicScene s("1_Home");
    const float ground = s.ground_at(-8, -10);
    // With gravity at 9.81 a free fall of 7.4 takes about 1.23 s, just under the 1.3 s named
    // below.
    s.place(nt::Vec3(-8, ground + 7.4f, -10));
    bool ragdoll = false, physicState = false, dust = false;
    int frames = 0, lying = 0, rising = 0;
    for (; frames < 60 * 8; ++frames) {
        s.step();
        // The counter advances only on ragdoll frames, because && skips the increment otherwise,
        // so the picture is taken on the 50th of them.
        if (s.physic->isRagdoll && ++lying == 50) s.shot("ragdoll");
        dust = dust || s.find("FX_Dust");
        if (s.anim->mainState == MS::Physic && !s.physic->isRagdoll && ++rising == 20) s.shot("stand-up");
        // These states pass, so each is latched here as soon as it is seen and checked after the
        // loop.
        ragdoll = ragdoll || s.physic->isRagdoll;
        physicState = physicState || s.anim->mainState == MS::Physic;
        // The ragdoll must have been seen first, or a Normal state before the landing would end
        // the loop at once.
        if (ragdoll && !s.physic->isRagdoll && s.anim->mainState == MS::Normal) break;
    }
    EXPECT_TRUE(ragdoll) << "the landing's impact started the ragdoll";
    EXPECT_TRUE(dust) << "FX_Dust where he hit the ground";
    EXPECT_TRUE(physicState);
    EXPECT_FALSE(s.physic->isRagdoll) << "stood up within 8 s";
    EXPECT_FALSE(s.anim->dead) << "a fall shorter than 1.3 s does not kill";
    EXPECT_TRUE(s.anim->standUpM == "Front" || s.anim->standUpM == "Back") << s.anim->standUpM;
    s.step(60);
    EXPECT_EQ(s.anim->mainState, MS::Normal);
    // The ground is measured where he ended up, since the tumble can move him from where he fell.
    EXPECT_NEAR(s.pos().y, s.ground_at(s.pos().x, s.pos().z), 0.2f) << "on his feet on the ground";
    EXPECT_TRUE(s.hero->get<HeroMotor>()->canMove);
}

// From the ground to his feet no bone jumps: the stand-up eases out of the pose the body lay
// in.
TEST(LegacyPhysic, TheStandUpEasesOutOfTheLyingPoseWithoutAJump) {
    ClassicScene s("1_Home");
    const float ground = s.ground_at(-8, -10);
    s.place(nt::Vec3(-8, ground + 7.4f, -10));
    auto* rig = s.hero->get<nt::HumanoidRig>();
    ASSERT_NE(rig, nullptr);
    std::vector<nt::Object*> bones;
    for (int b = 0; b < nt::kBoneCount; ++b)
        if (nt::Transform* t = rig->bone(static_cast<nt::Bone>(b))) bones.push_back(&t->object());
    // With a full set of bones, index i stands for the same bone in both bones and last.
    ASSERT_EQ(bones.size(), static_cast<std::size_t>(nt::kBoneCount));
    std::vector<nt::Vec3> last;
    float worst = 0;
    bool lay = false;
    std::string worst_bone;
    for (int f = 0; f < 60 * 8; ++f) {
        s.step();
        lay = lay || s.physic->isRagdoll;
        const bool rising = lay && !s.physic->isRagdoll;
        // last is empty on the first frame, so nothing is compared then.
        for (std::size_t i = 0; i < bones.size() && i < last.size(); ++i) {
            const float d = glm::length(bones[i]->transform().position() - last[i]);
            // Movement counts only after the ragdoll has ended; the fall and the tumble are fast
            // and would hide a jump in the stand-up.
            if (rising && d > worst) {
                worst = d;
                worst_bone = bones[i]->name();
            }
        }
        // Refreshed on lying frames too, so the first frame of rising is compared with the last
        // pose on the ground, where a jump would show.
        last.clear();
        for (nt::Object* b : bones) last.push_back(b->transform().position());
        if (lay && !s.physic->isRagdoll && s.anim->mainState == MS::Normal) break;
    }
    ASSERT_TRUE(lay);
    EXPECT_EQ(s.anim->mainState, MS::Normal) << "on his feet";
    // At 60 frames per second, 0.2 in one frame is a speed of 12 units per second.
    EXPECT_LT(worst, 0.2f) << worst_bone << " in one frame";
}

} // namespace
} // namespace game
