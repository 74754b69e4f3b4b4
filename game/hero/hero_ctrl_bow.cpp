// The bow: the aim pose at full draw and its animation events, the shot (red arrows first),
// the crosshair and the camera's aim poses, the no-arrows notice, and the upper body's look
// along the camera.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/hit_receivers.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

namespace {

// Turn speeds BowAttackEvent writes to mouseRotSpeed: the slower one at full draw, the faster one
// once the arrow is away.
constexpr float kAimRotSpeed = 0.38f;
constexpr float kAfterShotRotSpeed = 0.85f;
constexpr float kNoticeFor = 3.0f;
constexpr float kLookAhead = 22.0f;
// At or below this time scale the game counts as paused and the crosshair hides.
constexpr float kCrosshairTimeScale = 0.01f;
constexpr int kTorsoLayer = 2;
constexpr nt::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr nt::Color kRedArrows{1.0f, 0.0f, 0.4f, 1.0f};

// The projectile component on the spawned arrow or one of its children.
HeroProjectile* projectile_in(nt::Object& o) {
    // Depth first: the object itself is tried before its children, and the first match wins. Null
    // when the whole subtree has none.
    if (HeroProjectile* p = find_receiver<HeroProjectile>(o)) return p;
    for (nt::Object* child : o.transform().children())
        if (HeroProjectile* p = projectile_in(*child)) return p;
    return nullptr;
}

} // namespace

// Null when the camera object is gone or carries no animator, so callers test the result.
nt::Animator* HeroCtrl::camera_animator() const {
    nt::Object* c = cam.get();
    return c ? c->get<nt::Animator>() : nullptr;
}

bool HeroCtrl::crosshair_shown() const {
    const nt::Picture* p = CrosHair.get();
    return p && p->enabled();
}

void HeroCtrl::show_crosshair(bool on) {
    if (nt::Picture* p = CrosHair.get()) p->set_enabled(on);
}

void HeroCtrl::set_arrow_label_colour(bool red_left) {
    if (nt::Label* l = Sipytext.get()) l->color = red_left ? kRedArrows : kYellow;
}

// Step 10 of the combat handler: the crosshair shows with the bow, in play, through the main
// camera.
void HeroCtrl::update_crosshair() {
    const nt::Camera* c = Kamera.get();
    const bool want = weaponState == WeaponState::Bow && world().clock().time_scale > kCrosshairTimeScale && c &&
                      c->active_and_enabled();
    // Writes only on a change, so calling this repeatedly costs nothing while the state holds.
    if (crosshair_shown() != want) show_crosshair(want);
}

void HeroCtrl::BowReady(bool volba) {
    const nt::Camera* c = Kamera.get();
    // The crosshair's enabled flag doubles as the memory of the aim state: a request for the state
    // it already shows returns before the notice, the timer or the camera is touched. A missing
    // picture counts as hidden.
    if (crosshair_shown() == volba || !c || !c->enabled() || world().clock().time_scale == 0) return;
    nt::Object* notice = nejsouSipyTEXT.get();
    if (volba && celkemSipy <= 0) {
        if (notice) notice->set_active(true);
        invoke("nejsouSipy", kNoticeFor);
    } else {
        if (notice) notice->set_active(false);
        // Drops the call queued by an earlier draw without arrows, which would otherwise still
        // fire after the bow is lowered.
        cancel_invoke("nejsouSipy");
    }
    show_crosshair(volba);
    if (nt::Animator* ca = camera_animator()) {
        // The two camera flags are kept opposite, so entering and leaving the aim pose never
        // compete.
        ca->set_bool(param::CameraBool, volba);
        ca->set_bool(param::CameraBoolBack, !volba);
    }
}

void HeroCtrl::BowAttackEvent(int volba) {
    if (volba == 0) {
        // Full draw. A bow put away while drawing has nothing to aim.
        if (weaponState != WeaponState::Bow) return;
        ButtonVisible("Attack", "", "", false);
        // Zooms only if the button is still down at full draw; a quick tap gets no zoom.
        if (world().input().button_held(controls::Attack))
            if (nt::Animator* ca = camera_animator()) ca->set_bool(param::Zoom, true);
        // Zero speed freezes the clip on the drawn pose. The branch for 1 does not restore it.
        if (nt::Animator* an = animator()) an->speed = 0;
        BowAttackBool = true;
        mouseRotSpeed = kAimRotSpeed;
    } else if (volba == 1) {
        BowAttackBool = false;
        mouseRotSpeed = kAfterShotRotSpeed;
    } else {
        stop_routine(BowlastCoroutine);
    }
}

// Spends one arrow, saves the new count, then spawns and aims the projectile. With 1 red and 5
// plain arrows, red drops to 0, DruhSipu is 1, the label turns yellow and reads "(5)"; the next
// shot takes a plain one.
void HeroCtrl::sipp() {
    nt::World& w = world();
    if (pocetSipuRed <= 0) {
        pocetSipu -= 1;
        w.store().set_int(keys::arrows, pocetSipu);
        DruhSipu = 0;
        set_arrow_label_colour(false);
    } else {
        pocetSipuRed -= 1;
        DruhSipu = 1;
        w.store().set_int(keys::arrowsRed, pocetSipuRed);
        // Tested after the decrement, so the colour tells which kind the next shot will use.
        set_arrow_label_colour(pocetSipuRed > 0);
    }
    celkemSipy = pocetSipu + pocetSipuRed;
    if (Sipytext) Sipytext->set_text("(" + std::to_string(celkemSipy) + ")");

    std::size_t kind = static_cast<std::size_t>(DruhSipu);
    if (kind >= sip.size() || sip[kind].empty()) {
        w.log().write("HeroCtrl on ", object().path(), ": no arrow template ", DruhSipu, " in sip; using the first");
        kind = 0;
    }
    // Cleared first so that a shot without a usable template does not leave the previous arrow in
    // SipObjekt.
    SipObjekt = nt::ObjRef();
    // Checked again because the fallback to index 0 may itself be empty; the arrow is then spent
    // but nothing spawns.
    if (kind < sip.size() && !sip[kind].empty()) {
        const nt::Object* from = bodVznikuSipu.get();
        const nt::Transform& at = from ? from->transform() : transform();
        nt::Object* arrow = w.spawn(sip[kind].view(), at.position(), at.rotation());
        SipObjekt = arrow;
        if (arrow)
            if (HeroProjectile* p = projectile_in(*arrow)) p->aim(target.get(), VznikSipCamera.get(), &object());
    }
    // The last arrow raises the notice at once, without the timer BowReady starts.
    if (celkemSipy <= 0)
        if (nt::Object* notice = nejsouSipyTEXT.get()) notice->set_active(true);
    doAtk1Up = false;
}

void HeroCtrl::AimLookIK() {
    nt::Animator* an = animator();
    const nt::Object* c = cam.get();
    // While pushing an object or evading, the look target is left unset so the body follows its
    // clip.
    if (!an || !c || PushObjectBool || an->current_state(0).is_tag(tag::Evade_F)) return;
    const nt::Transform& ct = c->transform();
    // A point far along the camera's view, so the upper body turns where the camera faces and not
    // towards the camera itself.
    an->set_look_at_position(ct.position() + ct.forward() * kLookAhead);
    an->set_look_at_weight(1.0f, 0.5f, 0.7f, 0.0f, 0.5f);
}

} // namespace game
