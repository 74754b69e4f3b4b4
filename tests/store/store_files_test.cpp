// What lies at the store's path and what the disk does: only a missing file is a first run,
// nothing that could be the player's progress is written over, and every failure is said.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/store/preference_store.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;

std::map<std::string, std::string> folder(const std::string& dir) {
    std::map<std::string, std::string> files;
    // Anything that is not a regular file counts with empty contents: opening a pipe to read it
    // would wait for a writer.
    for (auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = fs::is_regular_file(e.path()) ? testkit::read_file(e.path().string()) : "";
    return files;
}

TEST(StoreFiles, AFileThatExistsButCannotBeReadIsNoFirstRun) {
    TempDir dir("store-unopenable");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // Each case leaves something at the path that may not be taken for a first run. /proc/self/mem
    // opens, but a read at address 0 fails, which gives a real read error without a broken disk.
    // The file without permission holds 900 gold that a fresh store would wipe out.
    const Case cases[] = {
        {"read error", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }, "Input/output error"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "not a regular file"},
        {"no permission",
         [](const std::string& p) {
             testkit::write_file(p, R"({"format": 1, "int": {"gold": 900}})");
             ::chmod(p.c_str(), 0);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "no permission" && ::geteuid() == 0) continue; // root reads anyway
        // Own folder for each case, so the count of its entries shows whether something was
        // written beside the obstacle.
        const std::string sub = dir.file(c.what);
        fs::create_directory(sub);
        const std::string path = sub + "/prefs.json";
        c.make(path);
        // symlink_status looks at the link itself; following it would hide a link replaced by a
        // file of the kind it pointed to.
        const auto before = fs::symlink_status(path).type();
        PreferenceStore s(path);
        std::vector<std::string> report, reported;
        s.load(&report); // a pipe must not hang here
        // Set only after load, so it hears nothing but later trouble, and there must be none: the
        // refused flushes do not repeat what load said.
        s.set_reporter([&](const std::string& line) { reported.push_back(line); });
        ASSERT_EQ(report.size(), 1u) << c.what;
        EXPECT_NE(report[0].find(c.reason), std::string::npos) << report[0];
        EXPECT_NE(report[0].find("left as it is"), std::string::npos) << report[0];
        s.set_int("gold", 20); // what a first run would seed
        EXPECT_FALSE(s.flush());
        EXPECT_FALSE(s.flush(true));
        EXPECT_FALSE(s.saved());
        EXPECT_TRUE(reported.empty()) << "said once, at loading";
        EXPECT_EQ(fs::symlink_status(path).type(), before) << c.what << " was replaced";
        EXPECT_EQ(folder(sub).size(), 1u) << c.what << ": nothing written beside it";
        ::chmod(path.c_str(), 0600);
    }
}

TEST(StoreFiles, AFileFarLargerThanAnyStoreIsKeptAside) {
    TempDir dir("store-huge");
    const std::string path = dir.file("prefs.json");
    testkit::write_file(path, "{");
    fs::resize_file(path, PreferenceStore::kMaxFileBytes + 1); // sparse: nothing is read
    PreferenceStore s(path);
    std::vector<std::string> report;
    s.load(&report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("(larger than 16 MiB); kept as"), std::string::npos) << report[0];
    s.set_int("gold", 20);
    // Moving the file aside frees the path, so unlike a file left in place this one does not block
    // writing. The folder then holds the copy and the new store.
    EXPECT_TRUE(s.flush(true));
    EXPECT_EQ(folder(dir.path()).size(), 2u);
}

TEST(StoreFiles, ALinkStaysALinkAndItsTargetIsReplaced) {
    TempDir dir("store-link");
    fs::create_directory(dir.file("real"));
    testkit::write_file(dir.file("real/prefs.json"), R"({"format": 1, "int": {"gold": 5}})");
    fs::create_symlink("real/prefs.json", dir.file("prefs.json"));
    PreferenceStore s(dir.file("prefs.json"));
    s.load();
    EXPECT_EQ(s.get_int("gold"), 5);
    s.set_int("gold", 6);
    ASSERT_TRUE(s.flush(true));
    // Both ways of flushing are tried, since a rename onto the link's own path in either would
    // replace the link with an ordinary file. The last flush(true) makes sure 7 is on disk before
    // it is read.
    s.set_int("gold", 7);
    ASSERT_TRUE(s.flush()); // by the writer thread
    ASSERT_TRUE(s.flush(true));
    EXPECT_TRUE(fs::is_symlink(dir.file("prefs.json")));
    EXPECT_EQ(nlohmann::json::parse(testkit::read_file(dir.file("real/prefs.json")))["int"]["gold"], 7);
}

// A full disk: files may not grow past a few bytes while this lives.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Passing the limit raises SIGXFSZ, which by default ends the process. With it ignored,
        // the write fails with EFBIG, an error the store can report.
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        // Only the soft limit drops. The hard one stays, since a process without privileges could
        // not raise it again in the destructor.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

TEST(StoreFiles, WritesThatFailAreSaidOnceAndTriedAgain) {
    TempDir dir("store-full");
    const std::string path = dir.file("prefs.json");
    PreferenceStore s(path);
    std::vector<std::string> reported;
    s.set_reporter([&](const std::string& line) { reported.push_back(line); });
    s.set_int("gold", 20);
    ASSERT_TRUE(s.flush(true));
    const std::string good = testkit::read_file(path);
    {
        FullDisk full(64);
        for (int i = 0; i < 10; ++i) s.set_text("key" + std::to_string(i), std::string(100, 'x'));
        // True means only that the writer took the job; the failure shows in the flush(true) after
        // it.
        EXPECT_TRUE(s.flush()); // handed to the writer
        EXPECT_FALSE(s.flush(true));
        for (int frame = 0; frame < 5; ++frame) {
            s.set_int("gold", 21 + frame);
            s.flush();
        }
        EXPECT_FALSE(s.flush(true));
        EXPECT_FALSE(s.saved());
    }
    // Repeats of the same fault are not reported, or a full disk could produce a line on each
    // frame.
    ASSERT_EQ(reported.size(), 1u) << "said once";
    EXPECT_NE(reported[0].find(std::strerror(EFBIG)), std::string::npos) << reported[0];
    EXPECT_EQ(testkit::read_file(path), good) << "the old file is whole";
    // Nothing is set again first: the failed values are still waiting in the store.
    EXPECT_TRUE(s.flush(true)); // room again: written
    EXPECT_TRUE(s.saved());
    PreferenceStore again(path);
    again.load();
    EXPECT_EQ(again.get_int("gold"), 25);
    EXPECT_EQ(again.get_text("key9"), std::string(100, 'x'));
}

TEST(StoreNumbers, ValuesThatDoNotFitAreDroppedWithACopyKept) {
    TempDir dir("store-numbers");
    const std::string path = dir.file("prefs.json");
    const std::string original = R"({"format": 1,
        "int": {"gold": 20.0, "big": 4294967296, "small": -2147483649, "half": 2.5, "word": "x", "max": 2147483647},
        "float": {"xp": 1000, "huge": 1e39, "none": null, "tiny": 1e-40},
        "text": {"zbran": "mec", "count": 3}})";
    // The numbers sit at the edges of their types. 4294967296 is 2^32, -2147483649 is one below
    // the smallest 32-bit int, and 2147483647 is the largest and must stay. 1e39 is beyond
    // FLT_MAX, about 3.4e38.
    testkit::write_file(path, original);
    PreferenceStore s(path);
    std::vector<std::string> report;
    s.load(&report);
    ASSERT_EQ(report.size(), 1u);
    for (const char* key : {"'big' (beyond 32 bits)", "'small' (beyond 32 bits)", "'half' (not a whole number)",
                            "'word' (not a number)", "'huge' (beyond the float range)", "'none' (not a number)",
                            "'count' (not text)"})
        EXPECT_NE(report[0].find(key), std::string::npos) << key << " in " << report[0];
    EXPECT_EQ(s.get_int("gold"), 20) << "a whole number written as 20.0 stays";
    EXPECT_EQ(s.get_int("max"), INT_MAX);
    EXPECT_FLOAT_EQ(s.get_float("xp"), 1000.0f);
    // 1e-40 is below the smallest normal float, about 1.2e-38, but a subnormal can hold it, so it
    // is neither dropped nor turned into zero.
    EXPECT_GT(s.get_float("tiny"), 0.0f);
    EXPECT_EQ(s.get_text("zbran"), "mec");
    for (const char* key : {"big", "small", "half", "word", "huge", "none", "count"}) EXPECT_FALSE(s.has(key)) << key;
    // The file as it was is kept, under a name of its own.
    const auto at = report[0].find("kept as ");
    ASSERT_NE(at, std::string::npos) << report[0];
    // 'kept as ' is eight characters long, and the path runs to the end of the line; text added
    // after it would break this.
    EXPECT_EQ(testkit::read_file(report[0].substr(at + 8)), original);
    ASSERT_TRUE(s.flush(true));
    PreferenceStore again(path);
    std::vector<std::string> clean;
    again.load(&clean);
    EXPECT_TRUE(clean.empty());
    EXPECT_EQ(again.to_json_text(), s.to_json_text());
}

