#pragma once
// The legacy hero's state machine: picks and cross-fades named clips of the clip player by
// `mainState`, runs the melee combo, the bow, shurikens, kicks and punches, pickups and the
// mission end, and turns the events of the motor, climber, swimmer and physics (their hooks)
// into its states.
//
// Sources: hero_anim.cpp (fields, set-up, frame, physics step, hooks), hero_anim_moves.cpp
// (ground, weapon, sneak, balance, climb, swim clips), hero_anim_combat.cpp (combo, bow,
// shurikens, kicks, punches, drawing), hero_anim_level.cpp (triggers, damage, mission end).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/legacy/hooks.h"
#include "game/progress/mission_hero.h"

namespace nt {
class ClipPlayer;
class Collider;
class Label;
class RigidBody;
} // namespace nt

namespace game {

class HeroMotor;
class HeroClimb;
class HeroSwim;
class HeroPhysic;
class guiskriptZaloha;

class HeroAnim : public nt::Component, public MissionHero {
    NT_COMPONENT(HeroAnim)
public:
    enum class MainState : std::int32_t {
        Normal = 0, Jumping = 1, Falling = 2, Landing = 3, Climbing = 4, Swimming = 5, Balance = 6,
        Physic = 7, Sneak = 8, Evade = 9, Combat = 10
    };
    enum class WeaponState : std::int32_t { Unarmed = 0, Sword = 1, Bow = 2, Rifle = 3, Pistol = 4, None = 5 };
    enum class EvadeState : std::int32_t { Forward = 0, Backward = 1, Left = 2, Right = 3, None = 4 };
    enum class ActionState : std::int32_t {
        Attack_L1 = 0, Attack_L2, Attack_L3, Attack_R1, Attack_R2, Attack_R3, Unarmed_L1, Unarmed_L2,
        Unarmed_R1, Unarmed_R2, DrawSword, ThrowShuriken, Dance1, Dance2, Dance3, PullLever, PushButton,
        ShootBow, DrawBow, ShootRifle, DrawRifle, ReloadRifle, ShootPistol, DrawPistol, ReloadPistol, None
    };
    enum class ClimbState : std::int32_t {
        WallClimb = 0, WallJump, Overhang, Prepare, PreShort, PreOh, Ledge, Catch, Climb, Short, Edge,
        Corner, HangL, HangR, Top, None
    };

    // --- tuning ---
    float walkSpeed = 0.5f, runSpeed = 2.7f, sprintSpeed = 6;
    float rotateSpeed = 3, shuffleSpeed = 7, stopMotionModifier = 1.56f;
    bool useMotions = true, useProceduralMotions = true;

    // --- state ---
    MainState mainState = MainState::Falling;
    WeaponState weaponState = WeaponState::None;
    ActionState actionState = ActionState::None;
    EvadeState evadeState = EvadeState::None;
    ClimbState climbState = ClimbState::None;
    int lastMainState = 0;
    bool canLand = true, inSprintJump = false, stopMotion = false, stopMotionSword = false, impactRoll = false;
    std::string impactM = "land";
    std::string aC;
    bool climbMotion = false, prepareMotion = false, preShortMotion = false, shortMotion = false, overhangMotion = false;
    std::string standUpM = "Front";
    bool isShort = false, isWeaponDraw = false;
    int lastWeapon = 0;
    std::string puvodniWeaponState;
    float currRot = 0, leanRot = 0, targetAngle = 0;
    nt::Vec3 lastRootForward{0, 0, 1};

    // --- weapons (objects in hand and on the back) ---
    nt::ObjRef sword_Hand, sword_Holster, bow_Hand, bow_Holster, bow_Quiver;
    nt::ObjRef rifle_Hand, rifle_Holster, pistol_Hand, pistol_Holster;
    std::vector<nt::ObjRef> swords_Hand, swords_Holster, axes_Hand, axes_Holster, maces_Hand, maces_Holster;
    std::vector<nt::ObjRef> bows_Hand, bows_Holster;

    // --- bones and spine pitch ---
    nt::ObjRef rootBone, spine, spine2, head;
    float minAngleY = -5, maxAngleY = 10, coofi = 2;
    float Lerp1 = 0, Lerp2 = 0, Lerp3 = 0, xAngl = 0;

    // --- game ---
    float zivoty = 100;
    int counter = 0;  // stars this mission
    int Gold = 0;
    int pocetSipu = 0, pocetSipuRed = 0, celkemSipy = 0, pocetShurikenu = 0;
    int DruhSipu = 0;
    bool dead = false, deady = false, dontDie = false, pauza = false, aktivace = true, zbran = false;
    bool nejsouSip = false, sipkaaa = false, odpocet = false, vystrel = false, zvukLuk = false, Utokk = false;
    float cass2 = 1.33f;
    int counterr = 0; // arrow buttons held, kept by the mission controller
    bool utok2 = false, utok3 = false, kotoul = false;
    int fallingCounter = 0;
    float cas = 0; // seconds of the current fall
    float delay = 0;

