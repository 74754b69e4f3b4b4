/*
 * Checks that PreferenceStore keeps typed values across a restart and that a file it cannot use is
 * not lost. A test sets values and calls flush(true), then reads the JSON itself or loads a second
 * store from the same path, so the answer comes from disk and not from memory. The failure tests
 * damage the file, replace the sync call or kill a writing process, then look at what is left on
 * disk. Trouble found by load goes into the list passed to it; trouble in later writes goes to the
 * reporter.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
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
        // flush(true) returns once the file is written, so it can be read straight away.
        ASSERT_TRUE(s.flush(true));
    }
    const auto j = nlohmann::json::parse(testkit::read_file(dir.file("prefs.json")));
    // Values are grouped by type under fixed names; stores already on disk depend on this layout.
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
    // Three kinds of unusable: not JSON, JSON that is not an object, and an object with another
    // format number.
    const struct { const char* text; } cases[] = {{"{not json"}, {"[1,2,3]"}, {"{\"format\": 7}"}};
    for (const auto& c : cases) {
        testkit::write_file(dir.file("prefs.json"), c.text);
        PreferenceStore s(dir.file("prefs.json"));
        std::vector<std::string> report;
        s.load(&report);
        ASSERT_EQ(report.size(), 1u) << c.text;
        EXPECT_NE(report[0].find("could not be read"), std::string::npos);
        EXPECT_FALSE(s.has("gold"));
        // The file is moved, not copied, which frees the path. Its new name is not fixed, so the
        // loop below looks for the word in it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("prefs.json")));
        bool kept = false;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().find("unreadable") != std::string::npos &&
                testkit::read_file(e.path().string()) == c.text) kept = true;
        EXPECT_TRUE(kept) << c.text;
        // Emptied so that the next case cannot find this case's copy.
        for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    }
}

// Every file in the folder with its contents.
std::map<std::string, std::string> folder(const std::string& dir) {
    // The map sorts by name, so the result can be compared with a literal whatever order the
    // directory is listed in.
    std::map<std::string, std::string> files;
    for (auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = testkit::read_file(e.path().string());
    return files;
}

TEST(StorePreferences, AnUnreadableFileThatCannotBeMovedStaysAndIsNeverWrittenOver) {
    TempDir dir("store-stuck");
    // A name so long that the one it would be kept under is too long for the file system.
    const std::string path = dir.file(std::string(240, 'p') + ".json");
    // The name is 245 bytes and fits the usual limit of 255; adding .unreadable- and a ten-digit
    // time makes 267.
    testkit::write_file(path, "{half a file");
    PreferenceStore s(path);
    std::vector<std::string> report;
    s.load(&report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("could not be kept aside"), std::string::npos) << report[0];
    EXPECT_EQ(report[0].find(".unreadable-"), std::string::npos) << report[0]; // names no copy
    EXPECT_FALSE(s.has("gold"));
    s.set_int("gold", 5);
    // With the file stuck in place, both kinds of flush refuse, since a write would replace the
    // only copy.
    EXPECT_FALSE(s.flush(true));
    EXPECT_FALSE(s.flush(false));
    EXPECT_EQ(folder(dir.path()), (std::map<std::string, std::string>{{std::string(240, 'p') + ".json", "{half a file"}}));
}

TEST(StorePreferences, AFileKeptAsideNeverReplacesOneKeptBefore) {
    TempDir dir("store-aside-twice");
    const std::string path = dir.file("prefs.json");
    // Earlier copies under every name the next few seconds could choose.
    const long now = static_cast<long>(std::time(nullptr));
    // The suffix is the time in seconds, so a plain rename could land on one of these seven copies
    // and destroy it.
    for (long t = now - 1; t <= now + 5; ++t) testkit::write_file(path + ".unreadable-" + std::to_string(t), "old");
    testkit::write_file(path, "{new garbage");
    PreferenceStore s(path);
    std::vector<std::string> report;
    s.load(&report);
    ASSERT_EQ(report.size(), 1u);
    const auto files = folder(dir.path());
    int old_copies = 0, new_copies = 0;
    for (const auto& [name, text] : files) {
        old_copies += text == "old";
        new_copies += text == "{new garbage";
    }
    EXPECT_EQ(old_copies, 7);
    EXPECT_EQ(new_copies, 1);
    EXPECT_FALSE(files.contains("prefs.json"));
}

TEST(StorePreferences, AFailedSyncKeepsTheGoodFileAndIsReported) {
    TempDir dir("store-sync");
    const std::string path = dir.file("prefs.json");
    {
        PreferenceStore s(path);
        s.set_int("gold", 20);
        ASSERT_TRUE(s.flush(true));
    }
    const std::string good = testkit::read_file(path);
    PreferenceStore s(path);
    s.load();
    std::vector<std::string> reports;
    s.set_reporter([&](const std::string& line) { reports.push_back(line); });
    // Acts like fsync on a broken disk: -1 with the cause in errno, whose text must reach the
    // report.
    s.set_sync_for_testing([](int) { errno = EIO; return -1; });
    s.set_int("gold", 99);
    EXPECT_FALSE(s.flush(true));
    EXPECT_TRUE(s.dirty());
    // The old contents are unchanged and no temporary file is left beside them.
    EXPECT_EQ(folder(dir.path()), (std::map<std::string, std::string>{{"prefs.json", good}}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("prefs.json"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(std::strerror(EIO)), std::string::npos) << reports[0];
    // The same fault again is not reported again; once the disk works the value is written.
    EXPECT_FALSE(s.flush(true));
    EXPECT_EQ(reports.size(), 1u);
    s.set_sync_for_testing(nullptr);
    EXPECT_TRUE(s.flush(true));
    PreferenceStore again(path);
    again.load();
    EXPECT_EQ(again.get_int("gold"), 99);
}

TEST(StorePreferences, AFolderThatCannotBeSyncedIsReportedNotHidden) {
    TempDir dir("store-sync-folder");
    PreferenceStore s(dir.file("prefs.json"));
    std::vector<std::string> reports;
    s.set_reporter([&](const std::string& line) { reports.push_back(line); });
    // Fails for folders only. The store's file syncs normally and is replaced, but without the
    // folder sync its new name might not survive a power cut, so flush must not claim success.
    s.set_sync_for_testing([](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    });
    s.set_int("gold", 7);
    EXPECT_FALSE(s.flush(true));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("folder"), std::string::npos) << reports[0];
    // The file itself is whole and current.
    EXPECT_EQ(nlohmann::json::parse(testkit::read_file(dir.file("prefs.json")))["int"]["gold"], 7);
}

TEST(StorePreferences, FileParsesWhereverTheProcessIsKilled) {
    TempDir dir("store-kill");
    const std::string path = dir.file("prefs.json");
    // The file stays between rounds, so a later child loads what the killed one before it left.
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore s(path);
            s.load();
            for (int i = 0;; ++i) {
                s.set_int("counter", i);
                // Keys wrap round at 50 and lengths run from 200 to 499, so the file keeps
                // changing size but does not grow without limit.
                s.set_text("padding" + std::to_string(i % 50), std::string(200 + i % 300, 'x'));
                s.flush(false);
            }
        }
        // From 2 ms in the first round to 18.5 ms in the last, so the kill can land at different
        // points of a write.
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!std::filesystem::exists(path)) continue; // killed before the first write
        // false makes parse return a discarded value instead of throwing, so the failure can name
        // its round.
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
