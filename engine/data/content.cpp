/*
 * Turns JSON scene and template files into live objects, and live objects back into JSON for
 * copying. Loading takes two passes inside one world batch: make_object builds the tree and queues
 * components with their JSON, then make_roots fills in the queued fields once the objects exist,
 * so references may point forward. Spawning takes the same route from a cache of parsed files;
 * clone builds from the output of describe and runs its own field pass. The queue points into the
 * JSON, which must stay unchanged until the load ends.
 */
#include "engine/data/content.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/field_json.h"
#include "engine/data/paths.h"
#include "engine/files/files.h"

namespace nt {

using nlohmann::json;
using IdMap = std::unordered_map<long long, Object*>;

// The length counts bytes: 200 passes, 201 fails. Two dots are refused anywhere, so a name such as
// a..b is turned down too.
bool is_safe_content_name(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // compare below 0x20 and be refused as a control character.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// What one load has made so far, against the limits.
struct Content::Expansion {
    int depth = 0;                      // children levels above the object being made
    std::vector<std::string> templates; // templates being expanded, outermost first
    std::size_t objects = 0;
    bool full = false;                  // kMaxObjects reached and reported
};

// A component whose fields are still to be loaded. spec points into the JSON being loaded. ids
// stays null until the enclosing template or load fills in its own id map; once set it is not
// replaced.
struct Content::Pending {
    Component* component;
    const json* spec;
    std::shared_ptr<IdMap> ids;
    std::string source;
};

// The registry is held by reference and must outlive this object.
Content::Content(const ComponentRegistry& registry, std::string content_dir)
    : registry_(registry), dir_(std::move(content_dir)) {}

// Defined here because the header sees only the forward declaration of json, and destroying the
// cached unique_ptrs needs the complete type.
Content::~Content() = default;

// Both hooks capture this object. The copy hook ignores the world it is handed, since clone takes
// the world from the original.
void Content::serve(World& world) {
    auto& hooks = world.content_hooks();
    hooks.spawn_template = [this](World& w, std::string_view name) { return spawn_template(w, name); };
    hooks.clone_object = [this](World&, const Object& o) { return clone(o); };
}

// Only problems that pass through here are counted. Refused names and unreadable files are written
// straight to the log and do not raise the count by themselves.
void Content::report(World& world, const std::string& source, const std::string& where, const std::string& problem) {
    ++problems_;
    world.log().write(source, ": ", where, ": ", problem);
}

std::string Content::file_for(std::string_view folder, std::string_view name) const {
    if (!is_safe_content_name(name)) return {};
    return dir_ + "/" + std::string(folder) + "/" + std::string(name) + ".json";
}

std::string Content::checked_file(World& world, std::string_view folder, std::string_view name) const {
    std::string path = file_for(folder, name);
    if (path.empty()) world.log().write("Refused content name '", name, "': names may not contain a path");
    return path;
}

// With the error_code overload a failed file check gives false instead of throwing.
bool Content::scene_exists(std::string_view name) const {
    if (!is_safe_content_name(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(dir_ + "/scenes/" + std::string(name) + ".json", ec);
}

// An empty path, as file_for gives for a refused name, returns null without a log line. Only
// successes are cached, so a failed file is tried again on the next call, while a parsed one is
// not read from disk again.
const json* Content::read(const std::string& path, Log& log) {
    if (path.empty()) return nullptr;
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second.get();
    std::string text, error;
    ReadOptions options;
    options.max_bytes = kMaxFileBytes;
    if (read_file(path, text, error, options) != ReadStatus::Ok) {
        log.write(error);
        return nullptr;
    }
    // Depth is measured on the text before parsing, so an overly nested file does not reach the
    // parser. 512 levels pass, 513 do not.
    if (json_nesting_depth(text, kMaxJsonNesting + 1) > kMaxJsonNesting) {
        log.write(path, ": nested deeper than ", kMaxJsonNesting, " levels");
        return nullptr;
    }
    // Exceptions are switched off, so bad JSON comes back as a discarded value that has to be
    // tested for.
    auto parsed = std::make_unique<json>(json::parse(text, nullptr, false));
    if (parsed->is_discarded()) {
        log.write(path, ": not valid JSON");
        return nullptr;
    }
    const json* out = parsed.get();
    // The document lives behind a unique_ptr, so pointers returned earlier stay valid when the map
    // grows.
    cache_.emplace(path, std::move(parsed));
    return out;
}

bool Content::is_scene_file(std::string_view name, Log& log) {
    const json* scene = read(file_for("scenes", name), log);
    if (!scene) return false;
    auto it = scene->find("objects");
    if (!scene->is_object() || it == scene->end() || !it->is_array()) {
        log.write("scenes/", name, ".json: not a scene (it needs a list of objects)");
        return false;
    }
    return true;
}

// An absent key counts as success and leaves out as it was. The values go through a local first,
// so [1, 2, "x"] changes none of the three numbers.
static bool read_vec3(const json& spec, const char* key, Vec3& out) {
    auto it = spec.find(key);
    if (it == spec.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    Vec3 v;
    for (int i = 0; i < 3; ++i)
        if (!json_float((*it)[i], v[i])) return false;
    out = v;
    return true;
}

// The first of the object's first `count` components that is of exactly this class and not
// taken yet.
static Component* find_exact_component(Object& o, const ClassInfo& info, std::size_t count,
                                       std::vector<Component*>& taken) {
    // Classes are compared by the address of their ClassInfo, so a derived class does not match.
    // taken pairs repeated entries in order: if the template root has two components of a class,
    // the first two entries set those and a third finds none.
    for (std::size_t i = 0; i < count && i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (c->destroyed() || &c->class_info() != &info) continue;
        if (std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
        taken.push_back(c);
        return c;
    }
    return nullptr;
}

static std::string text_or_kind(const json& j) {
    return j.is_string() ? "'" + j.get<std::string>() + "'" : std::string(j.type_name());
}

// Builds one object and, by recursion, its template and children, but only queues component
// fields. Null means that this object was skipped; siblings carry on. ids is the id map of the
// enclosing file or template, and slot names the place in log lines while the object has no name
// yet.
Object* Content::make_object(World& world, const json& spec, const std::string& source, Transform* parent,
                             std::vector<Pending>& pending, IdMap& ids, Expansion& x, const std::string& slot) {
    if (!spec.is_object()) {
        report(world, source, slot, "not a JSON object; skipped");
        return nullptr;
    }
    // The full flag limits this to one report per load, however many objects follow.
    if (x.objects >= kMaxObjects) {
        if (!x.full) report(world, source, slot, "more than " + std::to_string(kMaxObjects) + " objects; the rest skipped");
        x.full = true;
        return nullptr;
    }
    std::string name = "Object";
    if (auto n = spec.find("name"); n != spec.end()) {
        if (n->is_string()) name = n->get<std::string>();
        else report(world, source, slot, "name: must be text, not " + std::string(n->type_name()) + "; named 'Object'");
    }
    const std::string where = (parent ? parent->object().path() + "/" : std::string()) + name;
    Object* o = nullptr;
    bool from_template = false;
    if (auto t = spec.find("template"); t != spec.end()) {
        const std::string tname = t->is_string() ? t->get<std::string>() : std::string();
        if (!t->is_string()) {
            report(world, source, where, "template: must be a name, not " + std::string(t->type_name()));
        } else if (std::find(x.templates.begin(), x.templates.end(), tname) != x.templates.end()) {
            // templates holds the chain being expanded, not all those used so far. If A places B
            // and B places A, the chain is A, B when A comes up again and is stopped; two siblings
            // may both place A.
            report(world, source, where, "template: '" + tname + "' uses itself; skipped");
        } else if (static_cast<int>(x.templates.size()) >= kMaxTemplateNesting) {
            report(world, source, where, "template: '" + tname + "' nested more than " +
                                      std::to_string(kMaxTemplateNesting) + " templates deep; skipped");
        } else if (const json* tpl = read(checked_file(world, "templates", tname), world.log())) {
            // Each placement gets its own id map. If a template using id 7 is placed twice, the
            // references in each placement find their own object 7.
            auto scope = std::make_shared<IdMap>();
            x.templates.push_back(tname);
            const std::size_t before = pending.size();
            o = make_object(world, *tpl, "templates/" + tname + ".json", parent, pending, *scope, x, where);
            from_template = o != nullptr;
            x.templates.pop_back();
            // Only the references made inside this template resolve in its ids.
            for (std::size_t i = before; i < pending.size(); ++i)
                if (!pending[i].ids) pending[i].ids = scope;
        } else {
            report(world, source, where, "template: missing template '" + tname + "'");
        }
    }
    // A template that failed in any of the ways above does not end the object: a plain one is made
    // instead, and the rest of the spec still applies to it. Template objects are counted here
    // too, in the inner call, so a placed root counts once.
    if (!o) {
        o = &world.create_object(name, parent);
        ++x.objects;
    } else if (spec.contains("name")) {
        o->set_name(name);
    }

    if (auto id = spec.find("id"); id != spec.end()) {
        // The id goes into the map of the placing file, while an id in the template's own root
        // went into the template's map, so one object can be known in both. A repeated id points
        // to the last object given it.
        if (id->is_number_integer()) ids[id->get<long long>()] = o;
        else report(world, source, o->path(), "id: must be a whole number, not " + std::string(id->type_name()));
    }
    if (auto tag = spec.find("tag"); tag != spec.end()) {
        if (tag->is_string()) o->set_tag(tag->get<std::string>());
        else report(world, source, o->path(), "tag: must be text, not " + std::string(tag->type_name()));
    }
    if (auto layer = spec.find("layer"); layer != spec.end()) {
        int value = -1;
        if (json_int(*layer, value) && value >= 0 && value <= 31) o->set_layer(value);
        else report(world, source, o->path(), "layer must be a whole number 0 to 31");
    }
    // Starting from the current values lets a placed template keep whichever of the three the
    // placing entry leaves out or gets wrong.
    Vec3 p = o->transform().local_position(), e = o->transform().local_euler_angles(), s = o->transform().local_scale();
    for (const char* key : {"position", "rotation", "scale"})
        if (!read_vec3(spec, key, key[0] == 'p' ? p : key[0] == 'r' ? e : s))
            report(world, source, o->path(), std::string(key) + ": must be [x, y, z] of finite numbers; skipped");
    o->transform().set_local_position(p);
    // Set only when given, so a template's rotation is not needlessly converted to Euler angles
    // and back.
    if (spec.contains("rotation")) o->transform().set_local_euler_angles(e);
    o->transform().set_local_scale(s);

    if (auto comps = spec.find("components"); comps != spec.end()) {
        // Counted before the loop, so components added by this list are not matched by later
        // entries. Without a template it is 0 and each valid entry adds a new component.
        const std::size_t from_template_count = from_template ? o->components().size() : 0;
        std::vector<Component*> taken;
        if (!comps->is_array()) report(world, source, o->path(), "components must be a list");
        else
            for (std::size_t i = 0; i < comps->size(); ++i) {
                const json& c = (*comps)[i];
                const std::string slot_c = "components[" + std::to_string(i) + "]";
                if (!c.is_object()) {
                    report(world, source, o->path(), slot_c + ": not a JSON object; skipped");
                    continue;
                }
                const auto t = c.find("type");
                if (t == c.end() || !t->is_string()) {
                    report(world, source, o->path(), slot_c + ".type: must be a component name, not " +
                                                  (t == c.end() ? std::string("missing") : text_or_kind(*t)) + "; skipped");
                    continue;
                }
                const std::string& type = t->get_ref<const std::string&>();
                const ClassInfo* info = registry_.find(type);
                // A class with no create function cannot be made from a file and is reported like
                // an unknown one.
                if (!info || !info->create) {
                    report(world, source, o->path(), "unknown component '" + type + "'; skipped");
                    continue;
                }
                // On a placed template, a component of a type its root has already sets that
                // component's fields (references resolve where the template is placed).
                Component* comp = find_exact_component(*o, *info, from_template_count, taken);
                if (!comp) comp = o->add(info->create());
                if (auto en = c.find("enabled"); en != c.end()) {
                    if (en->is_boolean()) comp->set_enabled(en->get<bool>());
                    else report(world, source, o->path(), type + ".enabled: must be true or false");
                }
                // Fields wait in the queue because they may refer to objects not made yet. The
                // null id map is filled in by the nearest enclosing template, or else by
                // make_roots.
                pending.push_back({comp, &c, nullptr, source});
            }
    }
    // A template's root stands at the level of the object placing it, so only children add depth.
    // Roots are at 0; objects down to level 100 are made, and the children of those are skipped.
    if (auto kids = spec.find("children"); kids != spec.end()) {
        if (!kids->is_array()) {
            report(world, source, o->path(), "children must be a list");
        } else if (!kids->empty() && x.depth >= kMaxObjectDepth) {
            report(world, source, o->path(), "children: nested deeper than " + std::to_string(kMaxObjectDepth) +
                                          " levels; skipped");
        } else {
            ++x.depth;
            for (std::size_t i = 0; i < kids->size(); ++i)
                make_object(world, (*kids)[i], source, &o->transform(), pending, ids, x,
                            o->path() + "/children[" + std::to_string(i) + "]");
            --x.depth;
        }
    }
    // Without this key a placed template keeps the active state its own file gave it.
    if (auto active = spec.find("active"); active != spec.end()) {
        if (active->is_boolean()) o->set_active(active->get<bool>());
        else report(world, source, o->path(), "active: must be true or false");
    }
    return o;
}

std::vector<Object*> Content::instantiate(World& world, const json& objects, const std::string& source,
                                          Transform* parent) {
    if (!objects.is_array()) {
        report(world, source, "(scene)", "objects must be a list");
        return {};
    }
    // The span views the list's own storage, so the queued pointers refer to the caller's JSON,
    // not to a copy.
    return make_roots(world, objects.get_ref<const json::array_t&>(), source, parent);
}

std::vector<Object*> Content::make_roots(World& world, std::span<const json> objects, const std::string& source, Transform* parent) {
    std::vector<Object*> roots;
    // The batch holds back creation handlers until end_batch, so they run with fields already
    // loaded.
    world.begin_batch();
    std::vector<Pending> pending;
    auto ids = std::make_shared<IdMap>();
    Expansion x;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string slot = (parent ? parent->object().path() + "/" : std::string()) + "objects[" + std::to_string(i) + "]";
        if (Object* o = make_object(world, objects[i], source, parent, pending, *ids, x, slot)) roots.push_back(o);
        for (auto& p : pending)
            if (!p.ids) p.ids = ids;
    }
    // A template's own components were queued before the entry that places it, so the placing
    // values are written last: speed 3 in the template and 5 in the placing entry leaves 5.
    for (auto& p : pending) {
        Component& c = *p.component;
        const ClassInfo& info = c.class_info();
        FieldLoadContext ctx;
        ctx.world = &world;
        IdMap* map = p.ids.get();
        ctx.resolve = [map](long long id) -> Object* {
            auto it = map->find(id);
            return it == map->end() ? nullptr : it->second;
        };
        ctx.resolve_path = [&world](std::string_view path) { return find_object_by_path(world, path); };
        for (auto it = p.spec->begin(); it != p.spec->end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            const FieldInfo* f = info.find_field(it.key());
            const std::string where = c.object().path() + ": " + info.name + "." + it.key();
            if (!f || !f->scene_field) {
                report(world, p.source, where, "no such field; skipped");
                continue;
            }
            // ctx serves all fields of the component, so an old message must go first. A failed
            // load is reported as skipped; a message after a successful load is reported as a
            // remark.
            ctx.error.clear();
            if (!load_field(*f, c, it.value(), ctx))
                report(world, p.source, where, ctx.error.empty() ? "value of the wrong type; skipped" : ctx.error + "; skipped");
            else if (!ctx.error.empty())
                report(world, p.source, where, ctx.error);
        }
    }
    world.end_batch();
    return roots;
}

Object* Content::spawn_template(World& world, std::string_view name) {
    constexpr std::string_view prefix = "Prefabs/";
    // The prefix has to go before the name check, which refuses any slash: Prefabs/Crate becomes
    // Crate and reads templates/Crate.json.
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    const json* spec = read(checked_file(world, "templates", name), world.log());
    if (!spec) return nullptr;
    // Used in place: a copy into a list would copy a big file once more.
    auto roots = make_roots(world, std::span<const json>(spec, 1), "templates/" + std::string(name) + ".json", nullptr);
    return roots.empty() ? nullptr : roots.front();
}

// Writes no ids and no template names: what came from a template is spelled out in full. Destroyed
// components are left out.
json Content::describe(const Object& o) const {
    json spec;
    spec["name"] = o.name();
    spec["tag"] = o.tag();
    spec["layer"] = o.layer();
    spec["active"] = o.active_self();
    const auto& t = o.transform();
    spec["position"] = {t.local_position().x, t.local_position().y, t.local_position().z};
    const Vec3 e = t.local_euler_angles();
    spec["rotation"] = {e.x, e.y, e.z};
    spec["scale"] = {t.local_scale().x, t.local_scale().y, t.local_scale().z};
    json comps = json::array();
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        json cj;
        cj["type"] = c->class_info().name;
        cj["enabled"] = c->enabled();
        // Walks from the class itself up through its bases. The first field of a given name wins,
        // so a derived field hides a base field of the same name.
        for (const ClassInfo* k = &c->class_info(); k; k = k->base)
            for (const FieldInfo& f : k->fields)
                if (f.scene_field && !cj.contains(f.name)) dump_field(f, *c, cj[f.name]);
        comps.push_back(std::move(cj));
    }
    spec["components"] = std::move(comps);
    json kids = json::array();
    for (Object* child : t.children()) kids.push_back(describe(*child));
    spec["children"] = std::move(kids);
    return spec;
}

// The copy is made without a parent and takes the original's local position, rotation and scale.
// spec must live to the end of the function, because the queue points into it.
Object* Content::clone(const Object& original) {
    // References into the original subtree are written as paths and then pointed at the copy.
    json spec = describe(original);
    const std::string original_path = original.path();
    spec["name"] = original.name();
    World& world = original.world();
    world.begin_batch();
    std::vector<Pending> pending;
    auto ids = std::make_shared<IdMap>();
    Expansion x;
    Object* copy = make_object(world, spec, "copy of " + original_path, nullptr, pending, *ids, x, original_path);
    for (auto& p : pending) {
        Component& c = *p.component;
        FieldLoadContext ctx;
        ctx.world = &world;
        ctx.resolve_path = [&](std::string_view path) -> Object* {
            // With the original at Level/Door, the path Level/Door/Handle leaves /Handle and is
            // looked up under the copy. Level/Doorway shares the prefix but leaves way, with no
            // slash, so it is looked up in the world like any outside object.
            if (path.substr(0, original_path.size()) == original_path) {
                std::string_view rest = path.substr(original_path.size());
                if (rest.empty()) return copy;
                if (rest.front() == '/') {
                    Transform* t = copy->transform().find(rest.substr(1));
                    return t ? &t->object() : nullptr;
                }
            }
            return find_object_by_path(world, path);
        };
        for (auto it = p.spec->begin(); it != p.spec->end(); ++it) {
            const FieldInfo* f = c.class_info().find_field(it.key());
            // Keys such as type that name no scene field are passed over, and a field that fails
            // to load is not reported here.
            if (f && f->scene_field) load_field(*f, c, it.value(), ctx);
        }
    }
    world.end_batch();
    return copy;
}

} // namespace nt
