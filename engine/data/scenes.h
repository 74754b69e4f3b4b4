#pragma once
// Loading and switching scenes. Replacing a scene happens at the end of a frame; an
// asynchronous load reads and checks the file over several frames and reports progress.
// A scene file is {"objects": [...]}, with an optional "kill_height": bodies that fall below
// it have left the level (World::kDefaultKillHeight when it is absent).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/data/content.h"

namespace nt {

struct SceneLoad {
    std::string name;
    float progress = 0; // 0 to 1
    bool done = false;
    bool failed = false;
};

class SceneManager : public Subsystem {
public:
    // The content must outlive the world (a Session keeps that order).
    SceneManager(World& world, Content& content);

    // Scene names in build order, from content/scenes/build.json.
    const std::vector<std::string>& build_list() const { return build_; }
    int build_index(std::string_view name) const; // -1 when not in the list

    // Replaces the running scene at the end of this frame; false (and a log line) when the
    // scene does not exist.
    bool load(std::string_view name);
    bool load(int build_index);
    // Replaces the running scene after reading it over the next frames. The load reports done
    // (progress 1) at the end of the frame that finished reading; the scene switches at the
    // end of the frame after, so the running scene sees it finish.
    std::shared_ptr<SceneLoad> load_async(std::string_view name);
    // Lays a scene over the running one, at the end of this frame.
    bool load_additive(std::string_view name);
    // Removes an added scene at the end of this frame.
    bool unload(std::string_view name);
    bool is_loaded(std::string_view name) const;

    // Replaces the running scene at once (start-up, tests).
    bool load_now(std::string_view name);

    const std::string& active_scene() const { return active_name_; }

    // Called after each scene is made (replacing or laid over), with its name and whether it
    // was added over the running one. Returns an id for remove_loaded_listener.
    using LoadedListener = std::function<void(const std::string& name, bool additive)>;
    int add_loaded_listener(LoadedListener listener);
    void remove_loaded_listener(int id);

    void end_frame(World& world) override;

private:
    struct Loaded { std::string name; int id; };
    struct Request {
        enum Kind { Replace, Add, Remove } kind;
        std::string name;
        std::shared_ptr<SceneLoad> async;
    };

    bool instantiate(const std::string& name, bool additive);
    void advance_async(SceneLoad& load);

    World& world_;
    Content& content_;
    std::vector<std::string> build_;
    std::vector<Loaded> loaded_;
    std::vector<Request> requests_;
    std::string active_name_;
    int next_id_ = 1;
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int next_listener_ = 1;
    int active_id_ = 0;
    // Progress of the running asynchronous load: objects checked so far.
    std::size_t async_checked_ = 0;
};

} // namespace nt
