/*
 * Queues scene changes and carries them out when the frame ends. The load and unload calls check
 * the name at once and add a Request; end_frame takes the queue and runs it in order, ending in
 * load_now, instantiate or the removal of an added scene. Each scene made gets a fresh id, kept in
 * loaded_, by which its objects are later destroyed. The active scene is the last one made by
 * replacing, and added scenes lie beside it in loaded_.
 */
#include "engine/data/scenes.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/data/field_json.h"

namespace nt {

using nlohmann::json;

// Without a readable build.json, or without a "scenes" array in it, the build list stays empty.
// Entries that are not text are skipped, so later ones move up a position.
SceneManager::SceneManager(World& world, Content& content) : world_(world), content_(content) {
    if (const json* b = content_.read(content_.dir() + "/scenes/build.json", world_.log()))
        if (auto it = b->find("scenes"); it != b->end() && it->is_array())
            for (const auto& s : *it)
                if (s.is_string()) build_.push_back(s.get<std::string>());
}

int SceneManager::build_index(std::string_view name) const {
    auto it = std::find(build_.begin(), build_.end(), name);
    return it == build_.end() ? -1 : static_cast<int>(it - build_.begin());
}

static bool exists_or_log(World& world, Content& content, std::string_view name) {
    if (content.scene_exists(name)) return content.is_scene_file(name, world.log());
    if (is_safe_content_name(name)) world.log().write("Unknown scene '", name, "'");
    else world.log().write("Refused scene name '", name, "': names may not contain a path");
    return false;
}

bool SceneManager::load(std::string_view name) {
    if (!exists_or_log(world_, content_, name)) return false;
    requests_.push_back({Request::Replace, std::string(name), nullptr});
    return true;
}

bool SceneManager::load(int index) {
    if (index < 0 || index >= static_cast<int>(build_.size())) {
        world_.log().write("No scene at build position ", index);
        return false;
    }
    return load(build_[index]);
}

// The result is never null: a refused name gives a load that is already both failed and done, so a
// caller waiting on done does not wait forever.
std::shared_ptr<SceneLoad> SceneManager::load_async(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = std::string(name);
    if (!exists_or_log(world_, content_, name)) {
        load->failed = load->done = true;
        return load;
    }
    requests_.push_back({Request::Replace, std::string(name), load});
    return load;
}

bool SceneManager::load_additive(std::string_view name) {
    if (!exists_or_log(world_, content_, name)) return false;
    requests_.push_back({Request::Add, std::string(name), nullptr});
    return true;
}

// The active scene cannot be removed, only replaced.
bool SceneManager::unload(std::string_view name) {
    if (!is_loaded(name) || name == active_name_) return false;
    requests_.push_back({Request::Remove, std::string(name), nullptr});
    return true;
}

bool SceneManager::is_loaded(std::string_view name) const {
    return std::any_of(loaded_.begin(), loaded_.end(), [&](const Loaded& l) { return l.name == name; });
}

bool SceneManager::instantiate(const std::string& name, bool additive) {
    const json* scene = content_.read(content_.checked_file(world_, "scenes", name), world_.log());
    if (!scene) return false;
    World& world = world_;
    const int id = next_id_++;
    const int previous = world.current_scene();
    const std::string previous_name = world.scene_name();
    const double previous_time = world.clock().scene_time;
    // Set before the objects are made so that they belong to the new scene; the old id, name and
    // time were saved above for the additive case.
    world.set_current_scene(id, name);
    // A scene file without "objects" still loads, as a scene with nothing in it.
    const json empty = json::array();
    auto it = scene->find("objects");
    content_.instantiate(world, it != scene->end() ? *it : empty, "scenes/" + name + ".json");
    loaded_.push_back({name, id});
    if (additive) {
        // Objects made later belong to the active scene again.
        world.set_current_scene(previous, previous_name);
        // The running scene's clock carries on from where it was before the added scene was made.
        world.clock().scene_time = previous_time;
    } else {
        active_name_ = name;
        active_id_ = id;
        // Starts from the default, so a scene without a kill_height does not inherit the previous
        // one's. An added scene leaves the running height alone.
        float kill = World::kDefaultKillHeight;
        if (auto k = scene->find("kill_height"); k != scene->end() && !json_float(*k, kill)) {
            world.log().write("scenes/", name, ".json: kill_height: must be a number; the default is used");
            kill = World::kDefaultKillHeight;
        }
        world.set_kill_height(kill);
    }
    // A listener may add or remove listeners: call a copy.
    const auto listeners = listeners_;
    // Because of the copy, a listener removed during this loop is still called this once, and one
    // added waits for the next scene.
    for (const auto& [lid, listener] : listeners)
        if (listener) listener(name, additive);
    return true;
}

int SceneManager::add_loaded_listener(LoadedListener listener) {
    listeners_.emplace_back(next_listener_, std::move(listener));
    return next_listener_++;
}

void SceneManager::remove_loaded_listener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// The name is checked before anything is destroyed, so a refused one leaves the running scenes in
// place. Otherwise added scenes go along with the active one.
bool SceneManager::load_now(std::string_view name) {
    if (!exists_or_log(world_, content_, name)) return false;
    World& world = world_;
    for (const auto& l : loaded_) world.destroy_scene(l.id);
    loaded_.clear();
    world.store().flush(true);
    return instantiate(std::string(name), false);
}

void SceneManager::advance_async(SceneLoad& load) {
    // Reading and checking the file is spread over frames; making the objects is one step.
    const json* scene = content_.read(content_.checked_file(world_, "scenes", load.name), world_.log());
    if (!scene) { load.failed = load.done = true; return; }
    const auto it = scene->find("objects");
    const std::size_t total = it != scene->end() && it->is_array() ? it->size() : 0;
    constexpr std::size_t kPerFrame = 64;
    // The count grows by 64 a frame and progress stops at 0.9; end_frame sets the final 1. With
    // 150 objects it goes 64, 128, 150, which gives 0.384, 0.768 and 0.9.
    async_checked_ = std::min(total, async_checked_ + kPerFrame);
    load.progress = total == 0 ? 0.9f : 0.9f * static_cast<float>(async_checked_) / static_cast<float>(total);
}

void SceneManager::end_frame(World&) {
    if (requests_.empty()) return;
    std::vector<Request> pending;
    // The queue is swapped out first, so requests made while these run, for example by a listener,
    // wait for the next frame, and the push_back below does not disturb the loop.
    pending.swap(requests_);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Request& r = pending[i];
        if (r.kind == Request::Replace && r.async && !r.async->done) {
            advance_async(*r.async);
            // A failed load is dropped by not being queued again; the counter is reset for the
            // next one.
            if (r.async->failed) { async_checked_ = 0; continue; }
            const json* scene = content_.read(content_.checked_file(world_, "scenes", r.name), world_.log());
            const auto it = scene ? scene->find("objects") : json::const_iterator();
            const std::size_t total = scene && it != scene->end() && it->is_array() ? it->size() : 0;
            if (async_checked_ >= total) {
                async_checked_ = 0;
                r.async->progress = 1;
                r.async->done = true; // switches at the end of the next frame
            }
            // Queued again even when just done: on the next frame the done test above lets it
            // through to load_now. 150 objects take three frames to count and switch on the
            // fourth.
            requests_.push_back(r);
            continue;
        }
        // Order matters within a frame: an Add after a Replace lies over the new scene, while an
        // Add before it is destroyed by it.
        switch (r.kind) {
        case Request::Replace:
            load_now(r.name);
            break;
        case Request::Add:
            instantiate(r.name, true);
            break;
        case Request::Remove:
            // A Replace earlier in the same batch may have made this name active since unload
            // checked it, hence the id test. If a scene was added twice, one request removes the
            // earlier copy; the loop must stop after erase, which invalidates the iterator.
            for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
                if (it->name == r.name && it->id != active_id_) {
                    world_.destroy_scene(it->id);
                    loaded_.erase(it);
                    break;
                }
            break;
        }
    }
}

} // namespace nt
