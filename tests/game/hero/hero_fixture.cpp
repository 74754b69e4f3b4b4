/*
 * Builds a playable world around the hero template and steps it for tests. The constructor adds
 * the subsystems and game content, gathers ground, HUD, camera, extra objects and hero into one
 * JSON list, and instantiates that list in one go. Only then are the hero, animator and body
 * pointers looked up and before_start called, so the callback can use them before any frame has
 * run. Afterwards the run methods step the world, and a small input subsystem calls the test's
 * script through a reference to the HeroWorld.
 */
#include "tests/game/hero/hero_fixture.h"

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_components.h"
#include "engine/input/input_system.h"
#include "engine/input/virtual_controls.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_components.h"
#include "game/register_game.h"
#include "tests/testkit/testkit.h"

namespace game::testing {

using nlohmann::json;

namespace {

// Writes the scripted input of a frame, in the input phase.
class ScriptInput : public nt::Subsystem {
public:
    explicit ScriptInput(HeroWorld& owner) : owner_(owner) {}
    void poll_input(nt::World& world) override {
        // The callback is read afresh each frame, so a test may replace it or set it to null
        // between runs. An empty one writes no input.
        if (owner_.script) owner_.script(world.input(), world.clock().frame);
    }

private:
    // Refers to the fixture itself, not to a copy of its script, so the HeroWorld has to stay at
    // the same address while its world is stepped.
    HeroWorld& owner_;
};

json label(int id, const std::string& name, const std::string& text) {
    return {{"id", id}, {"name", name}, {"components", json::array({{{"type", "Label"}, {"text", text}}})}};
}

json panel(int id, const std::string& name, bool active) {
    return {{"id", id}, {"name", name}, {"active", active}};
}

} // namespace

// The position is the centre of the box, not its base: a box of height 1 whose top should lie at y
// = 0 needs y = -0.5.
json ground_box(const std::string& name, nt::Vec3 position, nt::Vec3 scale, int layer) {
    return {{"name", name},
            {"layer", layer},
            {"position", {position.x, position.y, position.z}},
            {"scale", {scale.x, scale.y, scale.z}},
            {"components", json::array({{{"type", "CollisionBox"}}})}};
}

// Converts the near face and the height into a centre. With face 2 and height 3 the centre is y
// 1.5, z 2.2, so the wall spans z 2 to 2.4 and stands on y = 0.
json wall_ahead(const std::string& name, float face, float height) {
    return ground_box(name, {0, height / 2, face + 0.2f}, {4, height, 0.4f});
}

namespace {
// Handed to the session as its registration callback, so the component types named in the scene
// JSON are known before anything is instantiated.
void register_hero_world_components(nt::ComponentRegistry& registry) {
    nt::register_physics_components(registry);
    nt::register_anim_components(registry);
    nt::register_ui_components(registry);
    nt::register_input_components(registry);
    nt::register_audio_components(registry);
    register_game_components(registry);
    // The renderer's components load (weapon looks, particles, the camera's lens); the
    // renderer itself is only there when a test asks for it.
    nt::register_render_components(registry);
}
} // namespace

// The world member is a reference into the session, so session must stay declared before it in the
// class.
HeroWorld::HeroWorld(HeroWorldOptions options)
    : session(nt::testkit::quiet_config(), register_hero_world_components), world(session.world()) {
    if (options.with_render) world.add_subsystem<nt::RenderSystem>(world);
    // Passing *this inside the constructor works because only the reference is stored; the script
    // is first read when a frame runs.
    world.add_subsystem<ScriptInput>(*this);
    world.add_subsystem<nt::InputSystem>(world);
    world.add_subsystem<nt::PhysicsSystem>(world);
    world.add_subsystem<nt::AnimSystem>(&session.registry());
    if (options.with_audio) {
        nt::AudioConfig audio;
        audio.open_device = false;
        world.add_subsystem<nt::AudioSystem>(world, audio);
    }
    install_game_content(world);

    json objects = json::array();
    // Centre -0.5 with height 1 puts the walking surface at y = 0, the height the tests measure
    // from.
    objects.push_back(ground_box("Ground", {0, -0.5f, 0}, {200, 1, 200}));
    if (options.with_hud) {
        const int n = options.short_lists;
        // Keeps the first n ids. With n = 2, {140, 141, ..., 145} becomes {140, 141}; 0 gives an
        // empty list and a negative n keeps them all.
        auto list = [n](std::initializer_list<int> ids) {
            json out = json::array();
            for (int id : ids)
                if (n < 0 || static_cast<int>(out.size()) < n) out.push_back(id);
            return out;
        };
        // The ids have to match the references in the guiskript and VariableManager components
        // below, for example 103 for coinLabel and 104 for SipyText.
        json gui_children = json::array({
            label(101, "Zivoty", "100"), label(102, "TextShuricken", ""), label(103, "CoinLabel", ""),
            {{"id", 104}, {"name", "SipyText"}, {"children", json::array({label(105, "ArrowCount", "")})}},
            label(106, "NejsouSipy", "No arrows"), label(107, "GoldText", ""),
            {{"id", 108}, {"name", "CrosHair"}, {"tag", "CrosHair"},
             {"components", json::array({{{"type", "Picture"}, {"shape", "Cross"}}})}},
        });
        // These three loops make ids 120 to 127, 130 to 135 and 140 to 145, exactly the ids in the
        // full lists below. Changing a count here means changing the matching list too.
        for (int i = 0; i < 8; ++i) gui_children.push_back(panel(120 + i, "Panel" + std::to_string(i), false));
        for (int i = 0; i < 6; ++i) gui_children.push_back(panel(130 + i, "Notice" + std::to_string(i), true));
        for (int i = 0; i < 6; ++i) gui_children.push_back(panel(140 + i, "Button" + std::to_string(i), true));
        objects.push_back({{"id", 100},
                           {"name", "gui"},
                           {"tag", "gui"},
                           {"components",
                            json::array({{{"type", "Canvas"}},
                                         {{"type", "guiskript"},
                                          {"tlacitka", list({140, 141, 142, 143, 144, 145})},
                                          {"dalsiToasty", list({130, 131, 132, 133, 134, 135})},
                                          {"dalsiToasty2", list({120, 121, 122, 123, 124, 125, 126, 127})},
                                          {"coinLabel", 103}},
                                         {{"type", "VariableManager"},
                                          {"Zivoty", 101},
                                          {"TextShuricken", 102},
                                          {"SipyText", 104},
                                          {"NejsouSipy", 106},
                                          {"GoldText", 107}}})},
                           {"children", gui_children}});
        json camera_parts = json::array({{{"type", "VariableManager"}, {"SipTarget", 201}, {"SipKamera", 202}}});
        if (options.with_render) {
            camera_parts.push_back({{"type", "Camera"}});
            camera_parts.push_back({{"type", "Animator"}, {"controller", "MainCamera"}, {"apply_root_motion", false}});
        }
        objects.push_back({{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", {0, 3, -6}},
                           {"components", camera_parts},
                           {"children", json::array({{{"id", 201}, {"name", "SipTarget"}}, {{"id", 202}, {"name", "SipKamera"}}})}});
    }
    for (const json& o : options.extra_objects) objects.push_back(o);
    const nt::Vec3 p = options.hero_position;
    // The hero template without its camera component: these worlds test the hero alone.
    json hero_json = json::parse(nt::testkit::read_file(world.config().content_dir + "/templates/_Ninja.json"));
    json& comps = hero_json["components"];
    // erase returns the element after the removed one, so the iterator is advanced by hand only
    // when nothing was erased.
    for (auto it = comps.begin(); it != comps.end();)
        it = (*it)["type"] == "HeroCamera" ? comps.erase(it) : it + 1;
    // Moves HeroCtrl to the end of the component list, which puts it behind the Animator wherever
    // the template had it.
    if (options.animator_first) {
        json ctrl;
        for (auto it = comps.begin(); it != comps.end(); ++it)
            if ((*it)["type"] == "HeroCtrl") {
                // Copied before the erase, which destroys the element; the loop then stops because
                // its iterator is no longer valid.
                ctrl = *it;
                comps.erase(it);
                break;
            }
        comps.push_back(ctrl);
    }
    hero_json["position"] = {p.x, p.y, p.z};
    objects.push_back(hero_json);
    world.set_current_scene(1, "hero-test");
    session.content().instantiate(world, objects, "hero-test");
    nt::ControlLayout layout;
    std::string error;
    if (nt::load_control_layout(world.config().content_dir + "/controls/phone.json", layout, error))
        nt::build_controls(world, layout);
    else
        world.log().write(error); // the hero tests that read controls then fail on their own

    // The world owns these objects, so the pointers are plain views. Each stays null if the object
    // or component is not found.
    nt::Object* o = world.find_by_name("_Ninja");
    hero = o ? o->get<HeroCtrl>() : nullptr;
    animator = o ? o->get<nt::Animator>() : nullptr;
    body = o ? o->get<nt::RigidBody>() : nullptr;
    if (options.before_start) options.before_start(*this);
}

HeroWorld::~HeroWorld() = default;

void HeroWorld::run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
}

void HeroWorld::run_at(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.step(dt);
}

// The condition is tested before each step, so 0 means it already held. It is not tested after the
// last step, so a return value equal to the limit counts as a timeout.
int HeroWorld::run_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        world.step(1.0f / 60.0f);
    }
    return limit;
}

// Zero along +z and 90 along +x. The result wraps at 180 degrees, so compare two yaws with
// delta_angle rather than by subtraction.
float HeroWorld::yaw() const {
    const nt::Vec3 f = hero->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

} // namespace game::testing
