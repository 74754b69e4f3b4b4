// One on one in the gym's arena: the hero with the first sword against the elf at the strength
// the winter castle gives it, slashing as a player would while pressing in on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/npc/npc.h"
#include "game/combat/example_got_hit_component.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/pref_keys.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Sets the controls in the input phase, as a device would.
class Controls : public nt::Subsystem {
public:
    std::function<void(nt::InputState&)> each_frame;
    void poll_input(nt::World& w) override {
        if (each_frame) each_frame(w.input());
    }
};

nt::Object* at_path(nt::World& w, const std::string& path) {
    for (nt::Object* o : w.objects())
        if (o->path() == path) return o;
    return nullptr;
}

TEST(CombatDuel, TheFirstSwordCutsDownAStrongElfThatFightsBack) {
    nt::WorldConfig config = nt::testkit::quiet_config();
    config.headless = true;
    config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
    auto session = std::make_unique<nt::Session>(config, nt::app::register_all_components);
    nt::World& w = session->world();
    auto& controls = w.add_subsystem<Controls>();
    nt::app::Options options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(nt::app::add_subsystems(w, options, session->registry(), error)) << error;
    w.store().set_int(keys::dmg, 10);
    w.store().set_int(keys::diff, 1);
    w.store().set_text(keys::zbran, "mec");
    w.store().set_int(keys::indexZbrane, 0);
    ASSERT_TRUE(w.add_subsystem<nt::SceneManager>(w, session->content()).load_now("gym"));
    nt::testkit::run_frames(w, 6);
    for (const char* other : {"Barbarian", "Archer", "King"})
        if (nt::Object* o = at_path(w, std::string("EnemyArena/Enemies/") + other)) w.destroy(*o);
    nt::Object* elf = at_path(w, "EnemyArena/Enemies/Elf/ElfBody");
    nt::Object* hero = w.find_with_tag("Player");
    ASSERT_TRUE(elf && hero);
    auto* fsm = elf->get<nt::CharacterStateMachine>();
    auto* hit = elf->get<ExampleGotHitComponent>();
    auto* ctrl = hero->get<HeroCtrl>();
    ASSERT_TRUE(fsm && hit && ctrl);
    fsm->health = fsm->max_health = 70 * 1.4f;

    // Five metres from the elf; the look pad turns him to it, the sword is drawn, then he
    // slashes every quarter second while it is near, walking in on it.
    hero->transform().set_position(elf->transform().position() + nt::Vec3(0, 0.1f, 5));
    long long frame = 0;
    controls.each_frame = [&](nt::InputState& in) {
        ++frame;
        const nt::Vec3 d = elf->transform().position() - hero->transform().position();
        const nt::Vec3 f = hero->transform().forward();
        float turn = glm::degrees(std::atan2(d.x, d.z) - std::atan2(f.x, f.z));
        while (turn > 180) turn -= 360;
        while (turn < -180) turn += 360;
        in.set_axis("HorizontalFreeLook", std::clamp(turn / 30.0f, -1.0f, 1.0f), nt::InputSource::Replay);
        const float near = glm::length(nt::Vec2(d.x, d.z));
        if (frame == 20) in.tap_button("Weapon", nt::InputSource::Replay);
        in.set_axis("Vertical", frame > 80 && near > 0.8f ? 1.0f : 0.0f, nt::InputSource::Replay);
        if (frame > 80 && near < 2.6f && frame % 15 == 0) in.tap_button("Attack", nt::InputSource::Replay);
    };
    bool struck_back = false;
    int frames = 0;
    for (; frames < 40 * 60 && !hit->dead && !ctrl->hero_dead(); ++frames) {
        w.step(1 / 60.0f);
        struck_back = struck_back || ctrl->zivoty < 100;
    }
    EXPECT_TRUE(hit->dead) << "the elf at " << fsm->health << " health, in " << fsm->current_state_name();
    EXPECT_LT(frames, 25 * 60) << "in under 25 s";
    EXPECT_TRUE(struck_back) << "the elf fought back";
    EXPECT_GE(ctrl->zivoty, 50);
}

} // namespace
} // namespace game
