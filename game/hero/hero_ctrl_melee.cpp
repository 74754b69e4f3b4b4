// Blows: the bow release and its cancel, the weapon's slashes and the bare-hand punches and
// kicks, their hit rays (cast once per attack state, past half of its clip), damage, knock-down
// and the swing and hit sounds.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/weapon_loadout.h"
#include "game/hero/hit_receivers.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kHitAt = 0.5f;       // the blow lands past this share of the clip
constexpr float kSwingAt = 0.3f;     // the swing is heard past this share
constexpr float kSlashRange = 2.4f;
constexpr float kFinisherRange = 3.6f;
constexpr float kRayHeight = 0.5f;
constexpr float kZoomOutAfter = 1.5f;
// Reach of the arm and of the weapon the slash ranges were made for (the first katana).
constexpr float kArmReach = 0.7f;
constexpr float kReferenceBlade = 0.95f;

struct BareBlow {
    float damage;
    float range;
};
constexpr BareBlow kKick1{30, 2.2f}, kKick2{50, 3.6f}, kPunch{10, 2.0f};

// The five hit rays: direction (forward + right x side) and length in capsule radii x range.
struct HitRay {
    float side;
    float length;
};
constexpr HitRay kHitRays[] = {{0, 2.0f}, {0.9f, 2.8f}, {-0.7f, 2.5f}, {0.3f, 2.2f}, {-0.3f, 2.2f}};
// When the level rays find no one (on a slope they run into the rising ground or over a foe
// below), the same rays tilted up and down by these angles, the smallest first.
constexpr float kSlopePitches[] = {15, -15, 30, -30, 45, -45};

// Whether a blow that lands on `o` does anything to it.
bool takes_blows(nt::Object* o) {
    return o && (find_receiver<HitReceiver>(*o) || find_receiver<KnockDownReceiver>(*o));
}

enum Sound : std::size_t {
    kSwing = 3, kSwingPunch = 6, kSwingKick1 = 7, kSwingKick2 = 8, kHitBlade = 9,
    kHitPunch1 = 13, kHitKick1 = 14, kHitKick4 = 15, kHitPunch2 = 17, kHitKick2 = 18, kHitKick3 = 19,
    kBowStretch = 2, // in klipy
};

} // namespace

// A longer blade reaches further: the slash ranges scale with arm plus blade.
float HeroCtrl::reach_factor() const {
    const WeaponLoadout* l = loadout();
    const float blade = l ? l->melee_reach() : 0.0f;
    if (blade <= 0) return 1.0f;
    return (kArmReach + blade) / (kArmReach + kReferenceBlade);
}

void HeroCtrl::Attack() {
    const nt::InputState& in = world().input();
    // 1.
    if (in.button_released(controls::Attack) && weaponState == WeaponState::Bow) doAtk1Up = true;
    // 2. the release shoots
    if (BowAttackBool) {
        if (doAtk1Up && weaponState == WeaponState::Bow && celkemSipy >= 1 && !in.button_held(controls::Attack)) {
            doAtk1Up = false;
            if (!crosshair_shown()) show_crosshair(true);
            restore_after_aim(true);
        } else if (doCombat || doCombatBow) {
            // 3. a weapon button puts the drawn bow down unshot
            doAtk1Up = false;
            restore_after_aim(false);
        }
    }
    const float t = st.normalized_time;
    // 4. the weapon's slashes
    int slash = -1;
    for (int i = 0; i < 6; ++i)
        if (st.is_name(slashId[i])) slash = i;
    if (weaponState == WeaponState::Sword && slash >= 0) {
        attackRange = (slash == 2 || slash == 5 ? kFinisherRange : kSlashRange) * reach_factor();
        if (t > kHitAt) ShortAttack(attackRange, ShortDamage);
        else if (t < kHitAt) ShortAttackBool = false;
        swing_sound_rule();
    } else if (weaponState == WeaponState::Bow) {
        swing_sound_rule();
    }
    // 5.
    if (st.is_name(kickId[0]) || st.is_name(kickId[1]) || st.is_name(punchId[0]) || st.is_name(punchId[1])) AttackBase();
}

// After a shot (or a cancelled aim): the attack button shows again, the pose moves on, and
// the zoom ends 1.5 s later.
void HeroCtrl::restore_after_aim(bool shot) {
    TouchPadSwipe(false, false);
    ButtonVisible("Attack", "", "", true);
    stop_routine(BowlastCoroutine);
    zoomOut = start_routine(switchWeaponsSwordBow(kZoomOutAfter, 2));
    BowlastCoroutine = zoomOut;
    if (nt::Animator* an = animator()) an->speed = 1;
    if (shot) sipp();
    BowAttackBool = false;
}

