// The characters' looks of content/looks/: every file loads, every look stands on the ground,
// and every look a scene or template names is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_system.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Loads the characters' looks through the animation system and checks them from two sides. One
// test takes a fixed list of names, builds a humanoid from each look and measures its bones; the
// other gathers the look names used in the scene and template files and asks for each of them.
// Both share this fixture, where the world has to exist before the animation system is added to
// it.
struct LookWorld {
    nt::World world{nt::testkit::quiet_config()};
    nt::AnimSystem& anims = world.add_subsystem<nt::AnimSystem>();
};

TEST(SharedLooks, EveryLookLoadsAndStandsOnTheGround) {
    LookWorld w;
    for (const char* name : {"ninja", "ninja_elder", "barbarian", "archer", "mummy", "elf"}) {
        const nt::RigLook* look = w.anims.look(w.world, name);
        ASSERT_NE(look, nullptr) << name;
        nt::Object& o = w.world.create_object(name);
        EXPECT_TRUE(nt::build_humanoid(o, *look, nullptr, true, false));
        nt::HumanoidRig& rig = o.add<nt::HumanoidRig>();
        ASSERT_TRUE(rig.bound()) << name;
        // Both start outside the expected range on the wrong side, so the first bone replaces
        // them.
        float lowest = 10, highest = -10;
        for (int i = 0; i < nt::kBoneCount; ++i) {
            const float y = rig.bone(static_cast<nt::Bone>(i))->position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        // Heights are bone positions, not the surface of the parts, hence a tolerance of 0.08
        // around the ground.
        EXPECT_NEAR(lowest, 0.0f, 0.08f) << name;
        EXPECT_GT(highest, 1.5f) << name;
        EXPECT_GT(look->parts.size(), nt::plain_look().parts.size()) << name; // dressed beyond the plain figure
    }
    // The count is exact, so a look added to the content also needs its name in the list above.
    EXPECT_EQ(w.anims.looks().size(), 6u);
    for (const std::string& line : w.world.log().recent()) EXPECT_EQ(line.find("looks:"), std::string::npos) << line;
    // The hero templates' old names reach the same looks.
    EXPECT_EQ(w.anims.look(w.world, "_Ninja"), w.anims.look(w.world, "ninja"));
    // This compares pointers: the old name must lead to the very same look object, not to an equal
    // copy.
    EXPECT_EQ(w.anims.look(w.world, "_Ninja_Elder"), w.anims.look(w.world, "ninja_elder"));
}

// Walks the JSON depth first and collects the look of each HumanoidRig object. It goes on into
// that object's own values too, so rigs nested at any depth are found; the set folds repeated
// names into one.
void collect_looks(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "HumanoidRig") out.insert(j.value("look", ""));
        for (const auto& [key, value] : j.items()) collect_looks(value, out);
    } else if (j.is_array()) {
        for (const auto& v : j) collect_looks(v, out);
    }
}

TEST(SharedLooks, EveryLookTheContentNamesExists) {
    LookWorld w;
    std::set<std::string> named;
    const std::string content = w.world.config().content_dir;
    for (const char* folder : {"/scenes", "/templates"})
        for (const auto& e : std::filesystem::directory_iterator(content + folder))
            collect_looks(nlohmann::json::parse(nt::testkit::read_file(e.path().string())), named);
    // Without this, a walk that found no rigs would let the loop below pass with nothing checked.
    ASSERT_FALSE(named.empty());
    for (const std::string& name : named) EXPECT_NE(w.anims.look(w.world, name), nullptr) << "\"" << name << "\"";
}

} // namespace
} // namespace game