    // --- references ---
    nt::ObjRef CrosHair, Kamera, target, VznikSipCamera;
    nt::ObjRef nejsouSipyTEXT;
    nt::CompRef<nt::Label> text, textShuriken, zivotyy;
    nt::CompRef<nt::Label> starText; // the display's star count, where it has one
    std::vector<nt::ObjRef> TakeText; // 0 gold label, 1 food label
    nt::ObjRef BloodDead;
    nt::TemplateRef ShurikenObj;
    std::vector<nt::TemplateRef> sip; // 0 normal, 1 red
    nt::ObjRef bodVznikuSipu;
    // 0 death panel, 1 mission-end panel, 2.. star icons, 5 weapon hit volume, 6 attack button,
    // 7 and 8 hidden at the end, 9 jump-down hint, 10 punch hit volume, 11 kick hit volume
    std::vector<nt::ObjRef> objekty2 = std::vector<nt::ObjRef>(12);
    std::vector<std::string> zvuk;   // 0 star, 1 jump-down hint, 2 and 3 swings, 4 draw, 5 death
    std::vector<std::string> klipy;  // 0 ammunition pickup, 1 "sipka" volume, 2 bow stretch

    // --- hooks owned here ---
    MotionSendSpeedDelegate doSpeedDel;
    EvadeSwitchDelegate doSwitchDel;
    MeleeDelegate doMeleeDel;

    // --- engine events ---
    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
    void on_after_animation() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;

    // --- buttons of the mission controller ---
    void vytahnoutMec();
    void vytahnoutLuk();
    void hoditShuriken();
    void kick();
    void punch();
    void zatahnoutPaku();
    void deadState();
    void TouchPadSwipe(bool on);
    void atttack();

    // --- for others ---
    void utok(float dmg);
    void KonecLevelu();
    void DoJump();
    void pausee();
    void pauseed();
    bool hero_dead() const override { return dead || deady; }
    void reload_ammunition() override { read_ammunition(); }

    // --- hook handlers ---
    void DoBalance(bool on);
    void DoCombat();
    void DoSwitchWeapons();
    void DoEvade(const std::string& key);
    void DoSneak(bool on);
    void DoClimb(const std::string& what);
    void DoSwim();
    void DoPhysx(const std::string& what);
    // A star shot down by one of his projectiles counts as taken.
    void hvezdaSestrelena();
    // The attack clips' events name the swing; the weapon trails below the hero hear it.
    void DoAtkState(const std::string& state);

    // --- timed calls ---
    void Fall();
    void TakeTextOff();
    void sipkaBack();
    void BezSena();
    void vypniSkokLabel();
    void aktivaceToTrue();
    void nejsouSipyOFF();
    void BloodOff();
    void kotoulKonec();
    void zmeniWeaponState();
    void zmeniWeaponState3();
    void AtT();
    void AtTKick();
    void AtTPunch();
    void ZoomOff();
    void jumpFall();

    // The resting state on the ground: `Combat` with a hand weapon showing, else `Normal`.
    MainState resting_state() const;
    // The speed the motor is told during the current action, or a negative value for none.
    float action_speed() const;
    // The mission number of a scene name: its prefix "1_" .. "20_", or 0.
    static int mission_of_scene(const std::string& scene);
    // Evaluates the mission into the store (best stars, best time).
    void Vyhodnoceni();

    HeroMotor* motor() const;
    HeroClimb* climber() const;
    HeroSwim* swimmer() const;
    HeroPhysic* physic() const;
    guiskriptZaloha* controller() const;
    nt::ClipPlayer* clips() const;

private:
    // ground and weapons
    struct MoveClips {
        const char* idle; const char* turnL; const char* turnR; const char* walk; const char* jog;
        const char* stop; float back; float idleFade; float walkFade; bool walkOnly; bool fixedThreshold;
    };
    void Movement(const MoveClips& m);
    void Movement();
    void SwordMovement();
    void BowMovement();
    void SneakMovement();
    void BalanceMovement();
    void UnarmedActions();
    void SwordAttacks();
    void JumpOff();
    void FreeFall();
    void Dash();
    void ClimbMovement();
    void SwimMovement();
    void EvadeMotions();
    void EvadeReset();
    void DrawHolster(bool draw, WeaponState kind);
    nt::Routine DrawHolsterRoutine(bool draw, WeaponState kind);
    nt::Routine RandomClip(const char* base, float speed, bool* flag);
    void OnOffSwitch();
    void zataseni();
    void sipp();
    void update_arrow_label();
    void read_ammunition();
    void spine_and_lean();
    void show_obj(std::size_t i, bool on);
    // A new blow: the hit volume objekty2[i] may strike what it already struck.
    void new_swing(std::size_t i);
    void sound(std::size_t i);
    void clip_sound(std::size_t i);
    void set_attack_visible(bool on);
    bool fade(const std::string& clip, float time = 0.4f);
    bool clip_playing(const std::string& clip) const;
    float clip_time(const std::string& clip) const;
    float clip_left(const std::string& clip) const;
    nt::Object* hand_object(WeaponState kind) const;
    nt::Object* holster_object(WeaponState kind) const;
    bool grounded() const;
    nt::Vec3 horizontal_velocity() const;
    float vertical_input() const;
    float horizontal_input() const;
    void load_weapons();

    nt::CompRef<HeroMotor> motor_;
    nt::CompRef<HeroClimb> climb_;
    nt::CompRef<HeroSwim> swim_;
    nt::CompRef<HeroPhysic> physic_;
    nt::CompRef<guiskriptZaloha> gui_;
    nt::CompRef<nt::RigidBody> body_;
    MainState sneakReturn_ = MainState::Normal;
    bool bowNoticeFlip_ = false;
    bool randomClipRunning_ = false;
    ClimbState randomFor_ = ClimbState::None;
    float facingYaw_ = 0;
};

} // namespace game
