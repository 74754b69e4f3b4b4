#pragma once
// The animation subsystem: advances every animator and clip player in frame phase 6, hands
// out root motion, runs the IK pass, and keeps the controllers, looks and state behaviours by
// name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/anim/controller.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/pose_library.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/subsystem.h"

namespace nt {

class Animator;
class ClipPlayer;
class ComponentRegistry;
class World;

using BehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

class AnimSystem : public Subsystem {
public:
    // `parts`: the registry whose "Model" component dresses procedural characters; may be null
    // (bones only, for headless runs and tests).
    explicit AnimSystem(const ComponentRegistry* parts = nullptr) : parts_(parts) {}
    ~AnimSystem() override;

    void animate(World& world, float delta) override;

    // Controllers in content/controllers/<name>.json, loaded once; null (and one log line) when
    // the file is missing, unsafe or bad.
    const ControllerAsset* controller(World& world, std::string_view name);
    // A controller made in code; replaces one of the same name for animators bound later.
    const ControllerAsset* add_controller(std::string name, ControllerAsset asset);
    bool has_controller(World& world, std::string_view name) { return controller(world, name) != nullptr; }

    // The poses controllers and clips name; a game adds its own before loading scenes.
    PoseLibrary& poses() { return poses_; }
    const PoseLibrary& poses() const { return poses_; }

    // Looks of procedural characters by name or alias: content/looks/*.json, read on the first
    // call; null for a name no look has.
    const RigLook* look(World& world, std::string_view name);
    LookLibrary& looks() { return looks_; }

    // Clip lists in content/controllers/<name>.json ({"clips": [...]}), loaded once.
    const std::vector<ClipDef>* clip_library(World& world, std::string_view name);

    void register_behaviour(std::string name, BehaviourFactory factory);
    std::unique_ptr<StateBehaviour> make_behaviour(std::string_view name) const;

    const ComponentRegistry* part_registry() const { return parts_; }
    void set_part_registry(const ComponentRegistry* parts) { parts_ = parts; }

    // Components join and leave as they are made and destroyed.
    void add(Animator* a);
    void remove(Animator* a);
    void add(ClipPlayer* p);
    void remove(ClipPlayer* p);
    std::size_t animator_count() const { return animators_.size(); }

private:
    const ComponentRegistry* parts_;
    std::unordered_map<std::string, std::unique_ptr<ControllerAsset>> controllers_;
    std::vector<std::unique_ptr<ControllerAsset>> retired_;
    std::unordered_map<std::string, bool> missing_;
    std::unordered_map<std::string, std::unique_ptr<std::vector<ClipDef>>> clip_libraries_;
    std::unordered_map<std::string, BehaviourFactory> behaviours_;
    PoseLibrary poses_;
    LookLibrary looks_;
    bool looks_read_ = false;
    std::vector<Animator*> animators_;
    std::vector<ClipPlayer*> players_;
};

void register_anim_components(ComponentRegistry& registry);

} // namespace nt
