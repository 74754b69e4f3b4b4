#pragma once
// Components: behaviour attached to a scene object. The world calls the handlers below
// in the frame order of the game loop; a component overrides the ones it needs.
#include <cstdint>
#include <string_view>

#include "engine/core/arg.h"
#include "engine/core/class_info.h"
#include "engine/core/handle.h"
#include "engine/core/name.h"
#include "engine/core/routine.h"

namespace nt {

class Object;
class World;
class Transform;
class Collider;     // engine/physics
struct Collision;   // engine/physics
class Animator;     // engine/anim

enum HandlerBits : std::uint8_t {
    kFrameHandler = 1,
    kPhysicsHandler = 2,
    kAfterAnimationHandler = 4,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual const ClassInfo& class_info() const = 0;

    Object& object() const { return *object_; }
    World& world() const;
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool active_and_enabled() const { return live_; }
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Timed calls of this component's own methods by name, in game seconds.
    void invoke(std::string_view method, float delay);
    void invoke_repeating(std::string_view method, float delay, float interval);
    void cancel_invoke(std::string_view method);
    void cancel_invoke(); // all of this component's timed calls
    bool is_invoking(std::string_view method) const;
    bool is_invoking() const;

    // Routines; they stop when the object is destroyed or deactivated.
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    // Takes per-frame handlers (HandlerBits) off the world's lists while they have nothing to
    // do, and puts them back in their place in the order; a paused handler costs a frame nothing.
    void pause_handlers(std::uint8_t bits) { paused_ |= bits; }
    void resume_handlers(std::uint8_t bits);
    bool handlers_paused(std::uint8_t bits) const { return (paused_ & bits) == bits; }

    // Calls one of this component's methods by name; false if it has none of that name.
    bool call(NameId method, const Arg& arg = {});

    // Handlers, called by the world and the engine modules.
    virtual void on_create() {}
    virtual void on_start() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_frame() { handlers_ &= ~kFrameHandler; }
    virtual void on_physics_step() { handlers_ &= ~kPhysicsHandler; }
    virtual void on_after_animation() { handlers_ &= ~kAfterAnimationHandler; }
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_root_motion(Animator&) {}
    virtual void on_ik(Animator&, int /*layer*/) {}
    virtual void on_pointer_press() {}
    virtual void on_visible() {}
    virtual void on_invisible() {}

    // The object's body went below the scene's kill height. True when the component dealt
    // with it (put the object back, say); when no component does, the object is removed.
    virtual bool on_fell_out_of_world() { return false; }

    // Whether this component answers root motion itself (the animator then leaves it to it).
    virtual bool takes_root_motion() const { return false; }

private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    std::uint32_t order_ = 0;   // place in the per-frame lists (start order)
    std::uint8_t handlers_ = kFrameHandler | kPhysicsHandler | kAfterAnimationHandler;
    std::uint8_t paused_ = 0;   // handlers taken off the lists
    std::uint8_t listed_ = 0;   // lists it is in
    bool enabled_ = true;
    bool live_ = false;      // enabled and active in hierarchy, after creation
    bool created_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool destroyed_ = false;
};

template <class T>
ObjRef CompRef<T>::owner_of(const Component* c) { return c ? ObjRef(&c->object()) : ObjRef(); }
template <class T>
bool CompRef<T>::alive(const Component* c, const ObjRef& owner) { return owner && !c->destroyed(); }

} // namespace nt
