/*
 * Plays a mission by itself by pressing the game's own controls each frame in the input phase. It
 * collects the route points once from the mission's objects, then picks one thing to do per frame
 * in a fixed order: the action of the current route point, a nearby enemy, a star target, a
 * pickup, and last the walk to the next point. Whatever takes the frame returns early, so later
 * choices run only when the earlier ones have nothing to do. Frame counters kept between calls
 * pace the taps and notice when the hero is stuck.
 */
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
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kReached = 1.6f;      // a route point counts as reached this near (x/z)
constexpr float kFightRange = 9.0f;   // an awake enemy this near is fought
constexpr float kReach = 1.6f;        // slashes from this near
constexpr float kThrowRange = 18.0f;  // star targets this near are thrown at

// "Point 3 climb" -> "climb"; "Point 3" -> "".
std::string action_of(const std::string& name) {
    // Cuts after the second space: in "Point 3 climb" the spaces are at 5 and 7, so the result
    // starts at 8. With fewer than two spaces the search ends in npos and the action is empty.
    const auto first = name.find(' ');
    const auto second = first == std::string::npos ? first : name.find(' ', first + 1);
    return second == std::string::npos ? std::string() : name.substr(second + 1);
}

} // namespace

nt::Object* bow_target(nt::World& w, nt::Object& mission, const RouteStep& step); // pilot_bow.cpp

// Leaves root_ null when the mission is absent or inactive, so poll_input tries again next frame.
// Once root_ is set it is not called again, which keeps the route from being appended twice.
void MissionAutopilot::find_mission(nt::World& w) {
    nt::Object* missions = w.find_by_name("Missions");
    if (!missions) return;
    nt::Object* root = child_named(*missions, "Mission " + std::to_string(mission_));
    if (!root || !root->active_in_hierarchy()) return;
    root_ = root;
    if (nt::Object* route = child_named(*root, "MissionRoute"))
        for (nt::Object* p : route->transform().children())
            route_.push_back({p->transform().position(), action_of(p->name())});
    // Added last and without an action, so the route ends by simply walking to the gate.
    if (nt::Object* gate = child_named(*root, "EndGame")) route_.push_back({gate->transform().position(), ""});
}

nt::Object* MissionAutopilot::enemy_near(nt::World& w, const nt::Vec3& at) const {
    nt::Object* best = nullptr;
    // Starting from the range makes one comparison do both jobs: too far away and not the nearest.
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
    // Looks at direct children of the mission root only; a pickup nested deeper is not found.
    for (nt::Object* o : root_->transform().children()) {
        if (!o->active_in_hierarchy()) continue;
        const std::string& n = o->name();
        // (the quivers are known by their own names)
        if (n != "HVEZDA" && n != "Gold" && n != "Food" && n != "Toulec" && n != "Redtoulec" && n != "Shurikens")
            continue;
        // One up on a loft or a roof is the route's to reach, not a detour's; so is one far below.
        const float dy = o->transform().position().y - at.y;
        // A pickup 2 above the hero is skipped, while one 4 below is still fetched.
        if (dy > 1.8f || dy < -4.5f) continue;
        const float d = flat_distance(o->transform().position(), at);
        if (d < best_d && !on_action_path(o->transform().position())) best = o, best_d = d;
    }
    return best;
}

// On the way of a beam or a swim still to come (a star on the log, in the water): the action
// carries the hero there along its own line, a detour would walk off the edge.
bool MissionAutopilot::on_action_path(const nt::Vec3& p) const {
    // Starts at the current point, so finished beams and swims no longer block pickups. The bound
    // leaves room for i + 1, the far end of the segment.
    for (std::size_t i = next_; i + 1 < route_.size(); ++i) {
        if (route_[i].action != "beam" && route_[i].action != "swim") continue;
        const nt::Vec3 a = route_[i].at, b = route_[i + 1].at;
        const nt::Vec3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
        // The nearest place on the segment, as a share of its length. From (0, 0) to (10, 0), a
        // point at (4, 1) gives t = 0.4 and lies 1 away, so it counts as on the path. The lower
        // limit avoids a division by zero when both points coincide.
        const float t = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-4f), 0.0f, 1.0f);
        if (glm::length(ap - ab * t) < 1.5f) return true;
    }
    return false;
}

