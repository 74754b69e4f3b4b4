#pragma once
// The player's hero. The animator's root motion moves an upright capsule on a rigid body; the
// game logic samples the controls into request flags once a frame, casts the grounding ray,
// sets animator parameters, reads the current state back and runs the handler of the base
// state (ground, climb, swim, fly, combat, ragdoll).
//
// Sources: hero_ctrl.cpp (fields, start-up, operations others call), hero_ctrl_input.cpp
// (sampling), hero_ctrl_ground.cpp (grounding, dispatch, ground handler, fall detection),
// hero_ctrl_walls.cpp (anti-slide, wall probes and vaults, wall runs, leaving the water),
// hero_ctrl_evade.cpp (double-tap evasion), hero_ctrl_push.cpp (pushing objects, control
// visibility, the push volume), hero_ctrl_motion.cpp (yaw and root motion),
// hero_ctrl_ragdoll.cpp (knock-down and get-up), hero_ctrl_swim.cpp (water, swimming, body
// pitch), hero_ctrl_fly.cpp (flying), hero_ctrl_feet.cpp (foot placement), hero_ctrl_weapons.cpp (weapon buttons, draw
// and holster), hero_ctrl_combat.cpp (the combat handler and the combo endings),
// hero_ctrl_climb.cpp (holds, hanging, corners, walls, pull-up), hero_ctrl_melee.cpp (blows, hit rays, swing and hit sounds), hero_ctrl_bow.cpp (bow cycle,
// arrows, aim look), hero_ctrl_throw.cpp (shurikens), hero_ctrl_hud.cpp (labels, panels,
// damage taken), hero_ctrl_triggers.cpp (pickups and the level's volumes).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/state_machine.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/progress/mission_hero.h"
#include "game/shared/duration_timer.h"

namespace nt {
class Animator;
class AudioSource;
class Camera;
class CollisionCapsule;
class Collider;
class Label;
class Picture;
class RigidBody;
struct RaycastHit;
enum class Key : std::uint8_t;
} // namespace nt

namespace game {

class guiskript;
class WeaponLoadout;

// What the grounding ray hit.
struct GroundHit {
    nt::Vec3 point{0.0f};
    nt::Vec3 normal{0.0f};
    float distance = 0;
    nt::Collider* collider = nullptr; // valid in the frame of the cast
    nt::ObjRef object;
};

class HeroCtrl : public nt::Component, public MissionHero {
    NT_COMPONENT(HeroCtrl)
public:
    enum class BaseState : std::int32_t { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };
    enum class WeaponState : std::int32_t { None = 0, Sword = 1, Bow = 2, Rifle = 3, Pistol = 4, Unarmed = 5, Throw = 6 };
    enum class ClimbState : std::int32_t { Climb = 0, Top = 1, Corner = 2, Wall = 3, Area = 4, Edge = 5, None = 6 };

    // Rifle and pistol in hand and holstered; the sword and bow objects come from the loadout.
    struct Weapons {
        nt::ObjRef sword_Hand, sword_Holster;
        nt::ObjRef bow_Hand, bow_Holster, bow_Quiver;
        nt::ObjRef rifle_Hand, rifle_Holster;
        nt::ObjRef pistol_Hand, pistol_Holster;
    };
    // The four controllers by name (content/controllers/); an empty or missing one is absent.
    struct AnimControllers {
        std::string baseC, climb, swim, fly;
    };

