#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/preference_store.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using testkit::TempDir;

TEST(StorePreferences, AbsentKeysReadAsZeroAndEmpty) {
    PreferenceStore s;
    EXPECT_EQ(s.get_int("gold"), 0);
    EXPECT_EQ(s.get_float("xp"), 0.0f);
    EXPECT_EQ(s.get_text("zbran"), "");
    EXPECT_FALSE(s.has("gold"));
    s.set_int("Gold", 5);
    EXPECT_EQ(s.get_int("gold"), 0); // keys are case-sensitive
    EXPECT_TRUE(s.has("Gold"));
}

TEST(StorePreferences, ValuesSurviveARestartInTheDocumentedFormat) {
    TempDir dir("store-persist");
    {
        PreferenceStore s(dir.file("prefs.json"));
        s.load();
        s.set_int("gold", 20);
        s.set_float("xp", 1000.0f);
        s.set_text("zbran", "mec");
        ASSERT_TRUE(s.flush(true));
    }
    const auto j = nlohmann::json::parse(testkit::read_file(dir.file("prefs.json")));
    EXPECT_EQ(j["format"], 1);
    EXPECT_EQ(j["int"]["gold"], 20);
    EXPECT_EQ(j["float"]["xp"], 1000.0);
    EXPECT_EQ(j["text"]["zbran"], "mec");
    PreferenceStore again(dir.file("prefs.json"));
    again.load();
    EXPECT_EQ(again.get_int("gold"), 20);
    EXPECT_FLOAT_EQ(again.get_float("xp"), 1000.0f);
    EXPECT_EQ(again.get_text("zbran"), "mec");
}

TEST(StorePreferences, DeleteOneDeleteAllAndTypeReplacement) {
    PreferenceStore s;
    s.set_int("a", 1);
    s.set_float("a", 2.5f); // a key holds one type at a time
    EXPECT_EQ(s.get_int("a"), 0);
    EXPECT_FLOAT_EQ(s.get_float("a"), 2.5f);
    s.set_text("b", "x");
    s.erase("a");
    EXPECT_FALSE(s.has("a"));
    EXPECT_TRUE(s.has("b"));
    s.erase_all();
    EXPECT_FALSE(s.has("b"));
}

TEST(StorePreferences, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    TempDir dir("store-corrupt");
    const struct { const char* text; } cases[] = {{"{not json"}, {"[1,2,3]"}, {"{\"format\": 7}"}};
    for (const auto& c : cases) {
        testkit::write_file(dir.file("prefs.json"), c.text);
        PreferenceStore s(dir.file("prefs.json"));
        std::vector<std::string> report;
        s.load(&report);
        ASSERT_EQ(report.size(), 1u) << c.text;
        EXPECT_NE(report[0].find("could not be read"), std::string::npos);
        EXPECT_FALSE(s.has("gold"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("prefs.json")));
        bool kept = false;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().find("unreadable") != std::string::npos &&
                testkit::read_file(e.path().string()) == c.text) kept = true;
        EXPECT_TRUE(kept) << c.text;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    }
}

TEST(StorePreferences, FileParsesWhereverTheProcessIsKilled) {
    TempDir dir("store-kill");
    const std::string path = dir.file("prefs.json");
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore s(path);
            s.load();
            for (int i = 0;; ++i) {
                s.set_int("counter", i);
                s.set_text("padding" + std::to_string(i % 50), std::string(200 + i % 300, 'x'));
                s.flush(false);
            }
        }
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!std::filesystem::exists(path)) continue; // killed before the first write
        const auto j = nlohmann::json::parse(testkit::read_file(path), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        EXPECT_EQ(j["format"], 1);
        PreferenceStore s(path);
        std::vector<std::string> report;
        s.load(&report);
        EXPECT_TRUE(report.empty());
    }
}

} // namespace
} // namespace nt
