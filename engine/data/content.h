#pragma once
// Scene and template files: JSON objects turned into scene objects with components whose
// fields come from the class tables. Bad content is reported in one log line and skipped.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"

namespace nt {

// True for a plain content name: no path separator, no "..", not empty.
bool is_safe_content_name(std::string_view name);

class Content {
public:
    Content(World& world, const ComponentRegistry& registry, std::string content_dir);
    ~Content();

    World& world() const { return world_; }
    const ComponentRegistry& registry() const { return registry_; }
    const std::string& dir() const { return dir_; }

    // Path of content/<folder>/<name>.json, or empty (and a log line) for an unsafe name.
    std::string file_for(std::string_view folder, std::string_view name) const;
    bool scene_exists(std::string_view name) const;

    // Reads and caches a JSON file; null (and a log line) when it is missing or does not parse.
    const nlohmann::json* read(const std::string& path);

    // Makes the objects of a scene description (its "objects" list) in the running scene.
    // Returns the roots. `source` names the file in log lines.
    std::vector<Object*> instantiate(const nlohmann::json& objects, const std::string& source,
                                     Transform* parent = nullptr);
    // Spawns content/templates/<name>.json; "Prefabs/" in front of the name is accepted.
    Object* spawn_template(std::string_view name);
    // Copies an object with its children and scene fields; references inside the copy
    // point into the copy.
    Object* clone(const Object& original);

    // Writes an object (and its children) in the scene-file format.
    nlohmann::json describe(const Object& object) const;

    // Number of problems reported since construction (bad fields, unknown components ...).
    int problems() const { return problems_; }

private:
    struct Pending;
    Object* make_object(const nlohmann::json& spec, const std::string& source, Transform* parent,
                        std::vector<Pending>& pending, std::unordered_map<long long, Object*>& ids);
    void report(const std::string& source, const std::string& where, const std::string& problem);

    World& world_;
    const ComponentRegistry& registry_;
    std::string dir_;
    std::unordered_map<std::string, std::unique_ptr<nlohmann::json>> cache_;
    int problems_ = 0;
    std::shared_ptr<Content*> self_ = std::make_shared<Content*>(this);
};

} // namespace nt
