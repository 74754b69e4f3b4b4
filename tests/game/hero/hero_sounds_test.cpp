// The hero's body sounds on the real template and controller: footsteps at the feet's strikes
// and by the surface, silence standing still, the jump and the landing, the vault and the wall
// run, and what each kind of surface says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_sounds.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace testing {
std::string surface_table_mismatches(nt::World& world); // hero_sounds_surfaces.cpp
}
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
namespace tag = hero_anim::tag;

// A floor tile 2 cm above the ground, drawn with a texture, from z0 to z1 across the way.
nlohmann::json tile(const std::string& name, float z0, float z1, const char* texture) {
    nlohmann::json t = testing::ground_box(name, {0, -0.48f, (z0 + z1) / 2}, {8, 1, z1 - z0});
    t["components"].push_back({{"type", "Model"}, {"shape", "Box"}, {"texture", texture}});
    return t;
}

struct Heard {
    long long frame;
    std::string sound;
    float time;  // normalized time of the state playing then, fraction of its cycle
    nt::NameId tag;
};

struct SoundHero {
    HeroWorld w;
    HeroSounds* sounds = nullptr;
    std::vector<Heard> heard;
    long long frame = 0;

    explicit SoundHero(HeroWorldOptions o) : w(with_audio(std::move(o))) {
        sounds = w.hero->object().get<HeroSounds>();
    }
    static HeroWorldOptions with_audio(HeroWorldOptions o) {
        o.with_audio = true;
        return o;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            const int before = sounds->played;
            w.run(1);
            ++frame;
            if (sounds->played != before) {
                // A state being faded into fires its events already.
                const nt::AnimStateInfo st = w.animator->in_transition(0) ? w.animator->next_state(0)
                                                                           : w.animator->current_state(0);
                for (const std::string& s : sounds->soundsThisFrame)
                    heard.push_back({frame, s, st.normalized_time - std::floor(st.normalized_time), st.tag});
            }
        }
    }
    int count(const std::string& sound) const {
        int n = 0;
        for (const Heard& h : heard) n += h.sound == sound ? 1 : 0;
        return n;
    }
};

TEST(HeroSounds, TheTemplateCarriesAQuietSourceOfItsOwn) {
    SoundHero h{HeroWorldOptions{}};
    ASSERT_NE(h.sounds, nullptr);
    h.run(1);
    ASSERT_TRUE(h.sounds->steps);
    EXPECT_NE(h.sounds->steps->get<nt::AudioSource>(), h.w.hero->object().get<nt::AudioSource>());
}

// Standing, nothing; running, a step at each foot's strike (a quarter and three quarters of
// the cycle), a couple of times a second, each saying what the floor is made of.
TEST(HeroSounds, FootstepsFallOnTheStrikesAndSayWhatTheFloorIs) {
    HeroWorldOptions o;
    o.extra_objects.push_back(tile("Boards", 3, 9, "Planks"));
    o.extra_objects.push_back(tile("Snowfield", 9, 40, "Snow"));
    SoundHero h(o);
    h.run(90);
    EXPECT_TRUE(h.heard.empty()) << h.heard.front().sound << " while standing";

    h.w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    h.run(150);
    ASSERT_GE(h.heard.size(), 4u);
    for (const Heard& s : h.heard) {
        EXPECT_TRUE(s.tag == tag::MoveTree || s.tag == tag::SprintTree) << s.sound;
        // fired at the strike, seen at the end of that frame's animation step
        const float off = std::min(std::fabs(s.time - 0.25f), std::fabs(s.time - 0.75f));
        EXPECT_LT(off, 0.1f) << s.sound << " at " << s.time;
    }
    EXPECT_GT(h.count("step_dirt"), 0) << "the bare ground box";
    EXPECT_GT(h.count("step_wood"), 0);
    EXPECT_GT(h.count("step_snow"), 0);
    // In order along the way: dirt, boards, snow.
    std::vector<std::string> order;
    for (const Heard& s : h.heard)
        if (order.empty() || order.back() != s.sound) order.push_back(s.sound);
    EXPECT_EQ(order, (std::vector<std::string>{"step_dirt", "step_wood", "step_snow"}));
    const float seconds = 150 / 60.0f;
    EXPECT_GT(h.heard.size() / seconds, 1.5f);
    EXPECT_LT(h.heard.size() / seconds, 6.0f);
}

TEST(HeroSounds, AJumpPushesOffAndTheLandingThuds) {
    HeroWorldOptions o;
    o.extra_objects.push_back(tile("Yard", -5, 5, "Cobbles"));
    SoundHero h(o);
    h.run(30);
    h.w.script = [](nt::InputState& in, long long frame) { if (frame == 31) in.tap_button("Jump"); };
    h.run(90);
    ASSERT_GE(h.heard.size(), 4u);
    EXPECT_EQ(h.heard[0].sound, "jump");
    EXPECT_EQ(h.heard[0].tag, tag::Jump);
    EXPECT_LE(h.heard[0].frame, 34) << "as he leaves the ground";
    EXPECT_EQ(h.heard[1].sound, "step_stone");
    EXPECT_EQ(h.heard[1].frame, h.heard[0].frame);
    EXPECT_EQ(h.count("land"), 1);
    for (std::size_t i = 0; i < h.heard.size(); ++i)
        if (h.heard[i].sound == "land") {
            EXPECT_EQ(h.heard[i].tag, tag::Land);
            EXPECT_GT(h.heard[i].frame, h.heard[0].frame + 10) << "after the flight";
            ASSERT_LT(i + 1, h.heard.size());
            EXPECT_EQ(h.heard[i + 1].sound, "step_stone");
        }
}

TEST(HeroSounds, AVaultSlapsTheWallAndAWallRunScuffsIt) {
    HeroWorldOptions o;
    o.extra_objects.push_back(testing::wall_ahead("Wall", 0.5f, 1.6f));
    SoundHero vault(o);
    vault.run(2);
    vault.w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    vault.run(60);
    ASSERT_EQ(vault.count("vault"), 1);
    for (const Heard& s : vault.heard)
        if (s.sound == "vault") {
            EXPECT_EQ(s.tag, tag::LedgeJump);
            EXPECT_NEAR(s.time, 0.3f, 0.1f) << "hands on the wall";
        }

    HeroWorldOptions side;
    side.hero_position = nt::Vec3(0, 3, 0);
    side.extra_objects.push_back(testing::ground_box("Wall", {-0.65f, 4, 0}, {0.4f, 8, 10}));
    SoundHero run(side);
    run.w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    run.run(40);
    EXPECT_GE(run.count("wall_step"), 2);
    for (const Heard& s : run.heard)
        if (s.sound == "wall_step") EXPECT_EQ(s.tag, tag::WallRun);
}

// What each kind of surface says, read from how it is drawn (hero_sounds_surfaces.cpp).
TEST(HeroSounds, SurfacesByHowTheyAreDrawn) {
    HeroWorld w;
    EXPECT_EQ(testing::surface_table_mismatches(w.world), "");
}

} // namespace
} // namespace game