    // --- tunables and shared switches (scene data) ---
    int groundLayers = -1;              // layer mask, -1 = all layers
    int wallRunLayers = -1;
    int EnemyLayers = -1;
    bool canRotate = true;
    float baseDrag = 0;
    float animSpeed = 1.2f;
    float moveSpeed = 1.5f;
    bool canJump = true;
    float jumpHeight = 4;
    float groundedDistance = 1.5f;
    float setFloatDampTime = 0.15f;
    bool canEvade = true;
    float doubleTapSpeed = 0.2f;
    bool canWallRun = true;
    float coolDownSec_WallRun = 2;
    float coolDownSec_DrawHolster = 0.5f;
    float coolDownSec_Evade = 1;
    bool canDrawHolster = true;
    bool canClimb = true;
    int climbLayers = 1 << 9;
    float climbSpeed = 0.7f;
    float climbCheckRadius = 0.4f;
    float climbCheckDistance = 3;
    float climbOffsetToWall = 0.2f;
    float heightOffsetToEdge = 2.12f;
    float smoothDistanceSpeed = 2;
    bool canSwim = true;
    float swimSpeed = 2.5f;
    float diveRotSpeed = 1;
    float waterDrag = 1.4f;
    float offsetToSurf = 1.6f;
    nt::Vec3 liftVector{0, 2, 0};
    bool canFly = true;
    float flySpeed = 7.5f;
    float flyRotSpeed = 1;
    float flyDrag = 1.4f;
    bool canRagdoll = true;
    float startRagTime = 0.4f;
    float endRagForce = 0.1f;
    bool useIdleFeetPlacement = true;
    float mouseRotSpeed = 0.7f;
    bool NotDive = false;
    bool dontDie = false;
    bool dead = false;
    int zivoty = 100;
    bool doWalk = false;
    bool PushObjectBool = false;
    bool sword = false;
    bool bow = false;
    bool BowAttackBool = false;
    nt::ObjRef target;
    nt::ObjRef VznikSipCamera;
    nt::ObjRef bodVznikuSipu;
    std::vector<nt::TemplateRef> sip;
    nt::TemplateRef ShurikenObj;
    nt::TemplateRef SplashPrefab;
    nt::ObjRef BloodDead;
    std::vector<nt::ObjRef> objekty2 = std::vector<nt::ObjRef>(10);
    std::vector<std::string> zvuk;      // clip names
    std::vector<std::string> klipy;
    // Combo states by full name, and the tag of the bow shot states.
    std::string slash1 = "SwordCombo_L.slash1", slash2 = "SwordCombo_L.slash2", slash2_5 = "SwordCombo_L.slash2.5";
    std::string slash3 = "SwordCombo_R.slash3", slash4 = "SwordCombo_R.slash4", slash5 = "SwordCombo_R.slash5";
    std::string Kick1 = "KickCombo.Kick1", Kick2 = "KickCombo.Kick2";
    std::string Punch1 = "PunchCombo.Punch1", Punch2 = "PunchCombo.Punch2";
    std::string BowDraw = "Shoot";
    nt::CompRef<nt::Label> zivotyy, Sipytext, textShuriken;
    std::vector<nt::ObjRef> TakeText;
    nt::ObjRef Canvas;
    Weapons weapons;
    AnimControllers animCtrl;

    // --- state others read or write ---
    BaseState baseState = BaseState::Base;
    WeaponState weaponState = WeaponState::Unarmed;
    ClimbState climbState = ClimbState::None;
    bool startRagdoll = false;
    bool endRagdoll = false;
    // Sampled input of this frame.
    float h = 0, v = 0;
    bool doAtk1 = false, doAtk2 = false;
    bool doJumpDown = false, doFwd = false, doBack = false, doLeft = false, doRight = false;
    bool doCombat = false, doCombatBow = false, doThrow = false;
    bool doFly = false, doClimb = false, doSprint = false, doSneak = false;
    bool doDance1 = false, doDance2 = false, doDance3 = false, doPushButton = false;
    // Climbing: the hold and where on it the hero goes.
    nt::ObjRef curT;
    nt::Vec3 nextPoint{0.0f};
    bool isClimb = false, climbUp = false, climbLong = false;
    float hitDistance = 0;
    bool isTop = false, isOverhang = false;
    bool reset = false;
    float cornerReach = 0.4f;
    float climbIkWeight = 0; // hands and feet on the hold, blended in and out

