#pragma once
// The world owns one running game: objects, clocks, timed calls, routines, input, log,
// random numbers, the preference store and the engine subsystems. No state lives outside it.
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/subsystem.h"
#include "engine/store/preference_store.h"

namespace nt {

struct WorldConfig {
    bool headless = true;
    std::uint64_t seed = 1;
    std::string content_dir;  // root of content/ (scenes, templates, controllers)
    std::string store_path;   // prefs.json; empty keeps the store in memory
    std::string log_path;     // empty: standard error only
    bool log_to_stderr = true;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    InputState& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    PreferenceStore& store() { return *store_; }

    // --- objects ---
    Object& create_object(std::string name, Transform* parent = nullptr);
    // Destroys at the end of this frame, or after `delay` game seconds.
    void destroy(Object& object, float delay = 0);
    void destroy(Component& component) { component.object().remove(component); }
    Object* find_by_name(std::string_view name) const;   // active objects only
    Object* find_with_tag(NameId tag) const;             // active objects only
    Object* find_with_tag(std::string_view tag) const { return find_with_tag(hash_name(tag)); }
    std::vector<Object*> find_all_with_tag(NameId tag) const;
    std::vector<Object*> find_all_with_tag(std::string_view tag) const { return find_all_with_tag(hash_name(tag)); }
    template <class T> T* find_component(bool include_inactive = false) const;
    template <class T> std::vector<T*> find_all_components(bool include_inactive = false) const;
    // Every live object in creation order (roots and children).
    const std::vector<Object*>& objects() const { return objects_; }

    // Objects and components made between begin and end get their creation handlers only
    // at the end, after their fields are set (scene loading, spawning).
    void begin_batch();
    void end_batch();

    // --- templates and scenes (served by engine/data) ---
    // Spawns a template by name; also accepts the resource path "Prefabs/" + name.
    Object* spawn(std::string_view template_name);
    Object* spawn(std::string_view template_name, const Vec3& position, const Quat& rotation);
    // Copies an object with its children and fields.
    Object* clone(const Object& original, const Vec3& position, const Quat& rotation);
    struct ContentHooks {
        std::function<Object*(World&, std::string_view)> spawn_template;
        std::function<Object*(World&, const Object&)> clone_object;
    };
    ContentHooks& content_hooks() { return hooks_; }

    // The running scene: objects made now belong to it.
    int current_scene() const { return scene_; }
    const std::string& scene_name() const { return scene_name_; }
    void set_current_scene(int scene, std::string name);
    // Bodies below this height have left the level (the running scene sets it).
    static constexpr float kDefaultKillHeight = -100.0f;
    float kill_height() const { return kill_height_; }
    void set_kill_height(float height) { kill_height_ = height; }
    // Destroys every object of a scene at once, except those kept across scenes.
    void destroy_scene(int scene);

    // --- timed calls and routines (component API wraps these) ---
    void schedule(Component& c, NameId method, float delay, float interval);
    void cancel(Component& c, NameId method); // method 0: all of c's calls
    bool scheduled(const Component& c, NameId method) const;
    RoutineHandle start_routine(Component& c, Routine routine);
    void stop_routine(RoutineHandle h);
    void stop_routines(const Component& c);
    void stop_routines(const Object& o);
    std::size_t routine_count() const { return routines_.size() - free_routines_.size(); }

    // --- subsystems ---
    template <class T, class... Args>
    T& add_subsystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        subsystem_index_[typeid(T)] = &ref;
        subsystems_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* subsystem() const {
        auto it = subsystem_index_.find(typeid(T));
        return it == subsystem_index_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // A subsystem its caller cannot work without. Subsystems are installed at set-up; a world
    // set up without this one is a programming fault: it is logged and the program stops.
    template <class T>
    T& required_subsystem(std::string_view name) {
        if (T* s = subsystem<T>()) return *s;
        missing_subsystem(name);
    }

    // --- the frame ---
    // Runs one frame of `real_delta` seconds through the whole frame order.
    void step(float real_delta);
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Called by Object and Component.
    void on_component_attached(Component& c);
    void on_component_removed(Component& c);
    void on_object_activation(Object& o, bool active);

private:
    friend class Object;
    friend class Component;
    struct TimedCall {
        double due;
        std::uint64_t order;
        Component* target;
        ObjRef owner;
        NameId method;
        float interval; // < 0: once
        bool cancelled;
    };
    struct TimedCallLater {
        bool operator()(const TimedCall* a, const TimedCall* b) const {
            return a->due != b->due ? a->due > b->due : a->order > b->order;
        }
    };
    struct RoutineSlot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t id = 0;
        double due = 0;
        long long frame = 0;
        bool stop_requested = false;
    };
    struct DelayedDestroy { double due; ObjRef object; };

    [[noreturn]] void missing_subsystem(std::string_view name);
    void destroy_routines();
    void run_physics_steps();
    void run_start_handlers();
    void run_list(std::vector<Component*>& list, std::uint8_t bit, void (Component::*handler)());
    void resume_handlers(Component& c, std::uint8_t bits);
    void insert_in_order(std::vector<Component*>& list, Component& c);
    void run_timed_calls();
    void run_routines();
    bool resume(RoutineSlot& slot);
    bool routine_ready(const RoutineSlot& slot) const;
    void end_of_frame();
    void destroy_now(Object& o);
    void create_components(Object& o);
    void make_live(Component& c, bool live);
    void recycle(Object& o);

    WorldConfig config_;
    Clock clock_;
    InputState input_;
    Log log_;
    Random random_;
    std::unique_ptr<PreferenceStore> store_;
    ContentHooks hooks_;

    std::vector<std::unique_ptr<Object>> slots_;
    std::vector<std::uint32_t> free_slots_;
    std::vector<Object*> objects_;
    std::vector<Object*> destroy_queue_;
    std::vector<DelayedDestroy> delayed_destroys_;
    std::vector<Component*> removed_components_;
    int batch_depth_ = 0;
    std::vector<Object*> batch_objects_;

    std::vector<Component*> start_queue_;
    std::vector<Component*> frame_list_;
    std::vector<Component*> physics_list_;
    std::vector<Component*> after_animation_list_;
    bool lists_dirty_ = false;
    std::uint32_t next_order_ = 0;
    // The list run_list is walking, its position and its end (inserts move them).
    std::vector<Component*>* running_list_ = nullptr;
    std::size_t running_at_ = 0, running_end_ = 0;

    std::vector<std::unique_ptr<TimedCall>> call_pool_;
    std::vector<TimedCall*> free_calls_;
    std::priority_queue<TimedCall*, std::vector<TimedCall*>, TimedCallLater> calls_;
    std::uint64_t call_order_ = 0;

    std::vector<RoutineSlot> routines_;
    std::vector<std::uint32_t> free_routines_;
    std::uint32_t next_routine_id_ = 1;
    std::unordered_map<std::uint32_t, std::uint32_t> routine_slot_of_;
    std::vector<std::uint32_t> running_routines_;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> subsystem_index_;

    double physics_accumulator_ = 0;
    int scene_ = 0;
    std::string scene_name_;
    float kill_height_ = kDefaultKillHeight;
    bool quit_requested_ = false;
};

template <class T>
T* World::find_component(bool include_inactive) const {
    for (Object* o : objects_)
        if (include_inactive || o->active_in_hierarchy())
            if (auto* t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::find_all_components(bool include_inactive) const {
    std::vector<T*> out;
    for (Object* o : objects_)
        if (include_inactive || o->active_in_hierarchy())
            for (T* t : o->get_all<T>()) out.push_back(t);
    return out;
}

} // namespace nt