// Found by the store fuzz target: the format read as an int from 1.1e40 overflowed.
TEST(StoreNumbers, AFormatOfAnyOtherNumberIsNoStore) {
    TempDir dir("store-format");
    // Converted to int first, 1.5 and true would both pass as 1, and 11e39 has no int value at
    // all. The check therefore has to be made on the JSON value as it stands.
    for (const char* format : {"11e39", "1.5", "-1", "\"1\"", "true"}) {
        const std::string path = dir.file(std::string("prefs-") + format + ".json");
        testkit::write_file(path, std::string(R"({"format": )") + format + R"(, "int": {"gold": 500}})");
        PreferenceStore s(path);
        std::vector<std::string> report;
        s.load(&report);
        ASSERT_EQ(report.size(), 1u) << format;
        EXPECT_NE(report[0].find("could not be read; kept as"), std::string::npos) << report[0];
        EXPECT_FALSE(s.has("gold"));
    }
    testkit::write_file(dir.file("prefs.json"), R"({"format": 1.0, "int": {"gold": 500}})");
    PreferenceStore s(dir.file("prefs.json"));
    s.load();
    EXPECT_EQ(s.get_int("gold"), 500);
}

// Found by the store fuzz target: a key with a control character reached the report raw.
TEST(StoreNumbers, DroppedKeysAreNamedPrintable) {
    TempDir dir("store-key-bytes");
    testkit::write_file(dir.file("prefs.json"), R"({"format": 1, "float": {"a\u001b[2Jb": 1e39}})");
    PreferenceStore s(dir.file("prefs.json"));
    std::vector<std::string> report;
    s.load(&report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("'a\\x1b[2Jb' (beyond the float range)"), std::string::npos) << report[0];
}

TEST(StoreNumbers, DeclaredTypesConvertWhereExactAndKeepACopyOtherwise) {
    TempDir dir("store-declared");
    const std::string path = dir.file("prefs.json");
    // Each value is stored under another type than the one declared for it below. declare moves it
    // over where the new type holds it exactly and drops it otherwise.
    testkit::write_file(path, R"({"format": 1, "int": {"xp": 1500, "big": 16777217},
                                  "float": {"gold": 20.0, "level": 2.5}, "text": {"arrows": "12"}})");
    PreferenceStore s(path);
    s.load();
    std::vector<std::string> report;
    using T = PreferenceStore::Type;
    s.declare("gold", T::Int, &report);   // 20.0 is 20
    s.declare("xp", T::Float, &report);   // 1500 is 1500.0
    s.declare("level", T::Int, &report);  // 2.5 is no whole number
    s.declare("arrows", T::Int, &report); // text is not read as a number
    s.declare("big", T::Float, &report);  // 2^24 + 1 has no float
    s.declare("zbran", T::Text, &report); // absent: nothing to do
    EXPECT_EQ(s.get_int("gold"), 20);
    EXPECT_FLOAT_EQ(s.get_float("xp"), 1500.0f);
    EXPECT_FALSE(s.has("level"));
    EXPECT_FALSE(s.has("arrows"));
    EXPECT_FALSE(s.has("big"));
    // level, arrows and big are dropped with a line each; the two exact conversions and the absent
    // key say nothing.
    ASSERT_EQ(report.size(), 3u);
    EXPECT_NE(report[0].find("'level' holds a number where a whole number belongs; dropped"), std::string::npos)
        << report[0];
    int copies = 0;
    for (const auto& [name, text] : folder(dir.path())) copies += name.find(".unreadable-") != std::string::npos;
    EXPECT_EQ(copies, 1) << "one copy for the whole load";
    EXPECT_TRUE(s.dirty());
}