    // --- handlers ---
    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
    bool takes_root_motion() const override { return true; }
    void on_root_motion(nt::Animator& animator) override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;
    void on_ik(nt::Animator& animator, int layer) override;
    void on_after_animation() override;
    bool on_fell_out_of_world() override;

    // --- operations other components call ---
    void utok(float dmg);
    void hvezdaSestrelena();
    void KonecLevelu();
    void Vyhodnoceni();
    void updateSipyAshurikeny();
    bool Grounded() const { return grounded; }
    // What the mission controller asks.
    bool hero_dead() const override { return dead; }
    void reload_ammunition() override { updateSipyAshurikeny(); }
    // Timed calls by name.
    void pausee();
    void pauseed();
    void nejsouSipy();
    void EndRagdoll2();
    void BloodOff();
    void TakeTextOff();
    void zapniMapu();
    void JumpDownHintOff();

    // Ragdoll (knock-down on hard landings and heavy hits, and getting up).
    void StartRagdoll();
    void EndRagdoll(int s);
    // From the ragdoll's start until the get-up has played out nothing moves the hero.
    bool knocked_down() const { return baseState == BaseState::PhysX || standingUp; }

    // Water and flying: buoyancy, the body's pitch after the camera, foot placement.
    void Floating(float distToSurf, nt::Vec3 liftVec);
    void DiveRotation(float speed);
    void FeetPlacementIK();

    // Ground moves shared by the ground, combat and swim handlers.
    void ProtiSkluz();
    void WallGround();
    void WallRun();
    void noSwim();
    nt::Routine WallRunCoolDown(float sec);
    // Double-tap evasion: a watcher started by the combat handler, and one routine per key.
    nt::Routine DoubleTap(float tapSpeed, float coolDown);
    nt::Routine DoubleForward(float dTapSpeed, float coolDown);
    nt::Routine DoubleBack(float dTapSpeed, float coolDown);
    nt::Routine DoubleLeft(float dTapSpeed, float coolDown);
    nt::Routine DoubleRight(float dTapSpeed, float coolDown);
    // Shows (volba) or hides three named on-screen controls; empty names are skipped.
    void ButtonVisible(std::string VisibleName1, std::string VisibleName2, std::string VisibleName3, bool volba);

    // Weapon buttons, drawing and holstering.
    void switchWeapons();
    nt::Routine switchWeaponsSwordBow(float sec, int volba);
    // Shows `on` and hides `off` `sec` into a draw or holster, then blocks the next swap for
    // coolDownSec_DrawHolster.
    nt::Routine DrawHolster(float sec, nt::ObjRef on, nt::ObjRef off);
    // Puts the weapon away on flying, swimming and ragdoll, leaving the weapon state alone.
    nt::Routine JustHolster();

    // Melee: blows of the weapon and of bare hands, their hit rays and sounds.
    void Attack();
    void AttackBase();
    void ShortAttack(float distance, float dmg);
    void ShortAttackHit(const nt::RaycastHit& hit, float dmg);
    void Sounds();
    void SoundDeffect();

    // Bow and shurikens.
    void sipp();
    void BowReady(bool volba);
    void BowAttackEvent(int volba); // animation events of the bow states
    void AimLookIK();
    void ThrowShuriken();

    // Climbing: hold search and the sub-state steps (hero_ctrl_climb.cpp).
    void CheckClimb();
    void ClimbTo();
    void PullUp();
    void WallClimb();
    void EdgeClimb();
    void find_corner(nt::Object& hold, float side);
    void CornerLerp(float speed);
    void MatchP(float dist, float desiredDist, nt::Vec3 positive, nt::Vec3 negative);
    void ExitClimb();
    void ClimbIK(nt::Animator& animator);
    // Whether two distances read the same with two decimals.
    static bool same_to_two_decimals(float a, float b);

    // Torso layer (2) weight.
    float TorsoGunLayerWeight() const;
    void TorsoGunLayerWeight(float w);