nt::Object* MissionAutopilot::target_in_sight(nt::World& w, const nt::Vec3& at) const {
    if (!root_) return nullptr;
    std::vector<nt::Object*> targets;
    collect_named(*root_, "HVEZDA_target", targets);
    nt::Object* best = nullptr;
    float best_d = kThrowRange;
    // Targets a "bow" point further on shoots are left to it.
    std::vector<nt::Object*> for_bow;
    // Any action starting with "bow" reserves its target. Steps before next_ are left out, so a
    // target is free for throwing once its bow step is over.
    for (std::size_t i = next_; i < route_.size(); ++i)
        if (route_[i].action.rfind("bow", 0) == 0)
            if (nt::Object* b = bow_target(w, *root_, route_[i])) for_bow.push_back(b);
    for (nt::Object* t : targets) {
        if (!t->active_in_hierarchy()) continue;
        if (std::find(for_bow.begin(), for_bow.end(), t) != for_bow.end()) continue;
        const float d = flat_distance(t->transform().position(), at);
        if (d < best_d) best = t, best_d = d;
    }
    return best;
}

// Returns true when the action has used up this frame, and false when the caller should go on with
// fights, pickups and walking.
bool MissionAutopilot::run_action(nt::World& w, nt::Object& hero, HeroCtrl& ctrl) {
    if (next_ >= route_.size() || route_[next_].action.empty()) return false;
    const RouteStep& step = route_[next_];
    // A negative value means not started. The distance is checked only then, so a running action
    // may carry the hero away from its point.
    if (action_started_ < 0) {
        if (flat_distance(step.at, hero.transform().position()) >= kReached) return false;
        action_started_ = frame_;
        action_phase_ = 0;
        action_object_ = nt::ObjRef();
    }
    // With an unknown action the pilot lets go of the controls and stays on this step, and doing_
    // names the missing action.
    ActionFn fn = find_action(step.action);
    if (!fn) {
        doing_ = "no route action called \"" + step.action + "\"";
        release_all(w);
        return true;
    }
    ActionFrame f{w, hero, ctrl, *root_, step, next_ + 1 < route_.size() ? &route_[next_ + 1] : nullptr,
                  frame_, action_started_, action_phase_, action_object_, doing_, trace_};
    if (fn(f) == ActionState::Done) {
        ++next_;
        action_started_ = -1;
        // Resets the stuck check, so that the time spent in the action does not cause a jump as
        // soon as walking resumes.
        progress_at_ = hero.transform().position();
        progress_frame_ = frame_;
    }
    return true;
}

