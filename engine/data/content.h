#pragma once
// Scene and template files: JSON objects turned into scene objects with components whose
// fields come from the class tables. Bad content is reported in one log line and skipped.
#include <memory>
#include <span>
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

class Session;

// The content folder of a running game: cached JSON files and the component registry that
// turns them into objects. It is made before the world it serves and goes after it (a Session
// keeps that order), so the world's spawn and copy hooks never outlive it.
class Content {
public:
    Content(const ComponentRegistry& registry, std::string content_dir);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const ComponentRegistry& registry() const { return registry_; }
    const std::string& dir() const { return dir_; }

    // Path of content/<folder>/<name>.json, or empty for an unsafe name; checked_file also
    // logs the refusal.
    std::string file_for(std::string_view folder, std::string_view name) const;
    std::string checked_file(World& world, std::string_view folder, std::string_view name) const;
    bool scene_exists(std::string_view name) const;

    // Reads and caches a JSON file; null (and a line in `log`) when it is missing, not a
    // regular file, larger than kMaxFileBytes, nested deeper than kMaxJsonNesting or does not
    // parse.
    const nlohmann::json* read(const std::string& path, Log& log);
    // Whether the scene file is one: a JSON object with a list of objects.
    bool is_scene_file(std::string_view name, Log& log);

    // Limits far above any real content; what goes past them is reported and skipped.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
    static constexpr int kMaxJsonNesting = 512;
    static constexpr int kMaxObjectDepth = 100;        // levels of children
    static constexpr int kMaxTemplateNesting = 16;     // templates inside templates
    static constexpr std::size_t kMaxObjects = 200000; // objects one load makes

    // Makes the objects of a scene description (its "objects" list) in the world's running
    // scene. Returns the roots. `source` names the file in log lines.
    std::vector<Object*> instantiate(World& world, const nlohmann::json& objects, const std::string& source,
                                     Transform* parent = nullptr);
    // Spawns content/templates/<name>.json; "Prefabs/" in front of the name is accepted.
    Object* spawn_template(World& world, std::string_view name);
    // Copies an object with its children and scene fields; references inside the copy
    // point into the copy.
    Object* clone(const Object& original);

    // Writes an object (and its children) in the scene-file format.
    nlohmann::json describe(const Object& object) const;

    // Number of problems reported since construction (bad fields, unknown components ...).
    int problems() const { return problems_; }

private:
    friend class Session;
    struct Pending;
    struct Expansion;
    // Points the world's spawn and copy hooks at this content.
    void serve(World& world);
    std::vector<Object*> make_roots(World& world, std::span<const nlohmann::json> objects, const std::string& source,
                                    Transform* parent);
    Object* make_object(World& world, const nlohmann::json& spec, const std::string& source, Transform* parent,
                        std::vector<Pending>& pending, std::unordered_map<long long, Object*>& ids, Expansion& x,
                        const std::string& slot);
    void report(World& world, const std::string& source, const std::string& where, const std::string& problem);

    const ComponentRegistry& registry_;
    std::string dir_;
    std::unordered_map<std::string, std::unique_ptr<nlohmann::json>> cache_;
    int problems_ = 0;
};

} // namespace nt