    // Lets a held attack button's finger slide into the look pad.
    void TouchPadSwipe(bool value, bool utok);

    // Access for tests and tools.
    const nt::AnimStateInfo& state_info() const { return st; }
    int stars_collected() const { return counter; }
    int gold_collected() const { return Gold; }
    nt::Component* last_pickup() const { return Take.get(); }
    float melee_damage() const { return ShortDamage; }
    int arrows_total() const { return celkemSipy; }
    int arrows() const { return pocetSipu; }
    int red_arrows() const { return pocetSipuRed; }
    int shurikens() const { return pocetShurikenu; }
    float attack_range() const { return attackRange; }
    bool hit_rays_cast() const { return ShortAttackBool; }
    nt::Object* last_arrow() const { return SipObjekt.get(); }
    int last_arrow_kind() const { return DruhSipu; }
    bool wall_high() const { return wallHigh; }
    bool wall_medium() const { return wallMedium; }
    bool wall_low() const { return wallLow; }
    float probe_radius_factor() const { return nasobekRadius; }
    bool push_in_reach() const { return Push; }
    nt::Object* push_object() const { return PushObject.get(); }
    bool double_tap_watching() const { return isDoubleTap; }
    float landing_timer() const { return groundTime; }
    float water_height() const { return distY; }
    float dive_angle() const { return curAngle; }
    bool swimming_flag() const { return Swim; }
    float balance_grace() const { return time2; }
    bool on_balance_beam() const { return balancing; }

    // Melee damage from the store's difficulty and weapon damage.
    static float melee_damage_rule(int diff, int dmg);

private:
    // start-up pieces
    void read_stocks();
    void find_hud();
    void set_up_body();
    void collect_bones();

    // frame pieces
    void sample_input();
    void ground_and_dispatch();
    void dispatch_base_state();
    void ground_distance_and_push();
    bool detect_fall();
    void yaw_step(float step);

    // per-state handlers
    void _Base();
    // pieces of the ground handler that the combat handler shares
    bool base_request();
    bool draw_weapon();
    bool holster_weapon();
    void combat_attack_buttons();
    void combat_walk();
    void end_combos(bool with_weapons);
    void update_crosshair();
    void swing_sound_rule();
    void restore_after_aim(bool shot);
    void read_state_names();
    WeaponLoadout* loadout() const;
    nt::ObjRef loadout_ref(int piece) const;
    float reach_factor() const;
    bool crosshair_shown() const;
    void show_crosshair(bool on);
    nt::Animator* camera_animator() const;
    void set_arrow_label_colour(bool red_left);
    void push_button();
    void toggle_push();
    void push_sound(bool moving);
    void stop_push_sound();
    void show_switch_button(bool on);
    void level_trigger_enter(nt::Collider& other);
    void level_trigger_exit(nt::Collider& other);
    void take_pickup(nt::Object& o);
    void picked_up(nt::Object& o);
    void show_star_count();
    void torso_layer_blend();
    void jump_on_ground(bool ledge_rule);
    void stop_sliding();
    void clear_evades_and_wall_runs();
    void ground_attack_and_gait();
    void sprint_and_sneak();
    void balance_check();
    void landing_gate_ground();
    void landing_gate_air();
    void clear_finished_parameters();
    bool double_tap_wanted() const;
    void start_double_tap();
    nt::Routine tap_direction(nt::Key key, bool HeroCtrl::*flag, nt::NameId evade, float dTapSpeed, float coolDown);
    bool moving_stick() const;
    bool probe(const nt::Vec3& origin, const nt::Vec3& dir, float length, int mask, nt::RaycastHit* out = nullptr);
    void _Climb();
    bool take_hold_up(const nt::RaycastHit& hit);
    bool take_hold_down(const nt::RaycastHit& hit);
    bool hold_turned_away(const nt::Object& hold) const;
    void enter_climb();
    void _Swim();
    void _Fly();
    bool start_fly();
    static bool is_water(const nt::Collider& other);
    void water_entered(nt::Collider& water);
    void water_left();
    void ragdoll_solid(bool on);
    void _Combat();
    void _PhysX();
    void MainRotationRagDoll(float f);

