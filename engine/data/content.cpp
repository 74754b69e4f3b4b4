#include "engine/data/content.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/field_json.h"
#include "engine/data/paths.h"

namespace nt {

using nlohmann::json;
using IdMap = std::unordered_map<long long, Object*>;

bool is_safe_content_name(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

struct Content::Pending {
    Component* component;
    const json* spec;
    std::shared_ptr<IdMap> ids;
    std::string source;
};

Content::Content(const ComponentRegistry& registry, std::string content_dir)
    : registry_(registry), dir_(std::move(content_dir)) {}

Content::~Content() = default;

void Content::serve(World& world) {
    auto& hooks = world.content_hooks();
    hooks.spawn_template = [this](World& w, std::string_view name) { return spawn_template(w, name); };
    hooks.clone_object = [this](World&, const Object& o) { return clone(o); };
}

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

bool Content::scene_exists(std::string_view name) const {
    if (!is_safe_content_name(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(dir_ + "/scenes/" + std::string(name) + ".json", ec);
}

const json* Content::read(const std::string& path, Log& log) {
    if (path.empty()) return nullptr;
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second.get();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.write(path, ": cannot be read");
        return nullptr;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = std::make_unique<json>(json::parse(buffer.str(), nullptr, false));
    if (parsed->is_discarded()) {
        log.write(path, ": not valid JSON");
        return nullptr;
    }
    const json* out = parsed.get();
    cache_.emplace(path, std::move(parsed));
    return out;
}

static bool read_vec3(const json& spec, const char* key, Vec3& out) {
    auto it = spec.find(key);
    if (it == spec.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

Object* Content::make_object(World& world, const json& spec, const std::string& source, Transform* parent,
                             std::vector<Pending>& pending, IdMap& ids) {
    if (!spec.is_object()) {
        report(world, source, parent ? parent->object().path() : "(root)", "object entry is not a JSON object");
        return nullptr;
    }
    const std::string name = spec.value("name", std::string("Object"));
    Object* o = nullptr;
    if (auto t = spec.find("template"); t != spec.end()) {
        if (!t->is_string()) {
            report(world, source, name, "template must be a name");
        } else if (const json* tpl = read(checked_file(world, "templates", t->get<std::string>()), world.log())) {
            auto scope = std::make_shared<IdMap>();
            o = make_object(world, *tpl, "templates/" + t->get<std::string>() + ".json", parent, pending, *scope);
            for (auto& p : pending)
                if (!p.ids) p.ids = scope;
        } else {
            report(world, source, name, "missing template '" + t->get<std::string>() + "'");
        }
    }
    if (!o) o = &world.create_object(name, parent);
    else if (spec.contains("name")) o->set_name(name);

    if (auto id = spec.find("id"); id != spec.end() && id->is_number_integer()) ids[id->get<long long>()] = o;
    if (auto tag = spec.find("tag"); tag != spec.end() && tag->is_string()) o->set_tag(tag->get<std::string>());
    if (auto layer = spec.find("layer"); layer != spec.end()) {
        if (layer->is_number_integer() && layer->get<int>() >= 0 && layer->get<int>() <= 31) o->set_layer(layer->get<int>());
        else report(world, source, o->path(), "layer must be a whole number 0 to 31");
    }
    Vec3 p = o->transform().local_position(), e = o->transform().local_euler_angles(), s = o->transform().local_scale();
    const bool has_rot = spec.contains("rotation");
    if (!read_vec3(spec, "position", p) || !read_vec3(spec, "rotation", e) || !read_vec3(spec, "scale", s))
        report(world, source, o->path(), "position, rotation and scale must be [x, y, z]");
    o->transform().set_local_position(p);
    if (has_rot) o->transform().set_local_euler_angles(e);
    o->transform().set_local_scale(s);

    if (auto comps = spec.find("components"); comps != spec.end()) {
        if (!comps->is_array()) report(world, source, o->path(), "components must be a list");
        else
            for (const json& c : *comps) {
                const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
                const ClassInfo* info = registry_.find(type);
                if (!info || !info->create) {
                    report(world, source, o->path(), "unknown component '" + type + "'; skipped");
                    continue;
                }
                Component* comp = o->add(info->create());
                if (auto en = c.find("enabled"); en != c.end() && en->is_boolean()) comp->set_enabled(en->get<bool>());
                pending.push_back({comp, &c, nullptr, source});
            }
    }
    if (auto kids = spec.find("children"); kids != spec.end()) {
        if (!kids->is_array()) report(world, source, o->path(), "children must be a list");
        else
            for (const json& k : *kids) make_object(world, k, source, &o->transform(), pending, ids);
    }
    if (auto active = spec.find("active"); active != spec.end() && active->is_boolean()) o->set_active(active->get<bool>());
    return o;
}

std::vector<Object*> Content::instantiate(World& world, const json& objects, const std::string& source,
                                          Transform* parent) {
    std::vector<Object*> roots;
    if (!objects.is_array()) {
        report(world, source, "(scene)", "objects must be a list");
        return roots;
    }
    world.begin_batch();
    std::vector<Pending> pending;
    auto ids = std::make_shared<IdMap>();
    for (const json& spec : objects) {
        if (Object* o = make_object(world, spec, source, parent, pending, *ids)) roots.push_back(o);
        for (auto& p : pending)
            if (!p.ids) p.ids = ids;
    }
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
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    const json* spec = read(checked_file(world, "templates", name), world.log());
    if (!spec) return nullptr;
    json list = json::array({*spec});
    auto roots = instantiate(world, list, "templates/" + std::string(name) + ".json");
    return roots.empty() ? nullptr : roots.front();
}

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

Object* Content::clone(const Object& original) {
    // References into the original subtree are written as paths and then pointed at the copy.
    json spec = describe(original);
    const std::string original_path = original.path();
    spec["name"] = original.name();
    World& world = original.world();
    world.begin_batch();
    std::vector<Pending> pending;
    auto ids = std::make_shared<IdMap>();
    Object* copy = make_object(world, spec, "copy of " + original_path, nullptr, pending, *ids);
    for (auto& p : pending) {
        Component& c = *p.component;
        FieldLoadContext ctx;
        ctx.world = &world;
        ctx.resolve_path = [&](std::string_view path) -> Object* {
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
            if (f && f->scene_field) load_field(*f, c, it.value(), ctx);
        }
    }
    world.end_batch();
    return copy;
}

} // namespace nt
