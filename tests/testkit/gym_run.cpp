/*
 * Runs the executable once through the shell, inside the constructor, and answers later questions
 * from the JSON state it dumped. Replay, preferences, dump and error output share one temporary
 * directory that lives as long as the object. Lookups go from object path to component type and
 * give null, an empty object or 1e9 when the object is not there.
 */
#include "tests/testkit/gym_run.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace nt::testkit {

using nlohmann::json;

GymRun::GymRun(const std::string& name, const std::string& replay, int frames, const std::string& scene)
    : dir_("gym-run-" + name) {
    write_file(dir_.file("prefs.json"),
               R"({"format": 1, "int": {}, "float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0}, "text": {}})");
    write_file(dir_.file("run.replay"), replay);
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene " + scene + " --frames " +
                            std::to_string(frames) + " --replay " + dir_.file("run.replay") + " --prefs " + dir_.path() +
                            " --dump-state " + dir_.file("dump.json") + " 2>" + dir_.file("stderr.txt") + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    // A failed run is recorded but does not stop the constructor, so the lines below must cope
    // with a missing dump.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read_file(dir_.file("stderr.txt"));
    // The last argument turns parse exceptions off: bad or empty text gives a discarded value
    // instead.
    dump_ = json::parse(read_file(dir_.file("dump.json")), nullptr, false);
    if (dump_.is_discarded()) dump_ = json::object();
}

const json* GymRun::object(const std::string& path) const {
    if (!dump_.contains("objects")) return nullptr;
    for (const json& o : dump_["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

const json& GymRun::component(const std::string& path, const std::string& type) const {
    // Static, because callers receive a reference that outlives this call.
    static const json none = json::object();
    if (const json* o = object(path))
        for (const json& c : (*o)["components"])
            if (c.value("type", "") == type) return c;
    return none;
}

double GymRun::pos(const std::string& path, int axis) const {
    const json* o = object(path);
    return o ? (*o)["position"][axis].get<double>() : 1e9;
}

} // namespace nt::testkit