    // helpers
    nt::RigidBody* body() const;
    nt::Animator* animator() const;
    bool swap_controller(const std::string& name);
    float vertical_velocity() const;
    float capsule_centre_height() const;
    bool layer_ok(int layer) const;

    bool grounded = false;
    GroundHit groundHit;
    nt::AnimStateInfo st;
    bool balancing = false;
    bool running = false;
    DurationTimer layerBlendTimer;
    nt::CompRef<nt::Animator> a;
    nt::ObjRef hero;
    nt::CompRef<nt::RigidBody> rb;
    nt::CompRef<nt::CollisionCapsule> col;
    nt::ObjRef cam;
    nt::CompRef<nt::Camera> Kamera;
    nt::CompRef<nt::Picture> CrosHair;
    std::vector<nt::ObjRef> bones;
    nt::ObjRef rootB;
    nt::CompRef<guiskript> guisSkriptt;
    nt::CompRef<nt::Component> createWeapon; // the loadout builder (a WeaponLoadout), when the hero has one
    nt::CompRef<nt::AudioSource> audio;
    nt::ObjRef nejsouSipyTEXT;
    nt::CompRef<nt::Label> starText; // stars of this mission on the HUD
    nt::CompRef<nt::Component> Take; // the last pickup record touched
    float halfSec = 0;
    float groundTime = 0;
    float nTime = 0, nTime2 = 0, LastVelocity = 0;
    nt::Vec3 startPosition{0.0f}; // where the gym puts back a hero that fell out
    nt::Quat startRotation{1, 0, 0, 0};
    bool StartRagdollbool = false, StartVelocityBool = false;
    bool pauza = false;
    int Gold = 0;
    int counter = 0;
    int pocetSipu = 0, pocetSipuRed = 0, pocetShurikenu = 0;
    int celkemSipy = 0;
    float ShortDamage = 0;
    float cacheDist = 0;
    bool WallLowSwim = false;
    bool Swim = false;
    float mX = 0;
    float distY = 0;
    float curAngle = 0;
    nt::Vec3 swimInput{0.0f};
    int waterOverlaps = 0;      // the hero's colliders inside water volumes
    bool standingUp = false;    // from the ragdoll's end until the get-up has played
    // ground moves
    bool Push = false;          // inside a pushable object's volume
    nt::ObjRef PushObject;      // that object
    bool wallHigh = false, wallMedium = false, wallLow = false;
    float nasobekRadius = 1.6f; // length factor of the high and low probes (x capsule radius)
    float nasobekWall = 1.8f;   // height of the high probe
    float time2 = 1;            // balance grace
    float time = 1;             // anti-slide timer
    bool jumpOffNext = false;
    bool isDoubleTap = false;
    bool is2Fwd = false, is2Back = false, is2Left = false, is2Right = false;
    // combat
    float attackRange = 1;      // range factor of the current blow
    bool ShortAttackBool = false; // this attack state has cast its hit rays
    bool ZvukBool = false;      // this attack state has played its swing
    bool doAtk1Up = false;      // "Attack" released with the bow selected
    int DruhSipu = 0;           // kind of the last arrow: 0 normal, 1 red
    nt::ObjRef SipObjekt;       // the last arrow
    // state ids of the combo names (from the string fields at start-up)
    nt::NameId slashId[6] = {}, kickId[2] = {}, punchId[2] = {}, shootTag = 0;
    int pushOverlaps = 0;       // the hero's colliders inside the push volume
    bool pushClipReported = false;
    nt::RoutineHandle BowlastCoroutine;
    nt::RoutineHandle zoomOut;  // the pending zoom-out after a shot
};

} // namespace game
