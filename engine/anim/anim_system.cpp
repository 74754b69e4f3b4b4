/*
 * Steps the animated components once per call and answers name lookups for the content they share.
 * Components are held only by plain pointer, so each must leave its list before it dies.
 * Controllers and clip lists are read from disk on first request and then kept, failures included,
 * so a bad file costs one read. The controllers and clip lists handed out stay owned here, and
 * users must not keep them beyond the system's life.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/pose_blend.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/json_reader.h"
#include "engine/files/files.h"

namespace nt {

// Either side may go first: with the back pointer cleared, an Animator that outlives the system
// does not call remove() on it from its own on_destroy.
AnimSystem::~AnimSystem() {
    for (Animator* a : animators_) a->system_ = nullptr;
    for (ClipPlayer* p : players_) p->system_ = nullptr;
}

// Animators all step before the first clip player. The sizes are read again on each pass, so a
// component added by a handler is still stepped in the same call. Disabled or destroyed ones stay
// listed and are passed over.
void AnimSystem::animate(World&, float delta) {
    // index loops: a handler called from a step may create or destroy animated objects
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->active_and_enabled() && !a->destroyed()) a->step(delta);
    }
    for (std::size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i];
        if (p->active_and_enabled() && !p->destroyed()) p->step(delta);
    }
}

// A second add of the same pointer changes nothing; a duplicate entry would advance the component
// twice per frame.
void AnimSystem::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimSystem::remove(Animator* a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end());
}
void AnimSystem::add(ClipPlayer* p) {
    if (std::find(players_.begin(), players_.end(), p) == players_.end()) players_.push_back(p);
}
void AnimSystem::remove(ClipPlayer* p) {
    players_.erase(std::remove(players_.begin(), players_.end(), p), players_.end());
}

namespace {

// A controller file: ok is false when it is absent, or (with a log line) when it is no
// regular file, larger than any controller or cannot be read.
std::string read_text(World& world, const std::string& path, bool& ok) {
    std::string text, error;
    const ReadStatus status = read_file(path, text, error, {kMaxJsonFileBytes, false});
    ok = status == ReadStatus::Ok;
    if (!ok && status != ReadStatus::Missing) world.log().write(error);
    return text;
}

} // namespace

const ControllerAsset* AnimSystem::controller(World& world, std::string_view name) {
    std::string key(name);
    if (auto it = controllers_.find(key); it != controllers_.end()) return it->second.get();
    // A remembered failure lasts until add_controller() supplies the name, so a file that appears
    // on disk later is not picked up.
    if (missing_.count(key)) return nullptr;
    // The name is checked before it becomes part of a path.
    if (!safe_content_name(name)) {
        world.log().write("controller name refused: \"", key, "\"");
        missing_[key] = true;
        return nullptr;
    }
    std::string path = world.config().content_dir + "/controllers/" + key + ".json";
    bool ok = false;
    std::string text = read_text(world, path, ok);
    if (!ok) {
        missing_[key] = true; // absent controllers are a normal answer ("only if the asset exists")
        return nullptr;
    }
    auto asset = std::make_unique<ControllerAsset>();
    asset->name = key;
    std::string error;
    if (!parse_controller_text(text, poses_, *asset, error)) {
        world.log().write(error);
        missing_[key] = true;
        return nullptr;
    }
    // Taken before the move empties asset. The pointer stays good when the map rehashes, because
    // only the unique_ptr moves and not the object it owns.
    const ControllerAsset* out = asset.get();
    controllers_[key] = std::move(asset);
    return out;
}

// Controllers made in code share the table with loaded ones, so controller() finds them without
// touching the disk.
const ControllerAsset* AnimSystem::add_controller(std::string name, ControllerAsset asset) {
    asset.name = name;
    missing_.erase(name);
    auto owned = std::make_unique<ControllerAsset>(std::move(asset));
    const ControllerAsset* out = owned.get();
    // animators still bound to a replaced asset keep it alive through this list
    if (auto it = controllers_.find(name); it != controllers_.end()) retired_.push_back(std::move(it->second));
    controllers_[name] = std::move(owned);
    return out;
}

const RigLook* AnimSystem::look(World& world, std::string_view name) {
    if (!looks_read_) {
        // Set before the read, so a missing folder is not looked for again on every call.
        looks_read_ = true;
        const std::string dir = world.config().content_dir + "/looks";
        if (std::filesystem::is_directory(dir)) looks_.load_folder(dir, world.log());
    }
    return looks_.find(name);
}

const std::vector<ClipDef>* AnimSystem::clip_library(World& world, std::string_view name) {
    std::string key(name);
    if (auto it = clip_libraries_.find(key); it != clip_libraries_.end()) return it->second.get();
    // This list is stored whatever happens below, so the caller gets a non-null pointer, to an
    // empty list when the name is refused or the file cannot be read, and the failure is logged
    // once per name.
    auto list = std::make_unique<std::vector<ClipDef>>();
    if (!safe_content_name(name)) {
        world.log().write("clip library name refused: \"", key, "\"");
    } else {
        bool ok = false;
        std::string text = read_text(world, world.config().content_dir + "/controllers/" + key + ".json", ok);
        // The false argument turns parse exceptions off: malformed text comes back as a discarded
        // value, which is tested below before any member is read.
        nlohmann::json j = ok ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
        std::string error;
        if (!ok) world.log().write("clip library ", key, " not found");
        else if (j.is_discarded() || !j.is_object() || !j.contains("clips")) world.log().write("clip library ", key, ": needs {\"clips\": [...]}");
        else if (!parse_clip_list(j["clips"], &poses_, *list, error)) world.log().write("clip library ", key, ": ", error);
    }
    const std::vector<ClipDef>* out = list.get();
    clip_libraries_[key] = std::move(list);
    return out;
}

void AnimSystem::register_behaviour(std::string name, BehaviourFactory factory) {
    behaviours_[std::move(name)] = std::move(factory);
}

// Runs the factory on each call, so every state that names a behaviour owns its own instance. An
// unknown name and an empty factory both give null; calling an empty std::function would throw.
std::unique_ptr<StateBehaviour> AnimSystem::make_behaviour(std::string_view name) const {
    auto it = behaviours_.find(std::string(name));
    if (it == behaviours_.end() || !it->second) return nullptr;
    return it->second();
}

void register_anim_components(ComponentRegistry& registry) {
    registry.add<Animator>();
    registry.add<ClipPlayer>();
    registry.add<HumanoidRig>();
    registry.add<PoseBlend>();
}

} // namespace nt
