/*
 * Drives the frame loop and the lifetimes of objects, components, timed calls and coroutine
 * routines. A step advances the clocks, polls input, starts new components, runs physics and frame
 * handlers, then timed calls, routines and animation, and ends with destruction and drawing.
 * Handlers may create, remove or destroy things at nearly every point, so loops go by index,
 * queues are swapped out before being walked, and flags are checked again after a call.
 * Destruction first sets flags and runs handlers; end_of_frame later sweeps the lists and recycles
 * the objects, which keeps the raw pointers in lists and queues valid until then.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nt {

// The seed is read from config_, because the parameter has been moved from by then. This needs
// config_ to be declared before random_ in the class, as members are initialised in declaration
// order.
World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {
    log_.set_echo_to_stderr(config_.log_to_stderr);
    // A log file that cannot be opened does not stop the world from being set up; it only leaves
    // an error in the log.
    if (!config_.log_path.empty() && !log_.open_file(config_.log_path))
        log_.error("Cannot open log file ", config_.log_path);
    store_ = std::make_unique<PreferenceStore>(config_.store_path);
    std::vector<std::string> report;
    store_->load(&report);
    for (const auto& line : report) log_.line(line);
    // Set after loading, whose messages came back through the report vector. The callback captures
    // this world and uses log_, so both must outlive the store's last report.
    store_->set_reporter([this](const std::string& line) { log_.line(line); });
}

World::~World() {
    // Routines first: their frames may hold references into components.
    destroy_routines();
    store_->flush(true);
    // Components go while the subsystems they report to still exist. Their handlers may make
    // objects and components on the way out (a drop, an effect), so the lists are walked by
    // index and what was made meanwhile goes the same way.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k)
            if (Component* c = objects_[i]->components_[k].get(); c->live_) {
                // Cleared before the handler runs, so a nested change of state sees the component
                // as already off. This first pass disables every live component before the next
                // pass destroys any.
                c->live_ = false;
                c->on_disable();
            }
    // The second pass also disables components that went live during the first, then sends
    // on_destroy to those that had on_create and were not destroyed earlier.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k) {
            Component* c = objects_[i]->components_[k].get();
            if (c->live_) {
                c->live_ = false;
                c->on_disable();
            }
            if (c->created_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->on_destroy();
            }
        }
    // Repeated because the disable and destroy handlers above may have started new routines, whose
    // frames must go before the components are freed.
    destroy_routines();
    // Every object is marked dead before the first component is freed, so component destructors
    // find no object still flagged alive.
    for (Object* o : objects_) o->alive_ = false;
    for (Object* o : objects_) o->components_.clear();
    subsystem_index_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back(); // last added goes first
}

// Destroying a handle runs the destructors of the coroutine's locals. No routine may be executing
// at this point. The id counter is not reset, so handles given out earlier do not match routines
// started afterwards.
void World::destroy_routines() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    free_routines_.clear();
    running_routines_.clear();
    routine_slot_of_.clear();
}

// Does not return. The message goes to stderr as well as the log, and abort skips the destructors,
// so the store gets no final flush from ~World.
void World::missing_subsystem(std::string_view name) {
    const std::string line = "No " + std::string(name) + " subsystem in this world: install it at set-up";
    log_.write(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

// --- objects ---

Object& World::create_object(std::string name, Transform* parent) {
    // Slots own the objects and keep them until the world goes, so an Object pointer stays valid
    // memory but may come to stand for a later object. objects_ holds the current ones in creation
    // order.
    Object* o;
    if (!free_slots_.empty()) {
        o = slots_[free_slots_.back()].get();
        free_slots_.pop_back();
        o->alive_ = true;
    } else {
        slots_.push_back(std::unique_ptr<Object>(new Object(*this)));
        o = slots_.back().get();
        o->slot_ = static_cast<std::uint32_t>(slots_.size() - 1);
    }
    o->name_ = std::move(name);
    o->scene_ = scene_;
    objects_.push_back(o);
    if (parent) {
        o->transform_.parent_ = &parent->object();
        parent->children_.push_back(o);
        // A child made under an inactive parent starts inactive, and its components get on_create
        // only when it is activated.
        o->active_in_hierarchy_ = parent->object().active_in_hierarchy_;
        o->scene_ = parent->object().scene_;
    }
    // While created_ is false, on_component_attached holds back the creation handlers; end_batch
    // runs them once the whole batch is built.
    if (batch_depth_ > 0) batch_objects_.push_back(o);
    else o->created_ = true;
    return *o;
}

// Returns a dead object to its initial state and frees its components, so no list may still point
// at them. alive_ stays false until create_object takes the slot again.
void World::recycle(Object& o) {
    while (o.watchers_) o.remove_watcher(*o.watchers_);
    o.components_.clear();
    o.removed_.clear();
    o.transform_.children_.clear();
    o.transform_.parent_ = nullptr;
    o.transform_.local_position_ = Vec3(0.0f);
    o.transform_.local_rotation_ = Quat(1, 0, 0, 0);
    o.transform_.local_scale_ = Vec3(1.0f);
    o.transform_.dirty_ = true;
    o.name_.clear();
    o.set_tag("Untagged");
    o.layer_ = 0;
    o.active_self_ = o.active_in_hierarchy_ = true;
    o.kept_ = o.destroy_pending_ = o.created_ = false;
    // A changed generation lets a reference that noted the old number tell the slot's next object
    // from the one it meant.
    ++o.generation_;
    free_slots_.push_back(o.slot_);
}

// A delay counts in game time: asked for at time 10 with delay 2, the object goes in the first
// end_of_frame at time 12 or later. A delayed request does not set destroy_pending_, so an earlier
// immediate destroy still works.
void World::destroy(Object& object, float delay) {
    if (!object.alive_ || object.destroy_pending_) return;
    if (delay > 0) {
        delayed_destroys_.push_back({clock_.time + delay, ObjRef(&object)});
        return;
    }
    object.destroy_pending_ = true;
    destroy_queue_.push_back(&object);
}

// Runs the handlers at once but frees nothing: components stay allocated until end_of_frame
// recycles the object. Each child erases itself from its parent's list, which is why that list is
// walked from the back.
void World::destroy_now(Object& o) {
    if (!o.alive_) return;
    // Children first, so a parent's handlers still see its children disappear.
    for (std::size_t i = o.transform_.children_.size(); i-- > 0;) destroy_now(*o.transform_.children_[i]);
    stop_routines(o);
    for (auto& c : o.components_) {
        if (c->destroyed_) continue;
        if (c->live_) make_live(*c, false);
        // Set before on_destroy, so a nested removal or destruction passes over this component.
        // on_disable has already run, while the component still counted as existing.
        c->destroyed_ = true;
        if (c->created_) c->on_destroy();
    }
    if (o.transform_.parent_) {
        auto& s = o.transform_.parent_->transform_.children_;
        s.erase(std::remove(s.begin(), s.end(), &o), s.end());
        o.transform_.parent_ = nullptr;
    }
    o.alive_ = false;
    lists_dirty_ = true;
}

// A linear search that returns the earliest created match. Inactive objects are passed over, but
// one waiting in the destroy queue is still found until end_of_frame reaches it.
Object* World::find_by_name(std::string_view name) const {
    for (Object* o : objects_)
        if (o->alive_ && o->active_in_hierarchy_ && o->name_ == name) return o;
    return nullptr;
}

Object* World::find_with_tag(NameId tag) const {
    for (Object* o : objects_)
        if (o->alive_ && o->active_in_hierarchy_ && o->tag_id_ == tag) return o;
    return nullptr;
}

std::vector<Object*> World::find_all_with_tag(NameId tag) const {
    std::vector<Object*> out;
    for (Object* o : objects_)
        if (o->alive_ && o->active_in_hierarchy_ && o->tag_id_ == tag) out.push_back(o);
    return out;
}

void World::begin_batch() { ++batch_depth_; }

void World::end_batch() {
    // Batches nest, and only the outermost end does the work; an end without a begin is ignored.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    std::vector<Object*> batch;
    // Swapped out first, so creation handlers can open a batch of their own without changing the
    // list walked here.
    batch.swap(batch_objects_);
    // All objects are marked before any handler runs, so a component that a handler adds to
    // another object of the batch is created at once.
    for (Object* o : batch) o->created_ = true;
    for (Object* o : batch)
        if (o->alive_ && o->active_in_hierarchy_) create_components(*o);
}

void World::create_components(Object& o) {
    // Index loop: creation handlers may add components.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // Refers to the component itself, not to its place in the vector, so it stays good when
        // on_create adds components and the vector grows.
        Component& c = *o.components_[i];
        if (c.created_ || c.destroyed_) continue;
        // Set first so that a nested pass does not create the component twice. The conditions
        // below are read again because on_create may destroy, disable or deactivate. Each
        // component goes live before the next one gets on_create.
        c.created_ = true;
        c.on_create();
        if (!c.destroyed_ && o.alive_ && o.active_in_hierarchy_ && c.enabled_) make_live(c, true);
    }
}

// Does nothing when the state already matches, so callers may repeat a request without sending a
// handler twice.
void World::make_live(Component& c, bool live) {
    if (c.live_ == live) return;
    c.live_ = live;
    if (live) {
        c.on_enable();
        // on_start waits for run_start_handlers. The queued flag keeps a component that is
        // switched off and on again before then from entering the queue twice.
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.push_back(&c);
        }
    } else {
        c.on_disable();
    }
}

// On an object that is inactive or still in a batch nothing happens yet; create_components catches
// up on activation or at the end of the batch.
void World::on_component_attached(Component& c) {
    Object& o = c.object();
    if (o.created_ && o.active_in_hierarchy_) {
        c.created_ = true;
        c.on_create();
        if (!c.destroyed_ && c.enabled_ && o.alive_ && o.active_in_hierarchy_) make_live(c, true);
    }
}

// The component is only flagged and noted here, since handler lists still point at it and the
// removal may come from its own handler. end_of_frame moves it to the object's removed_ list.
void World::on_component_removed(Component& c) {
    if (c.live_) make_live(c, false);
    stop_routines(c);
    c.destroyed_ = true;
    if (c.created_) c.on_destroy();
    removed_components_.push_back(&c);
    lists_dirty_ = true;
}

void World::on_object_activation(Object& o, bool active) {
    if (!o.created_ || !o.alive_) return;
    if (active) {
        create_components(o);
        // create_components has just handled the new components; this loop turns on those created
        // earlier and switched off since. Deactivation stops routines but leaves timed calls
        // running, as run_timed_calls does not look at live_.
        for (auto& c : o.components_)
            if (c->created_ && !c->destroyed_ && c->enabled_) make_live(*c, true);
    } else {
        for (auto& c : o.components_)
            if (c->live_) make_live(*c, false);
        stop_routines(o);
    }
}

// Only scene_time restarts. clock_.time runs on, so delayed destructions, timed calls and waiting
// routines keep their due times across scenes.
void World::set_current_scene(int scene, std::string name) {
    scene_ = scene;
    scene_name_ = std::move(name);
    clock_.scene_time = 0;
}

void World::destroy_scene(int scene) {
    // Roots are collected first because destroy handlers may add to objects_. Children go with
    // their root whatever scene or kept_ flag they carry themselves.
    std::vector<Object*> roots;
    for (Object* o : objects_)
        if (o->alive_ && !o->transform_.parent_ && o->scene_ == scene && !o->kept_) roots.push_back(o);
    for (Object* o : roots) destroy_now(*o);
}

Object* World::spawn(std::string_view name) {
    if (!hooks_.spawn_template) {
        log_.write("Cannot spawn ", name, ": no template source");
        return nullptr;
    }
    return hooks_.spawn_template(*this, name);
}

Object* World::spawn(std::string_view name, const Vec3& position, const Quat& rotation) {
    Object* o = spawn(name);
    if (o) o->transform().set_position_and_rotation(position, rotation);
    return o;
}

Object* World::clone(const Object& original, const Vec3& position, const Quat& rotation) {
    if (!hooks_.clone_object) {
        log_.write("Cannot copy ", original.path(), ": no template source");
        return nullptr;
    }
    Object* o = hooks_.clone_object(*this, original);
    if (o) o->transform().set_position_and_rotation(position, rotation);
    return o;
}

// --- timed calls ---

void World::schedule(Component& c, NameId method, float delay, float interval) {
    // Unknown names are refused here, before an entry is taken. An interval of zero or more
    // repeats the call, a negative one runs it once, and a negative delay counts as zero.
    if (!c.class_info().find_method(method)) {
        log_.write("No method to call by name on ", c.class_info().name, " (", c.object().path(), ")");
        return;
    }
    TimedCall* call;
    if (!free_calls_.empty()) {
        call = free_calls_.back();
        free_calls_.pop_back();
    } else {
        call_pool_.push_back(std::make_unique<TimedCall>());
        call = call_pool_.back().get();
    }
    *call = TimedCall{clock_.time + std::max(delay, 0.0f), call_order_++, &c, ObjRef(&c.object()), method, interval, false};
    calls_.push(call);
}

// Entries are only marked and leave the heap when they come due. Method 0 matches every call of
// the component; free entries have a null target and so never match.
void World::cancel(Component& c, NameId method) {
    for (auto& call : call_pool_)
        if (call->target == &c && (method == 0 || call->method == method)) call->cancelled = true;
}

// Asked from inside a called method, this is true for a repeating call, which is already queued
// again, and false for a one-time call, whose entry has been released.
bool World::scheduled(const Component& c, NameId method) const {
    for (const auto& call : call_pool_)
        if (call->target == &c && !call->cancelled && (method == 0 || call->method == method)) return true;
    return false;
}

void World::run_timed_calls() {
    // Calls queued during this pass get numbers from this limit up and wait for the next frame, so
    // a method that schedules itself with no delay cannot loop forever. A repeating call also runs
    // at most once per pass: due at 1.0 with interval 0.1 and the clock at 1.25, it runs once and
    // is left due at 1.1.
    const std::uint64_t order_limit = call_order_;
    while (!calls_.empty()) {
        TimedCall* call = calls_.top();
        if (call->due > clock_.time + 1e-6 || call->order >= order_limit) break;
        calls_.pop();
        Component* target = call->target;
        // The order of these tests matters: the owner reference must prove good before target is
        // read, because a recycled object's components have been freed.
        const bool live = target && !call->cancelled && call->owner && !target->destroyed_;
        if (live) {
            if (call->interval >= 0) {
                // Re-queue before the call, so the method can cancel its own repetition.
                call->due += std::max(call->interval, 1e-6f);
                call->order = call_order_++;
                calls_.push(call);
            } else {
                // Released before the call, so the method may schedule again and get this same
                // entry. That is why the call below goes through the local target.
                call->target = nullptr;
                free_calls_.push_back(call);
            }
            if (const MethodInfo* m = target->class_info().find_method(call->method)) m->call(*target, {});
        } else {
            call->target = nullptr;
            free_calls_.push_back(call);
        }
    }
}

// --- routines ---

RoutineHandle World::start_routine(Component& c, Routine routine) {
    // Takes the coroutine over from the Routine object; an empty one gives a handle with id 0. The
    // body runs at once up to its first wait, so the handle returned may belong to a routine that
    // has already finished.
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t slot;
    if (!free_routines_.empty()) {
        slot = free_routines_.back();
        free_routines_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    const std::uint32_t id = next_routine_id_++;
    routines_[slot] = RoutineSlot{h, &c, id, 0, clock_.frame};
    routine_slot_of_[id] = slot;
    resume(routines_[slot]);
    return RoutineHandle{id};
}

bool World::resume(RoutineSlot& slot_ref) {
    // Copied because the routine may start others, which can grow routines_ and leave slot_ref
    // dangling. The slot is looked up again by id afterwards.
    const std::uint32_t id = slot_ref.id;
    Routine::Handle h = slot_ref.handle;
    // Clears the last request, so a suspension that sets none reads as None and resumes next
    // frame.
    h.promise().wait = {};
    // A stack, because a running routine can start another that runs inside it. stop_routine uses
    // it to avoid destroying a frame that is still executing.
    running_routines_.push_back(id);
    h.resume();
    running_routines_.pop_back();
    auto it = routine_slot_of_.find(id);
    RoutineSlot& slot = routines_[it->second];
    // done() can be read here because the routine suspends at its end instead of freeing its own
    // frame; the frame is destroyed just below.
    const bool stop = slot.stop_requested || h.done();
    if (stop) {
        h.destroy();
        free_routines_.push_back(it->second);
        slot = RoutineSlot{};
        routine_slot_of_.erase(it);
        return false;
    }
    const WaitRequest& w = h.promise().wait;
    slot.frame = clock_.frame;
    // Relative seconds become a due time on the chosen clock: waiting 0.5 from time 4.0 gives 4.5.
    // The game clock stands still while held, the unscaled one does not.
    if (w.kind == WaitKind::GameSeconds) slot.due = clock_.time + w.seconds;
    else if (w.kind == WaitKind::RealSeconds) slot.due = clock_.unscaled_time + w.seconds;
    return true;
}

bool World::routine_ready(const RoutineSlot& slot) const {
    if (slot.frame >= clock_.frame) return false; // never twice in one frame
    const WaitRequest& w = slot.handle.promise().wait;
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    case WaitKind::GameSeconds: return clock_.time + 1e-6 >= slot.due;
    case WaitKind::RealSeconds: return clock_.unscaled_time + 1e-6 >= slot.due;
    case WaitKind::Until: return !w.condition || w.condition();
    // A finished or stopped routine has left the map, so an id that is not found, 0 included, ends
    // the wait.
    case WaitKind::Routine: return !routine_slot_of_.count(w.routine);
    }
    return true;
}

void World::run_routines() {
    // Routines started during the pass in new slots lie beyond this count; those that take a freed
    // slot are held back by the frame check in routine_ready.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle || routines_[i].stop_requested) continue;
        if (routines_[i].owner->destroyed_) { stop_routine(RoutineHandle{routines_[i].id}); continue; }
        if (routine_ready(routines_[i])) resume(routines_[i]);
    }
}

void World::stop_routine(RoutineHandle handle) {
    auto it = routine_slot_of_.find(handle.id);
    if (it == routine_slot_of_.end()) return;
    RoutineSlot& slot = routines_[it->second];
    // The search covers the whole stack, so a routine that is waiting for a nested start_routine
    // to return is also only marked. resume destroys it once control comes back.
    if (std::find(running_routines_.begin(), running_routines_.end(), handle.id) != running_routines_.end()) {
        slot.stop_requested = true; // destroyed when it suspends
        return;
    }
    slot.handle.destroy();
    free_routines_.push_back(it->second);
    slot = RoutineSlot{};
    routine_slot_of_.erase(it);
}

void World::stop_routines(const Component& c) {
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].handle && routines_[i].owner == &c) stop_routine(RoutineHandle{routines_[i].id});
}

void World::stop_routines(const Object& o) {
    if (routine_slot_of_.empty()) return;
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].handle && &routines_[i].owner->object() == &o) stop_routine(RoutineHandle{routines_[i].id});
}

// --- the frame ---

void World::run_start_handlers() {
    // Components that go live during on_start are started in the next round of the same frame. The
    // limit bounds endless chains: if each start makes one more component, eight start now and the
    // ninth next frame.
    for (int round = 0; round < 8 && !start_queue_.empty(); ++round) {
        std::vector<Component*> queue;
        queue.swap(start_queue_);
        for (Component* c : queue) {
            // Cleared before the live check, so a component that is switched off now can be queued
            // again by make_live.
            c->start_queued_ = false;
            if (c->destroyed_ || c->started_) continue;
            if (!c->live_) continue; // queued again when it goes live
            c->started_ = true;
            c->on_start();
            if (c->destroyed_) continue;
            // Listed only for the handlers its class has and has not paused.
            c->handlers_ &= c->class_info().handlers;
            // The start order fixes the component's place in the handler lists, and
            // insert_in_order uses it to put a resumed one back.
            c->order_ = ++next_order_;
            c->listed_ = c->handlers_ & ~c->paused_;
            if (c->listed_ & kFrameHandler) frame_list_.push_back(c);
            if (c->listed_ & kPhysicsHandler) physics_list_.push_back(c);
            if (c->listed_ & kAfterAnimationHandler) after_animation_list_.push_back(c);
        }
    }
}

void World::run_list(std::vector<Component*>& list, std::uint8_t bit, void (Component::*handler)()) {
    // The list and position are members so that insert_in_order can correct them when a handler
    // resumes another component in mid-walk.
    running_list_ = &list;
    running_end_ = list.size();
    auto drop = [&](Component* c) {
        // Blanked, not erased, so the indexes of the walk hold; end_of_frame removes the gaps.
        list[running_at_] = nullptr;
        c->listed_ &= static_cast<std::uint8_t>(~bit);
        lists_dirty_ = true;
    };
    for (running_at_ = 0; running_at_ < running_end_; ++running_at_) {
        Component* c = list[running_at_];
        if (!c) continue;
        if (c->destroyed_ || !(c->handlers_ & bit) || (c->paused_ & bit)) { drop(c); continue; }
        // A disabled component stays listed and keeps its place for when it is enabled again.
        if (!c->live_) continue;
        (c->*handler)();
        if (!(c->handlers_ & bit) || (c->paused_ & bit)) drop(c);
    }
    running_list_ = nullptr;
}

void World::resume_handlers(Component& c, std::uint8_t bits) {
    c.paused_ &= static_cast<std::uint8_t>(~bits);
    if (!c.started_ || c.destroyed_) return; // listed when it starts
    const std::pair<std::uint8_t, std::vector<Component*>*> lists[] = {
        {kFrameHandler, &frame_list_}, {kPhysicsHandler, &physics_list_}, {kAfterAnimationHandler, &after_animation_list_}};
    // The listed bit guards against double entries: a component paused and resumed before the walk
    // drops it is still in the list and is not inserted again.
    for (const auto& [bit, list] : lists)
        if ((bits & bit) && (c.handlers_ & bit) && !(c.listed_ & bit)) {
            insert_in_order(*list, c);
            c.listed_ |= bit;
        }
}

// Back in its place by start order, as if it had never left (a list being walked keeps its
// position on the component it is at).
void World::insert_in_order(std::vector<Component*>& list, Component& c) {
    // Searches from the back, stepping over blanked entries: order 7 goes into 3, 5, 9 at index 2.
    std::size_t at = list.size();
    while (at > 0 && (!list[at - 1] || list[at - 1]->order_ > c.order_)) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &c);
    if (&list != running_list_) return;
    // An insertion at or before the current index pushes the current component along. With the
    // walk at 4 and an insertion at 2 it moves to 5; without this step it would run twice, and the
    // resumed one waits for the next walk.
    if (at <= running_at_) ++running_at_;
    // The equal case counts too, so a component put back at the very end still runs in this walk.
    if (at <= running_end_) ++running_end_;
}

void World::run_physics_steps() {
    physics_accumulator_ += clock_.delta;
    const double step = clock_.fixed_step;
    // Whole steps are taken and the rest is kept: from an empty accumulator, a delta of 0.05 with
    // step 0.02 runs two steps and leaves 0.01. The small tolerance stops rounding from delaying a
    // step. fixed_step must be above zero for the loop to end.
    while (physics_accumulator_ + 1e-9 >= step) {
        physics_accumulator_ -= step;
        clock_.fixed_time += step;
        clock_.in_physics_step = true;
        run_list(physics_list_, kPhysicsHandler, &Component::on_physics_step);
        for (auto& s : subsystems_) s->physics_step(*this, clock_.fixed_step);
        clock_.in_physics_step = false;
    }
    for (auto& s : subsystems_) s->after_physics(*this);
}

void World::end_of_frame() {
    if (!delayed_destroys_.empty()) {
        for (auto& d : delayed_destroys_)
            if (d.due <= clock_.time + 1e-6 && d.object) destroy(*d.object);
        std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) { return d.due <= clock_.time + 1e-6 || !d.object; });
    }
    // Destroy handlers may queue more objects, and the growing list is followed to its end, so
    // those go in the same frame.
    for (std::size_t i = 0; i < destroy_queue_.size(); ++i) destroy_now(*destroy_queue_[i]);
    destroy_queue_.clear();

    // Runs before the sweep, so objects a subsystem destroys outright here are cleaned up this
    // frame, while those it queues with destroy wait for the next.
    for (auto& s : subsystems_) s->end_frame(*this);

    if (lists_dirty_) {
        auto gone = [](Component* c) { return !c || c->destroyed_; };
        std::erase_if(frame_list_, gone);
        std::erase_if(physics_list_, gone);
        std::erase_if(after_animation_list_, gone);
        std::erase_if(start_queue_, gone);
        // Their components are freed below: forget them, the heap drops the calls when due.
        for (auto& call : call_pool_)
            if (call->target && call->target->destroyed_) {
                call->cancelled = true;
                call->target = nullptr;
            }
        // Must come before recycle: a removed component may belong to an object that died in the
        // same frame, and reading it after its object was cleared would touch freed memory.
        for (Component* c : removed_components_) {
            Object& o = c->object();
            auto& list = o.components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) { o.removed_.push_back(std::move(*it)); list.erase(it); break; }
        }
        removed_components_.clear();
        std::vector<Object*> dead;
        // Dead objects are collected while the rest keep their creation order, and are recycled
        // only when no list holds them.
        std::erase_if(objects_, [&](Object* o) {
            if (o->alive_) return false;
            dead.push_back(o);
            return true;
        });
        // Timed calls still queued for dead objects are dropped by their stale references.
        for (Object* o : dead) recycle(*o);
        lists_dirty_ = false;
    }
    store_->flush(false); // hands a changed store to its writer; reports a write that failed
}

void World::step(float real_delta) {
    // Written as a negated test so that NaN becomes zero along with negative values.
    if (!(real_delta >= 0)) real_delta = 0;
    clock_.unscaled_delta = real_delta;
    clock_.unscaled_time += real_delta;
    const float scale = clock_.held ? 0.0f : std::max(clock_.time_scale, 0.0f);
    // The cap applies before the scale: a real 0.5 s with a cap of 0.1 and scale 0.5 gives a delta
    // of 0.05, while the unscaled clock still advances by 0.5.
    clock_.delta = std::min(real_delta, clock_.max_frame_time) * scale;
    clock_.time += clock_.delta;
    clock_.scene_time += clock_.delta;

    input_.begin_frame();
    for (auto& s : subsystems_) s->poll_input(*this);
    run_start_handlers();
    run_physics_steps();
    run_list(frame_list_, kFrameHandler, &Component::on_frame);
    run_timed_calls();
    run_routines();
    for (auto& s : subsystems_) s->animate(*this, clock_.delta);
    run_list(after_animation_list_, kAfterAnimationHandler, &Component::on_after_animation);
    end_of_frame();
    if (!config_.headless)
        for (auto& s : subsystems_) s->present(*this);
    // Raised last, so all work in a step shares one frame number and a routine started by a
    // handler does not resume in the same step.
    ++clock_.frame;
}

} // namespace nt
