// Scene and template files: the input is both a scene and a template of that name, so it can
// use itself. Loading, spawning, copying, a few frames and the state dump never crash, and
// every problem is a printable log line.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/data/state_dump.h"
#include "engine/files/files.h"
#include "fuzz/fuzz_tools.h"

namespace nt {

// One field of every kind the loader knows; it spawns and copies when told to.
class Probe : public Component {
    NT_COMPONENT(Probe)
public:
    enum class Mode { Still, Spawn, Copy };
    struct Part {
        int size = 0;
        ObjRef anchor;
    };
    bool flag = false;
    int count = 0;
    float weight = 0;
    std::string label;
    Vec2 size{0.0f};
    Vec3 offset{0.0f};
    Color tint;
    Mode mode = Mode::Still;
    ObjRef buddy;
    CompRef<Probe> other;
    TemplateRef loot;
    std::vector<int> numbers;
    std::vector<Vec3> points;
    std::vector<ObjRef> list;
    std::vector<CompRef<Probe>> probes;
    std::vector<std::string> names;
    Part part;

    void on_start() override {
        // Both tests guard against unset fields, and buddy is dereferenced for the copy. An input
        // whose loot is "fuzz" asks for its own file again.
        if (mode == Mode::Spawn && !loot.name.empty()) world().spawn(loot.name, offset, Quat(1, 0, 0, 0));
        if (mode == Mode::Copy && buddy) world().clone(*buddy, offset, Quat(1, 0, 0, 0));
    }
};

NT_RECORD(Probe::Part) {
    NT_FIELD(size);
    NT_FIELD(anchor);
}

NT_DESCRIBE(Probe, Component) {
    NT_FIELD(flag);
    NT_FIELD(count);
    NT_FIELD(weight);
    NT_FIELD(label);
    NT_FIELD(size);
    NT_FIELD(offset);
    NT_FIELD(tint);
    // The names stand in the order of the Mode enumerators; keep the two lists in step.
    NT_ENUM(mode, {"Still", "Spawn", "Copy"});
    NT_FIELD(buddy);
    NT_FIELD(other);
    NT_FIELD(loot);
    NT_FIELD(numbers);
    NT_FIELD(points);
    NT_FIELD(list);
    NT_FIELD(probes);
    NT_FIELD(names);
    NT_FIELD(part);
}

} // namespace nt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string dir = nt::fuzz::scratch_dir() + "/content";
    // The lambda runs for the first input only, so probe.json is written once and stays the same,
    // while the two fuzz.json files are replaced for each input.
    static const bool made = [&] {
        fs::create_directories(dir + "/scenes");
        fs::create_directories(dir + "/templates");
        nt::fuzz::write_whole(dir + "/templates/probe.json",
                              R"({"name": "probe", "components": [{"type": "Probe", "count": 1}],
                                  "children": [{"id": 1, "name": "tip"}]})");
        return true;
    }();
    (void)made;
    // Both copies have to be on disk before load_now and spawn ask for "fuzz" further down.
    nt::fuzz::write_whole(dir + "/scenes/fuzz.json", text);
    nt::fuzz::write_whole(dir + "/templates/fuzz.json", text);

    nt::WorldConfig config;
    config.headless = true;
    config.log_to_stderr = false;
    config.content_dir = dir;
    // The session is local to the call, so its world and log are new for each input and the check
    // at the end sees the lines of this input only.
    nt::Session session(config, [](nt::ComponentRegistry& r) { r.add<nt::Probe>(); });
    nt::World& world = session.world();
    auto& scenes = world.add_subsystem<nt::SceneManager>(world, session.content());
    // A scene that does not load skips the frames and the dumps but still reaches the log check,
    // because the error lines are under test too.
    if (scenes.load_now("fuzz")) {
        for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
        // The copy is made only from a spawn that gave an object. The step after it runs a frame
        // with the new objects in the world before they are described.
        if (nt::Object* spawned = world.spawn("fuzz")) world.clone(*spawned, nt::Vec3(1.0f), nt::Quat(1, 0, 0, 0));
        world.step(1.0f / 60.0f);
        // Only living objects without a parent are described here. The text is thrown away, since
        // what counts is that describing and dumping finish.
        for (nt::Object* o : world.objects())
            if (o->alive() && !o->transform().parent()) (void)session.content().describe(*o).dump();
        (void)nt::make_state_dump(world, {}).dump();
    }
    for (const auto& line : world.log().recent())
        NT_FUZZ_CHECK(nt::fuzz::printable_line(line), "unprintable log line: %s", nt::printable(line, 400).c_str());
    return 0;
}