TEST(StoreNumbers, FloatsOverflowToTheLargestAndNaNChangesNothing) {
    TempDir dir("store-floats");
    PreferenceStore s(dir.file("prefs.json"));
    // The product overflows to infinity, which JSON has no number for, so the store holds the
    // largest finite float of that sign instead.
    s.set_float("xp", FLT_MAX * 2);
    s.set_float("low", -FLT_MAX * 2);
    s.set_float("third", 1.0f / 3.0f);
    s.set_float("nan", 1.0f);
    s.set_float("nan", std::nanf(""));
    ASSERT_TRUE(s.flush(true));
    PreferenceStore again(dir.file("prefs.json"));
    again.load();
    EXPECT_EQ(again.get_float("xp"), FLT_MAX);
    EXPECT_EQ(again.get_float("low"), -FLT_MAX);
    // One third has no exact decimal, so enough digits must be written; nine significant ones
    // bring back any float.
    EXPECT_EQ(again.get_float("third"), 1.0f / 3.0f) << "read back exactly";
    EXPECT_EQ(again.get_float("nan"), 1.0f);
}

TEST(StoreFiles, TextThatIsNoUtf8StillMakesAFileThatReads) {
    TempDir dir("store-bytes");
    PreferenceStore s(dir.file("prefs.json"));
    s.set_text("name", std::string("a\xff\x01\"\\b", 6));
    s.set_text(std::string("k\x80", 2), "v");
    ASSERT_TRUE(s.flush(true));
    PreferenceStore again(dir.file("prefs.json"));
    std::vector<std::string> report;
    again.load(&report);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(report.empty()) << report.front();
    // EF BF BD is U+FFFD, the replacement character, written for the bad byte. The control
    // character, quote and backslash come back unchanged. Keys are treated the same way, so after
    // a reload the second value is found under the changed key.
    EXPECT_EQ(again.get_text("name"), "a\xef\xbf\xbd\x01\"\\b");
    EXPECT_EQ(again.get_text("k\xef\xbf\xbd"), "v");
}

} // namespace
} // namespace nt
