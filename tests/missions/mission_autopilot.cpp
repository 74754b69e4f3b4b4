#include "tests/missions/mission_autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "game/combat/example_got_hit_component.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/mission_catalogue.h"

namespace game::testing {

namespace {

constexpr float kReached = 1.6f;      // a route point counts as reached this near (x/z)
constexpr float kFightRange = 9.0f;   // an awake enemy this near is fought
constexpr float kReach = 1.6f;        // slashes from this near
constexpr float kThrowRange = 18.0f;  // star targets this near are thrown at
constexpr float kDegPerUnit = 30.0f;  // look-pad deflection per degree of error: 1 at 30 degrees

float flat_distance(const nt::Vec3& a, const nt::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Signed yaw, degrees, from direction `from` to direction `to` (both on the ground plane).
float yaw_error(const nt::Vec3& from, const nt::Vec3& to) {
    const float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
    float d = glm::degrees(b - a);
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

nt::Object* child_named(nt::Object& o, std::string_view name) {
    for (nt::Object* c : o.transform().children())
        if (c->name() == name) return c;
    return nullptr;
}

void collect_named(nt::Object& o, std::string_view name, std::vector<nt::Object*>& out) {
    if (o.name() == name) out.push_back(&o);
    for (nt::Object* c : o.transform().children()) collect_named(*c, name, out);
}

} // namespace

void MissionAutopilot::find_mission(nt::World& w) {
    nt::Object* missions = w.find_by_name("Missions");
    if (!missions) return;
    nt::Object* root = child_named(*missions, "Mission " + std::to_string(mission_));
    if (!root || !root->active_in_hierarchy()) return;
    root_ = root;
    if (nt::Object* route = child_named(*root, "MissionRoute"))
        for (nt::Object* p : route->transform().children()) route_.push_back(p->transform().position());
    if (nt::Object* gate = child_named(*root, "EndGame")) route_.push_back(gate->transform().position());
}

nt::Object* MissionAutopilot::enemy_near(nt::World& w, const nt::Vec3& at) const {
    nt::Object* best = nullptr;
    float best_d = kFightRange;
    for (nt::Object* o : w.find_all_with_tag("barb")) {
        auto* hit = o->get<ExampleGotHitComponent>();
        if (!hit || hit->dead) continue;
        const float d = flat_distance(o->transform().position(), at);
        if (d < best_d && std::abs(o->transform().position().y - at.y) < 3) best = o, best_d = d;
    }
    return best;
}

// The nearest pickup of the mission still lying about within `range`.
nt::Object* MissionAutopilot::pickup_near(const nt::Vec3& at, float range) const {
    if (!root_) return nullptr;
    nt::Object* best = nullptr;
    float best_d = range;
    for (nt::Object* o : root_->transform().children()) {
        if (!o->active_in_hierarchy()) continue;
        const std::string& n = o->name();
        if (n != "HVEZDA" && n != "Gold" && n != "Food" && n != "Quiver" && n != "RedQuiver" && n != "Shurikens")
            continue;
        const float d = flat_distance(o->transform().position(), at);
        if (d < best_d) best = o, best_d = d;
    }
    return best;
}

nt::Object* MissionAutopilot::target_in_sight(nt::World& w, const nt::Vec3& at) const {
    if (!root_) return nullptr;
    std::vector<nt::Object*> targets;
    collect_named(*root_, "HVEZDA_target", targets);
    nt::Object* best = nullptr;
    float best_d = kThrowRange;
    for (nt::Object* t : targets) {
        if (!t->active_in_hierarchy()) continue;
        const float d = flat_distance(t->transform().position(), at);
        if (d < best_d) best = t, best_d = d;
    }
    return best;
}

void MissionAutopilot::steer(nt::World& w, nt::Object& hero, const nt::Vec3& to, float forward) {
    nt::InputState& in = w.input();
    const nt::Vec3 here = hero.transform().position();
    const float err = yaw_error(hero.transform().forward(), to - here);
    in.set_axis("HorizontalFreeLook", std::clamp(err / kDegPerUnit, -1.0f, 1.0f), nt::InputSource::Replay);
    in.set_axis("VerticalFreeLook", 0, nt::InputSource::Replay);
    // Slow down while turning hard, so the hero does not circle a point.
    in.set_axis("Vertical", std::abs(err) > 70 ? 0.2f * forward : forward, nt::InputSource::Replay);
    in.set_axis("Horizontal", 0, nt::InputSource::Replay);
}

// Turns the camera's line of sight onto `at`; true when it is on it.
bool MissionAutopilot::aim(nt::World& w, const nt::Vec3& at) {
    nt::InputState& in = w.input();
    nt::Object* cam = w.find_with_tag("MainCamera");
    if (!cam) return false;
    const nt::Vec3 eye = cam->transform().position();
    const nt::Vec3 look = cam->transform().forward();
    const nt::Vec3 want = glm::normalize(at - eye);
    const float yaw = yaw_error(look, want);
    const float pitch_look = glm::degrees(std::asin(std::clamp(look.y, -1.0f, 1.0f)));
    const float pitch_want = glm::degrees(std::asin(std::clamp(want.y, -1.0f, 1.0f)));
    const float pitch = pitch_want - pitch_look;
    in.set_axis("Vertical", 0, nt::InputSource::Replay);
    in.set_axis("Horizontal", 0, nt::InputSource::Replay);
    in.set_axis("HorizontalFreeLook", std::clamp(yaw / 12.0f, -1.0f, 1.0f), nt::InputSource::Replay);
    in.set_axis("VerticalFreeLook", std::clamp(-pitch / 12.0f, -1.0f, 1.0f), nt::InputSource::Replay);
    if (std::getenv("NT_AUTOPILOT_TRACE") && frame_ % 20 == 0)
        std::fprintf(stderr, "  aim yaw %.1f pitch %.1f (look %.2f %.2f %.2f)\n", yaw, pitch, look.x, look.y, look.z);
    return std::abs(yaw) < 1.5f && std::abs(pitch) < 1.5f;
}

void MissionAutopilot::release_all(nt::World& w) {
    nt::InputState& in = w.input();
    for (const char* a : {"Vertical", "Horizontal", "HorizontalFreeLook", "VerticalFreeLook"})
        in.set_axis(a, 0, nt::InputSource::Replay);
}

void MissionAutopilot::poll_input(nt::World& w) {
    ++frame_;
    if (std::getenv("NT_AUTOPILOT_TRACE") && doing_ != traced_) {
        std::fprintf(stderr, "%lld %s\n", frame_, doing_.c_str());
        traced_ = doing_;
    }
    nt::InputState& in = w.input();
    for (const char* b : {"Attack", "Weapon", "weaponShuriken", "Jump"}) in.declare(b);
    for (const char* a : {"Vertical", "Horizontal", "HorizontalFreeLook", "VerticalFreeLook"}) in.declare(a);
    nt::Object* hero = w.find_with_tag("Player");
    if (!hero) return;
    auto* ctrl = hero->get<HeroCtrl>();
    if (!ctrl || ctrl->hero_dead()) {
        release_all(w);
        doing_ = "dead";
        return;
    }
    if (!root_) find_mission(w);
    if (!root_) {
        doing_ = "no mission root";
        return;
    }
    const nt::Vec3 here = hero->transform().position();
    if (std::getenv("NT_AUTOPILOT_TRACE") && frame_ % 30 == 0)
        std::fprintf(stderr, "%lld at %.2f %.2f %.2f, shurikens %d, weapon %d, health %.0f\n", frame_, here.x, here.y, here.z, ctrl->shurikens(), static_cast<int>(ctrl->weaponState), static_cast<float>(ctrl->zivoty));

    if (nt::Object* enemy = enemy_near(w, here)) {
        doing_ = "fighting " + enemy->name();
        if (ctrl->weaponState != HeroCtrl::WeaponState::Sword && frame_ - last_slash_ > 30) {
            in.tap_button("Weapon", nt::InputSource::Replay);
            last_slash_ = frame_;
            return;
        }
        const nt::Vec3 e = enemy->transform().position();
        if (std::getenv("NT_AUTOPILOT_TRACE") && frame_ % 30 == 0)
            if (auto* hit = enemy->get<ExampleGotHitComponent>())
                std::fprintf(stderr, "  enemy at %.2f %.2f %.2f, hits taken %d\n", e.x, e.y, e.z, hit->hits_taken());
        steer(w, *hero, e, flat_distance(e, here) > kReach ? 1.0f : 0.0f);
        if (flat_distance(e, here) < kReach + 0.8f && frame_ - last_slash_ > 14) {
            in.tap_button("Attack", nt::InputSource::Replay);
            last_slash_ = frame_;
        }
        progress_frame_ = frame_;
        return;
    }

    if (nt::Object* t = target_in_sight(w, here); t && ctrl->shurikens() > 0) {
        doing_ = "throwing at a star target";
        if (ctrl->weaponState == HeroCtrl::WeaponState::Sword && frame_ - last_slash_ > 30) {
            in.tap_button("Weapon", nt::InputSource::Replay); // holster first
            last_slash_ = frame_;
        }
        if (aim_since_ < 0) aim_since_ = frame_;
        const bool on = aim(w, t->transform().position());
        if ((on || frame_ - aim_since_ > 240) && frame_ - last_throw_ > 50) {
            in.tap_button("weaponShuriken", nt::InputSource::Replay);
            last_throw_ = frame_;
        }
        progress_frame_ = frame_;
        return;
    }
    aim_since_ = -1;

    if (nt::Object* p = pickup_near(here, 7.0f)) {
        doing_ = "picking up " + p->name();
        steer(w, *hero, p->transform().position(), 1.0f);
        return;
    }

    while (next_ < route_.size() && flat_distance(route_[next_], here) < kReached) ++next_;
    if (next_ >= route_.size()) {
        doing_ = "at the end of the route";
        release_all(w);
        return;
    }
    doing_ = "walking to route point " + std::to_string(next_);
    steer(w, *hero, route_[next_], 1.0f);
    // Held up (a log, a fence, a step): jump.
    if (flat_distance(here, progress_at_) > 1.0f) {
        progress_at_ = here;
        progress_frame_ = frame_;
    } else if (frame_ - progress_frame_ > 40 && frame_ - last_jump_ > 60) {
        in.tap_button("Jump", nt::InputSource::Replay);
        last_jump_ = frame_;
    }
}

} // namespace game::testing