void MissionAutopilot::poll_input(nt::World& w) {
    ++frame_;
    trace_ = std::getenv("NT_AUTOPILOT_TRACE") != nullptr;
    // Prints only when the activity changes. The text was set during an earlier frame, so it
    // appears one poll late.
    if (trace_ && doing_ != traced_) {
        std::fprintf(stderr, "%lld %s\n", frame_, doing_.c_str());
        traced_ = doing_;
    }
    nt::InputState& in = w.input();
    declare_controls(w);
    nt::Object* hero = w.find_with_tag("Player");
    if (!hero) return;
    auto* ctrl = hero->get<HeroCtrl>();
    if (!ctrl || ctrl->hero_dead()) {
        // Lets go of the controls so that nothing stays pressed while the hero is dead.
        release_all(w);
        doing_ = "dead";
        return;
    }
    if (!root_) find_mission(w);
    if (!root_) {
        doing_ = "no mission root";
        return;
    }
    // Comes before the fight below: once an action runs, an enemy close by does not interrupt it
    // here.
    if (run_action(w, *hero, *ctrl)) return;
    const nt::Vec3 here = hero->transform().position();
    if (trace_ && frame_ % 30 == 0)
        std::fprintf(stderr, "%lld at %.2f %.2f %.2f, shurikens %d, weapon %d, health %.0f, base %d climb %d grounded %d\n", frame_, here.x, here.y, here.z, ctrl->shurikens(), static_cast<int>(ctrl->weaponState), static_cast<float>(ctrl->zivoty), static_cast<int>(ctrl->baseState), static_cast<int>(ctrl->climbState), ctrl->Grounded());

    // points passed on a detour (a pickup, a fight) count as reached
    while (next_ < route_.size() && route_[next_].action.empty() && flat_distance(route_[next_].at, here) < kReached)
        ++next_;

    if (nt::Object* enemy = enemy_near(w, here)) {
        doing_ = "fighting " + enemy->name();
        if (ctrl->weaponState != HeroCtrl::WeaponState::Sword && frame_ - last_slash_ > 30) {
            in.tap_button("Weapon", nt::InputSource::Replay);
            last_slash_ = frame_;
            return;
        }
        const nt::Vec3 e = enemy->transform().position();
        if (trace_ && frame_ % 30 == 0)
            if (auto* hit = enemy->get<ExampleGotHitComponent>())
                std::fprintf(stderr, "  enemy at %.2f %.2f %.2f, hits taken %d\n", e.x, e.y, e.z, hit->hits_taken());
        // Walks at full speed up to 1.6 from the enemy, then steers with speed 0.
        steer(w, *hero, e, flat_distance(e, here) > kReach ? 1.0f : 0.0f);
        // Slashes from 2.4, a little before the hero stops closing in, and at least 15 frames
        // after the last tap noted in last_slash_.
        if (flat_distance(e, here) < kReach + 0.8f && frame_ - last_slash_ > 14) {
            in.tap_button("Attack", nt::InputSource::Replay);
            last_slash_ = frame_;
        }
        // Standing still in a fight is not being stuck, so the clock is kept fresh.
        progress_frame_ = frame_;
        return;
    }

    // Without shurikens the target is ignored and the route goes on.
    if (nt::Object* t = target_in_sight(w, here); t && ctrl->shurikens() > 0) {
        doing_ = "throwing at a star target";
        if (ctrl->weaponState == HeroCtrl::WeaponState::Sword && frame_ - last_slash_ > 30) {
            in.tap_button("Weapon", nt::InputSource::Replay); // holster first
            last_slash_ = frame_;
        }
        if (aim_since_ < 0) aim_since_ = frame_;
        const bool on = aim(w, t->transform().position(), trace_ && frame_ % 20 == 0);
        // Throws when the aim is on, or after more than 240 frames of trying so that a target that
        // cannot be lined up does not hold the pilot still. Throws are at least 51 frames apart.
        if ((on || frame_ - aim_since_ > 240) && frame_ - last_throw_ > 50) {
            in.tap_button("weaponShuriken", nt::InputSource::Replay);
            last_throw_ = frame_;
        }
        progress_frame_ = frame_;
        return;
    }
    // Reached when nothing is being thrown at, so the next target gets its full aiming time.
    aim_since_ = -1;

    if (nt::Object* p = pickup_near(here, 7.0f)) {
        doing_ = "picking up " + p->name();
        steer(w, *hero, p->transform().position(), 1.0f);
        return;
    }

    if (next_ >= route_.size()) {
        doing_ = "at the end of the route";
        release_all(w);
        return;
    }
    doing_ = "walking to route point " + std::to_string(next_);
    steer(w, *hero, route_[next_].at, 1.0f);
    // Held up (a log, a fence, a step): jump.
    if (flat_distance(here, progress_at_) > 1.0f) {
        progress_at_ = here;
        progress_frame_ = frame_;
    } else if (frame_ - progress_frame_ > 40 && frame_ - last_jump_ > 60) {
        // Jumps after more than 40 frames within 1 unit of the last noted place, and waits more
        // than 60 frames between jumps.
        in.tap_button("Jump", nt::InputSource::Replay);
        last_jump_ = frame_;
    }
}

} // namespace game::testing