void HeroCtrl::AttackBase() {
    const BareBlow* blow = nullptr;
    if (st.is_name(kickId[0])) blow = &kKick1;
    else if (st.is_name(kickId[1])) blow = &kKick2;
    else if (st.is_name(punchId[0]) || st.is_name(punchId[1])) blow = &kPunch;
    if (!blow) return;
    attackRange = blow->range;
    const float t = st.normalized_time;
    if (t > kHitAt) ShortAttack(attackRange, blow->damage);
    else if (t < kHitAt) ShortAttackBool = false;
    swing_sound_rule();
}

void HeroCtrl::swing_sound_rule() {
    if (st.normalized_time > kSwingAt) {
        if (!ZvukBool) Sounds();
        ZvukBool = true;
    } else {
        ZvukBool = false;
    }
}

void HeroCtrl::ShortAttack(float distance, float dmg) {
    if (ShortAttackBool) return;
    ShortAttackBool = true;
    const nt::Transform& t = transform();
    const nt::Vec3 origin = t.position() + t.up() * kRayHeight;
    const float r = col ? col->radius : 0.35f;
    // The first ray that hits decides.
    nt::RaycastHit first;
    bool any = false;
    for (const HitRay& ray : kHitRays) {
        const nt::Vec3 dir = glm::normalize(t.forward() + t.right() * ray.side);
        if (probe(origin, dir, r * distance * ray.length, EnemyLayers, &first)) {
            any = true;
            break;
        }
    }
    if (!any || !takes_blows(first.object)) {
        // A foe up or down the slope within the same reach; the ground, a wall or anything
        // else in the way stops a tilted ray as it stops a level one.
        for (float pitch : kSlopePitches) {
            const float up = std::sin(glm::radians(pitch)), level = std::cos(glm::radians(pitch));
            for (const HitRay& ray : kHitRays) {
                const nt::Vec3 flat = glm::normalize(t.forward() + t.right() * ray.side);
                nt::RaycastHit hit;
                if (probe(origin, glm::normalize(flat * level + t.up() * up), r * distance * ray.length, EnemyLayers, &hit) &&
                    takes_blows(hit.object)) {
                    ShortAttackHit(hit, dmg);
                    return;
                }
            }
        }
    }
    if (any) ShortAttackHit(first, dmg);
}

void HeroCtrl::ShortAttackHit(const nt::RaycastHit& hit, float dmg) {
    nt::Object* o = hit.object;
    if (!o) return;
    if (HitReceiver* r = find_receiver<HitReceiver>(*o)) r->Damage(dmg);
    if (o->layer() == 0) SoundDeffect();
    if (st.is_name(kickId[0]) || st.is_name(kickId[1]))
        if (KnockDownReceiver* k = find_receiver<KnockDownReceiver>(*o)) k->AddForceBodyLife(dmg);
}

void HeroCtrl::Sounds() {
    nt::AudioSource* src = audio.get();
    if (!src) return;
    auto play = [&](const std::vector<std::string>& list, std::size_t i) {
        if (i < list.size() && !list[i].empty()) src->play_one_shot(list[i]);
    };
    if (st.is_name(kickId[0])) play(zvuk, kSwingKick1);
    else if (st.is_name(kickId[1])) play(zvuk, kSwingKick2);
    else if (st.is_name(punchId[0]) || st.is_name(punchId[1])) play(zvuk, kSwingPunch);
    else if (std::any_of(std::begin(slashId), std::end(slashId), [&](nt::NameId id) { return st.is_name(id); }))
        play(zvuk, kSwing);
    else if (st.is_tag(shootTag)) play(klipy, kBowStretch);
}

void HeroCtrl::SoundDeffect() {
    nt::AudioSource* src = audio.get();
    if (!src) return;
    auto play = [&](std::size_t i) {
        if (i < zvuk.size() && !zvuk[i].empty()) src->play_one_shot(zvuk[i]);
    };
    nt::Random& rng = world().random();
    if (std::any_of(std::begin(slashId), std::end(slashId), [&](nt::NameId id) { return st.is_name(id); })) {
        play(kHitBlade);
    } else if (st.is_name(punchId[0]) || st.is_name(punchId[1])) {
        play(rng.range(0, 1) == 0 ? kHitPunch1 : kHitPunch2);
    } else if (st.is_name(kickId[0]) || st.is_name(kickId[1])) {
        constexpr std::size_t kicks[] = {kHitKick1, kHitKick2, kHitKick3, kHitKick4};
        play(kicks[rng.range(0, 3)]);
    }
}

} // namespace game
