// Controller files that are no files: a pipe, a folder or something far too large is named in
// the log and skipped, never waited on or read whole.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "engine/anim/anim_system.h"
#include "engine/anim/controller.h"
#include "engine/anim/pose_library.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

TEST(AnimFiles, ControllersThatAreNoFilesAreSkippedAndNamed) {
    testkit::TempDir dir("anim-files");
    std::filesystem::create_directories(dir.file("controllers/folder.json"));
    ASSERT_EQ(::mkfifo(dir.file("controllers/pipe.json").c_str(), 0600), 0);
    testkit::write_file(dir.file("controllers/huge.json"), "{");
    std::filesystem::resize_file(dir.file("controllers/huge.json"), std::size_t{17} << 20);
    WorldConfig config = testkit::quiet_config();
    config.content_dir = dir.path();
    World world(config);
    auto& anim = world.add_subsystem<AnimSystem>();
    const struct { const char* name; const char* line; } cases[] = {
        {"pipe", "controllers/pipe.json: not a regular file"},
        {"folder", "controllers/folder.json: is a folder"},
        {"huge", "controllers/huge.json: larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(anim.controller(world, c.name), nullptr) << c.name;
        EXPECT_TRUE(world.log().contains(c.line)) << c.line;
    }
    EXPECT_EQ(anim.controller(world, "absent"), nullptr);
    ControllerAsset asset;
    std::string error;
    EXPECT_FALSE(load_controller_file(dir.file("controllers/pipe.json"), PoseLibrary(), asset, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

} // namespace
} // namespace nt
