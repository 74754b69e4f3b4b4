/*
 * Checks the services that pass addresses to an outside opener program, report the machine's
 * memory, and hold the application id, quality level, quit request and keep-awake flag. The
 * address tests start with the bare verdict, go on to a headless world that only records and logs,
 * and end with worlds that really start a small script as the opener. An opener runs beside the
 * test and is reaped by world.step, so its exit status shows up only after later steps. Tests that
 * need a World build their own, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "engine/core/world.h"
#include "engine/services/device_memory.h"
#include "engine/services/services.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

TEST(ServicesAddress, OnlyTheGameSchemesInPlainText) {
    struct Case { const char* address; AddressVerdict verdict; };
    // The rows also fix which verdict wins: a leading space gives BadCharacter although no allowed
    // scheme starts the text, so characters are judged before the scheme. Bytes outside ASCII are
    // refused, and "market:/" with a single slash doesn't count as the scheme.
    const Case cases[] = {
        {"market://details?id=org.example.app", AddressVerdict::Allowed},
        {"tizenstore://ProductDetail/000000012345", AddressVerdict::Allowed},
        {"https://example.org/studio", AddressVerdict::Allowed},
        {"HTTPS://example.org/", AddressVerdict::Allowed},           // schemes ignore case
        {"https://x.org/a;rm -rf", AddressVerdict::BadCharacter},     // a space
        {"https://x.org/a;b&c=$(id)", AddressVerdict::Allowed},       // harmless in an argument vector
        {"http://example.org/", AddressVerdict::SchemeNotAllowed},
        {"file:///etc/passwd", AddressVerdict::SchemeNotAllowed},
        {"javascript:alert(1)", AddressVerdict::SchemeNotAllowed},
        {"--help", AddressVerdict::SchemeNotAllowed},                 // no option can reach the opener
        {" https://example.org/", AddressVerdict::BadCharacter},
        {"https://example.org/\n--x", AddressVerdict::BadCharacter},
        {"https://ex\xc3\xa4mple.org/", AddressVerdict::BadCharacter},
        {"market:/details?id=x", AddressVerdict::SchemeNotAllowed},
        {"https://", AddressVerdict::NothingAfterScheme},
        {"", AddressVerdict::Empty},
    };
    for (const Case& c : cases) EXPECT_EQ(check_address(c.address), c.verdict) << c.address;
    // The prefix adds 14 characters to a tail that already has the maximum length. Everything else
    // about the address is allowed, so only its length can be the cause.
    EXPECT_EQ(check_address("https://x.org/" + std::string(kMaxAddressLength, 'a')), AddressVerdict::TooLong);
    // Each control character becomes one question mark, so a refused address can't break a log
    // line in two.
    EXPECT_EQ(printable_address("https://a\n\x01"), "https://a??");
}

TEST(ServicesAddress, HeadlessLogsInsteadOfOpeningAndRefusalsAreLogged) {
    World world(testkit::quiet_config());
    ServicesConfig config;
    config.application_id = "org.example.app";
    auto& s = world.add_subsystem<Services>(world, config);
    // Headless, a permitted address still returns true: it is recorded and logged, and callers see
    // the same result as with a real opener.
    EXPECT_TRUE(s.open_address("market://details?id=" + std::string(s.application_id())));
    EXPECT_FALSE(s.open_address("http://example.org/"));
    // The refused address isn't recorded as opened. This must be an ASSERT, since the next line
    // reads element 0.
    ASSERT_EQ(s.opened_addresses().size(), 1u);
    EXPECT_EQ(s.opened_addresses()[0], "market://details?id=org.example.app");
    EXPECT_TRUE(world.log().contains("market://details?id=org.example.app"));
    EXPECT_TRUE(world.log().contains("refused to open \"http://example.org/\" (scheme not allowed)"));
}

// Waits (bounded) until a file exists and has a second line.
std::string wait_for_output(const std::string& path) {
    // Up to 500 waits of 10 ms, about five seconds in all.
    for (int i = 0; i < 500; ++i) {
        std::string text = testkit::read_file(path);
        // The script writes two lines, the argument count and the address; waiting for both
        // newlines avoids returning a half-written file.
        if (std::count(text.begin(), text.end(), '\n') >= 2) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On a timeout the caller gets whatever is there, so its comparison shows what was missing.
    return testkit::read_file(path);
}

TEST(ServicesAddress, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    testkit::TempDir dir("services-opener");
    const std::string out = dir.file("args.txt");
    const std::string marker = dir.file("injected");
    const std::string opener = dir.file("opener.sh");
    // printf reuses its format for each argument, giving the number of arguments on one line and
    // the first argument on the next.
    testkit::write_file(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + "'\n");
    ::chmod(opener.c_str(), 0755);

    WorldConfig config = testkit::quiet_config();
    // Only a world that isn't headless starts the opener.
    config.headless = false;
    World world(config);
    ServicesConfig sc;
    sc.opener = opener;
    auto& s = world.add_subsystem<Services>(world, sc);
    // Shell syntax in the address stays text: a shell would have created the marker file.
    const std::string address = "https://example.org/a;touch${IFS}" + marker + "&x=$(touch${IFS}" + marker + ")`id`";
    ASSERT_TRUE(s.open_address(address));
    // "1" shows that the address arrived as a single argument, and the second line that none of it
    // was expanded.
    EXPECT_EQ(wait_for_output(out), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    world.step(0.0f); // reaps the finished opener
}

TEST(ServicesAddress, MissingOpenerIsReported) {
    WorldConfig config = testkit::quiet_config();
    config.headless = false;
    World world(config);
    ServicesConfig sc;
    sc.opener = "/nonexistent/dir/opener";
    auto& s = world.add_subsystem<Services>(world, sc);
    // A program that can't be started is known at once: the call returns false and the failure is
    // recorded without a step.
    EXPECT_FALSE(s.open_address("https://example.org/"));
    EXPECT_TRUE(world.log().contains("cannot run /nonexistent/dir/opener"));
    ASSERT_EQ(s.open_failures().size(), 1u);
    EXPECT_EQ(s.open_failures()[0].address, "https://example.org/");
}

// A desktop where the opener runs but nothing handles the scheme: it ends with a failure,
// which the services notice once the opener has finished.
TEST(ServicesAddress, OpenerThatFailsIsNoticedAsAFailure) {
    testkit::TempDir dir("services-failing-opener");
    const std::string opener = dir.file("opener.sh");
    testkit::write_file(opener, "#!/bin/sh\nexit 4\n");
    ::chmod(opener.c_str(), 0755);
    WorldConfig config = testkit::quiet_config();
    config.headless = false;
    World world(config);
    ServicesConfig sc;
    sc.opener = opener;
    auto& s = world.add_subsystem<Services>(world, sc);
    // True means only that the opener was started; its exit status comes later.
    ASSERT_TRUE(s.open_address("market://details?id=org.example.app"));
    EXPECT_TRUE(s.open_failures().empty()) << "not known yet";
    // Each round gives the script time to end and then steps the world, which collects it. The
    // loop stops at the first failure, or after 200 rounds of 10 ms.
    for (int i = 0; i < 200 && s.open_failures().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        world.step(0.0f);
    }
    ASSERT_EQ(s.open_failures().size(), 1u);
    EXPECT_EQ(s.open_failures()[0].address, "market://details?id=org.example.app");
    EXPECT_TRUE(world.log().contains("exit status 4"));
    // One that succeeds adds nothing.
    testkit::write_file(opener, "#!/bin/sh\nexit 0\n");
    // The opener's path was fixed when the service was created, so the script behind it is
    // replaced instead of the setting.
    ASSERT_TRUE(s.open_address("https://example.org/"));
    // Success leaves no sign to wait for, so the world is stepped for a fixed time, at least 250
    // ms, and the count must still be 1.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        world.step(0.0f);
    }
    EXPECT_EQ(s.open_failures().size(), 1u);
}

TEST(ServicesDevice, MemoryFromMeminfo) {
    struct Case { const char* text; std::optional<int> mb; };
    // Kilobytes are divided by 1024 and rounded down: 16318480 / 1024 is just over 15936. MemTotal
    // may stand on any line, after spaces or a tab, and without a final newline; a value that
    // isn't a number or a unit other than kB gives no result.
    const Case cases[] = {
        {"MemTotal:       16318480 kB\nMemFree:  1 kB\n", 15936},
        {"MemFree:  1 kB\nMemTotal: 716800 kB", 700},
        {"MemTotal:\t524288 kB\r\n", 512},
        {"MemTotal: lots\n", std::nullopt},
        {"MemTotal: 12 parsecs\n", std::nullopt},
        {"Nothing here\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_meminfo_total_mb(c.text), c.mb) << c.text;

    // The real file parses on this machine.
    auto here = read_memory_mb();
    // Asserted first, because dereferencing an empty optional is undefined.
    ASSERT_TRUE(here.has_value());
    EXPECT_GT(*here, 0);
}

TEST(ServicesDevice, MemorySizeFallsBackWhenUnreadable) {
    World world(testkit::quiet_config());
    ServicesConfig sc;
    sc.meminfo_path = "/nonexistent/meminfo";
    // The fallback is what the service must report, along with a log line, when the file can't be
    // read.
    sc.fallback_memory_mb = 1536;
    auto& s = world.add_subsystem<Services>(world, sc);
    EXPECT_EQ(s.device_memory_mb(), 1536);
    EXPECT_TRUE(world.log().contains("cannot read the memory size"));
}

TEST(ServicesApplication, QuitQualityAndScreenFlag) {
    World world(testkit::quiet_config());
    ServicesConfig config;
    config.application_id = "org.example.app";
    auto& s = world.add_subsystem<Services>(world, config);
    EXPECT_EQ(s.application_id(), "org.example.app");
    s.set_application_id("org.example.other");
    EXPECT_EQ(s.application_id(), "org.example.other");

    EXPECT_FALSE(world.quit_requested());
    // Quitting only raises a flag on the world, so the test can go on using the same service
    // afterwards.
    s.quit();
    EXPECT_TRUE(world.quit_requested());

    QualityLevels& q = s.quality();
    EXPECT_EQ(q.count(), 6);
    // Taken as a baseline, so the check below doesn't depend on how many changes came before; one
    // change of level raises the version by exactly one.
    const unsigned v = q.version();
    s.set_quality_level(2);
    EXPECT_EQ(q.current(), 2);
    EXPECT_EQ(q.current_name(), "Medium");
    EXPECT_EQ(q.version(), v + 1);
    s.set_quality_level(9); // out of range: clamped and logged
    // With six levels the highest index is 5, so 9 ends there; -3 below ends at 0.
    EXPECT_EQ(q.current(), 5);
    EXPECT_TRUE(world.log().contains("quality level 9 is outside 0..5"));
    s.set_quality_level(-3);
    EXPECT_EQ(q.current(), 0);

    EXPECT_FALSE(s.keep_screen_awake());
    s.set_keep_screen_awake(true);
    EXPECT_TRUE(s.keep_screen_awake());
}

} // namespace
} // namespace nt
