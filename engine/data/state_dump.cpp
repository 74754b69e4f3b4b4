/*
 * Gathers the world's state into one JSON object and writes it out as text. make_state_dump takes
 * scene, clock and store first, then the live objects with their components, and runs the caller's
 * sections at the end. write_state_dump turns the result into text indented by one space and hands
 * it to write_file.
 */
#include "engine/data/state_dump.h"

#include <nlohmann/json.hpp>

#include "engine/data/field_json.h"
#include "engine/files/files.h"

namespace nt {

using nlohmann::json;

static json vec(const Vec3& v) { return {v.x, v.y, v.z}; }

json make_state_dump(World& world, const std::vector<DumpSection>& sections) {
    json out;
    out["scene"] = world.scene_name();
    out["frame"] = world.clock().frame;
    out["time"] = world.clock().time;
    out["time_scale"] = world.clock().time_scale;
    out["store"] = json::parse(world.store().to_json_text());
    json objects = json::array();
    for (Object* o : world.objects()) {
        if (!o->alive()) continue;
        json oj;
        oj["path"] = o->path();
        oj["name"] = o->name();
        oj["tag"] = o->tag();
        oj["layer"] = o->layer();
        oj["active"] = o->active_in_hierarchy();
        oj["active_self"] = o->active_self();
        oj["position"] = vec(o->transform().position());
        oj["rotation"] = vec(o->transform().euler_angles());
        json comps = json::array();
        for (const auto& c : o->components()) {
            if (c->destroyed()) continue;
            json cj;
            cj["type"] = c->class_info().name;
            cj["enabled"] = c->enabled();
            // Walks from the component's own class up through its bases, so a field name that
            // occurs twice keeps the value of the most derived class. "type" and "enabled" are
            // taken already, so fields with those names are left out.
            for (const ClassInfo* k = &c->class_info(); k; k = k->base)
                for (const FieldInfo& f : k->fields)
                    if (!cj.contains(f.name)) dump_field(f, *c, cj[f.name]);
            comps.push_back(std::move(cj));
        }
        oj["components"] = std::move(comps);
        objects.push_back(std::move(oj));
    }
    out["objects"] = std::move(objects);
    // Sections run last and get the whole object, so they can replace an entry made above as well
    // as add one.
    for (const auto& s : sections) s(world, out);
    return out;
}

bool write_state_dump(World& world, const std::string& path, const std::vector<DumpSection>& sections) {
    const json dump = make_state_dump(world, sections);
    // Text that is no UTF-8 (a name made in code) is written replaced, never thrown at.
    const std::string text = dump.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    std::string error;
    // A regular file is replaced whole; a link, pipe or device is written through.
    if (!write_file(path, text, error)) {
        world.log().error("Cannot write the state dump: ", error);
        return false;
    }
    return true;
}

} // namespace nt
