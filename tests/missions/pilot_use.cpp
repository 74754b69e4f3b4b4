// "use": operates what the hero is at, with the keys a player presses, then waits until what it
// opens stands open before the walk goes on.
// - A lever (`LeverLogic`): the key E, only while its "use" prompt is up. The point must lie
//   inside the lever's volume and within its `Distance` (3 m) of it; the hero edges closer and
//   faces it (a lever out of view offers no prompt). Done once the statue or door its animator
//   moves has come to rest in its end state.
// - A switch of a switch gate (an object named "Switch"): the operate button ("PushButton"),
//   only while the hero's switch button is up. The point must put the hero's body against the
//   switch (within about 1 m of it). Done once the switch is used, or, when it was the gate's
//   last one, once the gate has risen.
// An action that finds nothing to use, or whose mechanism never opens, stays busy with a message
// that says why, so the run fails at that point.
#include <limits>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/hero/hero_ctrl.h"
#include "game/level/script_lever.h"
#include "game/level/script_switches.h"
#include "game/progress/guiskript.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kLeverRange = 4.0f;  // a lever this near the point is the one meant
constexpr float kSwitchRange = 3.0f; // a switch this near the point is the one meant
constexpr long long kPatience = 8 * 60; // frames to get the prompt up, or for a mechanism to open

enum Phase { Find = 0, KeyDown, Opening };

template <class T>
T* nearest_component(nt::Object& root, const nt::Vec3& at, float range) {
    T* best = nullptr;
    float best_d = range;
    for (T* c : root.get_all_in_children<T>(false)) {
        const float d = flat_distance(c->transform().position(), at);
        if (d < best_d) best = c, best_d = d;
    }
    return best;
}

// The nearest object named `name` (a switch, or one used already), within `range` of `at`.
nt::Object* nearest_named(nt::Object& root, std::string_view name, const nt::Vec3& at, float range) {
    std::vector<nt::Object*> found;
    collect_named(root, name, found);
    nt::Object* best = nullptr;
    float best_d = range;
    for (nt::Object* o : found) {
        if (!o->active_in_hierarchy()) continue;
        const float d = flat_distance(o->transform().position(), at);
        if (d < best_d) best = o, best_d = d;
    }
    return best;
}

// An animator that has played its way into a still end state (the statue moved, the door open).
bool at_rest_in_end_state(const nt::Animator& a) {
    const nt::AnimStateInfo s = a.current_state(0);
    return s.valid() && !a.in_transition(0) && !s.loop && s.normalized_time >= 1.0f;
}

// The gate's own animation has played to its end.
bool risen(const nt::ClipPlayer& clips) {
    const std::string& clip = clips.default_clip.empty() ? clips.first_clip_name() : clips.default_clip;
    return clips.normalized_time(clip) >= 0.999f || (!clips.is_playing() && clips.time(clip) > 0);
}

ActionState use_lever(ActionFrame& f, LeverLogic& lever) {
    nt::InputState& in = f.world.input();
    const nt::Vec3 at = lever.transform().position();
    switch (f.phase) {
    case Find:
        if (lever.finish) {
            f.phase = Opening;
            return ActionState::Busy;
        }
        if (lever.prompt_shown()) {
            f.doing = "pulling the lever (E)";
            release_all(f.world);
            in.set_key(nt::Key::E, true);
            f.phase = KeyDown;
            return ActionState::Busy;
        }
        f.doing = "stepping up to the lever until its use prompt shows";
        steer(f.world, f.hero, at, flat_distance(at, f.hero.transform().position()) > 1.4f ? 0.4f : 0.0f);
        return ActionState::Busy;
    case KeyDown:
        in.set_key(nt::Key::E, false); // the lever answers the key's release
        f.phase = Opening;
        return ActionState::Busy;
    default:
        release_all(f.world);
        if (!lever.finish) {
            f.doing = "the lever did not take the key";
            f.phase = Find;
            return ActionState::Busy;
        }
        f.doing = "waiting for what the lever moves";
        nt::Animator* moved = lever.StatueAnimatorToEnable.get();
        return !moved || at_rest_in_end_state(*moved) ? ActionState::Done : ActionState::Busy;
    }
}

ActionState use_switch(ActionFrame& f, nt::Object* fresh) {
    nt::Object* display = f.world.find_with_tag("gui");
    guiskript* gui = display ? display->get<guiskript>() : nullptr;
    nt::Object* button = gui ? gui->TlacitkoNaSwitch.get() : nullptr;
    if (f.phase == Find && fresh) {
        if (button && button->active_self() && gui->ObjPaky.get() == fresh) {
            f.doing = "working the switch (operate button)";
            release_all(f.world);
            f.world.input().tap_button("PushButton", nt::InputSource::Replay);
            f.phase = Opening;
            return ActionState::Busy;
        }
        f.doing = "stepping up to the switch until the operate button shows";
        const nt::Vec3 at = fresh->transform().position();
        steer(f.world, f.hero, at, flat_distance(at, f.hero.transform().position()) > 0.5f ? 0.35f : 0.0f);
        return ActionState::Busy;
    }
    release_all(f.world);
    // The switch just used (it is renamed when it counts) and the gate it belongs to.
    nt::Object* used = nearest_named(f.mission, "SwitchDone", f.hero.transform().position(), kSwitchRange);
    if (!used) {
        f.doing = "the switch did not take the operate button";
        f.phase = Find;
        return ActionState::Busy;
    }
    skriptNaPaky* gate = nullptr;
    for (nt::Transform* p = used->transform().parent(); p && !gate; p = p->parent())
        gate = p->object().get<skriptNaPaky>();
    if (!gate) return ActionState::Done;
    if (gate->pocetPak < gate->pocetPakMax) {
        // More switches to go, or a gate that lost count.
        std::vector<nt::Object*> left;
        collect_named(gate->object(), "Switch", left);
        if (!left.empty()) return ActionState::Done;
        f.doing = "the gate counts " + std::to_string(gate->pocetPak) + " of its " +
                  std::to_string(gate->pocetPakMax) + " switches, none left to use";
        return ActionState::Busy;
    }
    f.doing = "waiting for the gate to rise";
    nt::ClipPlayer* clips = gate->anim.get();
    return gate->done && (!clips || risen(*clips)) && f.frame - f.started > 60 ? ActionState::Done
                                                                                 : ActionState::Busy;
}

} // namespace

namespace {

ActionState use_what_is_here(ActionFrame& f) {
    const nt::Vec3 here = f.step.at;
    LeverLogic* lever = nearest_component<LeverLogic>(f.mission, here, kLeverRange);
    nt::Object* fresh = nearest_named(f.mission, "Switch", here, kSwitchRange);
    // A lever pulled already gives way to a switch still to be used beside it.
    if (lever && (!lever->finish || !fresh)) return use_lever(f, *lever);
    if (fresh || f.phase != Find) return use_switch(f, fresh);
    f.doing = "nothing to use at this point";
    release_all(f.world);
    return ActionState::Busy;
}

} // namespace

ActionState pilot_use(ActionFrame& f) {
    f.world.input().declare("PushButton");
    const ActionState s = use_what_is_here(f);
    // Still busy long after: the run fails here, saying what it waited for.
    if (s == ActionState::Busy && f.frame - f.started > kPatience) f.doing = "gave up " + f.doing;
    return s;
}

} // namespace game::testing
