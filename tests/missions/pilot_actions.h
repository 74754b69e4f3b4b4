#pragma once
// Route actions: what the autopilot does at a route point beyond walking to it. A point named
// "Point 3 climb" runs the action "climb" once the hero has reached it; the action runs every
// frame (in the input phase) until it reports Done, and the walk goes on to the next point.
// Fights and pickup detours wait while an action runs.
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Object;
class World;
} // namespace nt

namespace game {
class HeroCtrl;
}

namespace game::testing {

struct RouteStep {
    nt::Vec3 at{0, 0, 0};
    std::string action; // empty: only walk there; "bow Switch": the action "bow", and what it shoots
};

enum class ActionState { Busy, Done };

// What an action sees each frame.
struct ActionFrame {
    nt::World& world;
    nt::Object& hero;
    HeroCtrl& ctrl;
    nt::Object& mission;    // the mission's root
    const RouteStep& step;  // the point the action belongs to
    const RouteStep* next;  // the point after it, if any
    long long frame;        // frames since the run began
    long long started;      // the frame the action began
    int& phase;             // the action's own scratch state, 0 at the start
    nt::ObjRef& held;       // an object the action keeps across frames (what it aims at), empty at the start
    std::string& doing;     // what it is doing, for failure messages
    bool trace;             // NT_AUTOPILOT_TRACE is set
};

using ActionFn = ActionState (*)(ActionFrame&);

// The action of that name (its first word: the rest is for the action to read), or nullptr.
ActionFn find_action(std::string_view name);

} // namespace game::testing
