/*
 * Tries the file helpers on real files, links, folders, pipes and devices in temporary folders.
 * The read tests go through what is refused, how the size is capped and how a pipe is read to its
 * end; the write tests check that regular files are replaced while links, pipes and devices stay
 * what they are. Pipes need care with the order of opening, since a plain open waits for the other
 * end. The last tests cover unique names for files set aside and two text helpers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

// Each row gives a path, the options, the expected status and a part of the message. /dev/zero has
// no end, so with streams allowed only the size cap stops the read, and without them its kind is
// refused first.
TEST(FilesRead, RefusesWhatIsNoFileAndCapsTheSize) {
    testkit::TempDir dir("files-read");
    testkit::write_file(dir.file("small.txt"), "hello");
    testkit::write_file(dir.file("big.txt"), std::string(5000, 'x'));
    fs::create_directory(dir.file("folder"));
    // Nobody opens this pipe for writing, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);

    struct Case {
        std::string path;
        // The rows fill this in order: the size cap in bytes, then whether streams are allowed. {}
        // keeps the defaults, under which a pipe is refused.
        ReadOptions options;
        ReadStatus status;
        const char* message;
    } cases[] = {
        {dir.file("small.txt"), {}, ReadStatus::Ok, ""},
        {dir.file("none.txt"), {}, ReadStatus::Missing, "does not exist"},
        {dir.file("folder"), {}, ReadStatus::NotAFile, "is a folder"},
        {dir.file("folder"), {4096, true}, ReadStatus::NotAFile, "is a folder"},
        // A named pipe nobody writes to must not hang a reader of regular files.
        {dir.file("pipe"), {}, ReadStatus::NotAFile, "not a regular file"},
        {dir.file("big.txt"), {4096, false}, ReadStatus::TooLarge, "larger than 4096 bytes"},
        {"/dev/zero", {kMiB, true}, ReadStatus::TooLarge, "larger than 1 MiB"},
        {"/dev/zero", {}, ReadStatus::NotAFile, "not a regular file"},
        // Opens, but every read fails.
        {"/proc/self/mem", {}, ReadStatus::Failed, "Input/output error"},
    };
    for (const auto& c : cases) {
        std::string out, error;
        EXPECT_EQ(read_file(c.path, out, error, c.options), c.status) << c.path;
        // An empty message is found in any string, so this check says nothing for the Ok row,
        // whose content is compared below.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << " gave " << error;
        if (c.status == ReadStatus::Ok) EXPECT_EQ(out, "hello");
        else EXPECT_EQ(error.rfind(c.path, 0), 0u) << "names the path: " << error;
    }
}

TEST(FilesRead, ReadsAPipeWhenStreamsAreAllowed) {
    testkit::TempDir dir("files-pipe");
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for writing waits until a reader opens it, so the writer needs a thread of
    // its own while read_file runs here.
    std::thread writer([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "0 press Jump\n", 13), 13);
        ::close(fd);
    });
    std::string out, error;
    ReadOptions options;
    options.allow_streams = true;
    EXPECT_EQ(read_file(pipe, out, error, options), ReadStatus::Ok) << error;
    // Joined before the checks end, since the thread uses the local path by reference.
    writer.join();
    EXPECT_EQ(out, "0 press Jump\n");
}

// A writer that has come and gone before the reader looks (another reader kept the pipe's
// contents) is still read, not waited for.
TEST(FilesRead, ReadsWhatAWriterLeftInAPipe) {
    testkit::TempDir dir("files-pipe-left");
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // O_NONBLOCK lets the read end open without a writer. Holding it open keeps the bytes in the
    // pipe after the writer has closed.
    const int keeper = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    // Returns at once because the keeper already counts as a reader, so no thread is needed here.
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "0 press Jump\n", 13), 13);
    ::close(fd);
    std::string out, error;
    ReadOptions options;
    options.allow_streams = true;
    // No writer is left at this point, so an open that waits for one would never return; the 13
    // bytes must come out all the same.
    EXPECT_EQ(read_file(pipe, out, error, options), ReadStatus::Ok) << error;
    EXPECT_EQ(out, "0 press Jump\n");
    ::close(keeper);
}

TEST(FilesWrite, ReplacesRegularFilesAndKeepsSpecialOnes) {
    testkit::TempDir dir("files-write");
    std::string error;

    // A regular file is replaced whole; its mode stays.
    testkit::write_file(dir.file("out.json"), "old old old");
    ::chmod(dir.file("out.json").c_str(), 0600);
    // The new text is shorter than the old, so an overwrite that did not cut the file would leave
    // part of "old old old" behind.
    ASSERT_TRUE(write_file(dir.file("out.json"), "new", error)) << error;
    EXPECT_EQ(testkit::read_file(dir.file("out.json")), "new");
    struct stat st {};
    ::stat(dir.file("out.json").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary file used for the replacement must not stay behind.
    EXPECT_FALSE(fs::exists(dir.file("out.json.tmp")));

    // A link stays a link; its target gets the data.
    testkit::write_file(dir.file("target.json"), "old");
    // The target is relative, so it has to be resolved from the link's folder and not from the
    // working directory of the process.
    fs::create_symlink("target.json", dir.file("link.json"));
    ASSERT_TRUE(write_file(dir.file("link.json"), "through the link", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.file("link.json")));
    EXPECT_EQ(testkit::read_file(dir.file("target.json")), "through the link");

    // A dangling link makes its target.
    fs::create_symlink("made.json", dir.file("dangling.json"));
    ASSERT_TRUE(write_file(dir.file("dangling.json"), "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.json")));
    EXPECT_EQ(testkit::read_file(dir.file("made.json")), "made");

    // A device is written through, not replaced.
    ASSERT_TRUE(write_file("/dev/null", "gone", error)) << error;
    fs::create_symlink("/dev/null", dir.file("null"));
    ASSERT_TRUE(write_file(dir.file("null"), "gone", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.file("null")));
    WriteOptions no_streams;
    no_streams.allow_streams = false;
    // With streams off the link is judged by what it leads to: /dev/null is a device, so the write
    // is refused although the link itself sits in an ordinary folder.
    EXPECT_FALSE(write_file(dir.file("null"), "gone", error, no_streams));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

    // A pipe without a reader is refused at once, and stays a pipe.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // A blocking open would wait here for a reader; the call has to come back with an error
    // instead.
    EXPECT_FALSE(write_file(dir.file("pipe"), "data", error));
    EXPECT_NE(error.find("a pipe with no reader"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));

    // A folder is refused.
    fs::create_directory(dir.file("folder"));
    EXPECT_FALSE(write_file(dir.file("folder"), "data", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));

    // A folder that cannot take the file leaves a clear line.
    EXPECT_FALSE(write_file(dir.file("no/such/folder/out.json"), "data", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(FilesWrite, StreamsThroughAPipeWithAReader) {
    testkit::TempDir dir("files-stream");
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened first and without blocking, so that open_output finds a reader and the whole test can
    // run in one thread.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string error;
    std::FILE* f = open_output(pipe, false, error);
    ASSERT_NE(f, nullptr) << error;
    std::fputs("line\n", f);
    // Closing flushes the buffered text into the pipe; before that the reader might find nothing.
    std::fclose(f);
    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 5);
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(FilesWrite, KeptAsideCopiesNeverReplaceEachOther) {
    testkit::TempDir dir("files-aside");
    const std::string base = dir.file("prefs.json.unreadable-100");
    std::vector<std::string> names;
    // The file is written anew in each round because a rename takes it away. Rounds 0 and 1 rename
    // and round 2 copies, all with the same base name, giving the base, then ".1", then ".2".
    for (int i = 0; i < 3; ++i) {
        testkit::write_file(dir.file("prefs.json"), "bad " + std::to_string(i));
        names.push_back(i == 2 ? copy_to_unique(dir.file("prefs.json"), base)
                               : rename_to_unique(dir.file("prefs.json"), base));
    }
    EXPECT_EQ(names[0], base);
    EXPECT_EQ(names[1], base + ".1");
    EXPECT_EQ(names[2], base + ".2");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(testkit::read_file(names[i]), "bad " + std::to_string(i));
    EXPECT_TRUE(fs::exists(dir.file("prefs.json"))) << "a copy leaves the original";
}

TEST(FilesText, NestingDepthAndPrintableBytes) {
    // The object, the array and the inner object make three; the four brackets inside the string
    // do not count.
    EXPECT_EQ(json_nesting_depth(R"({"a": [1, {"b": "[[[["}]})", 100), 3);
    // An escaped quote does not end its string, while an escaped backslash leaves the next quote
    // to end it. Only the two real arrays count, giving 2.
    EXPECT_EQ(json_nesting_depth(R"(["\"[[", ["\\"], "]"])", 100), 2);
    // Counting stops at the limit, so 100000 open brackets give 64.
    EXPECT_EQ(json_nesting_depth(std::string(100000, '['), 64), 64);

    EXPECT_EQ(printable("plain text"), "plain text");
    EXPECT_EQ(printable("zimní hrad"), "zimní hrad");
    // The length 9 is passed because the text holds a zero byte, where a plain C string would end.
    // The backslash is escaped too, so a real one cannot be mistaken for the start of an escape.
    EXPECT_EQ(printable(std::string("a\x1b[2Jb\x00\xff\\", 9)), "a\\x1b[2Jb\\x00\\xff\\x5c");
    // 0xc3 must be followed by a continuation byte, but 0x28 is a plain "(", so only the first is
    // escaped. The last three bytes are valid UTF-8 and are escaped for what they do to the text
    // direction.
    EXPECT_EQ(printable("\xc3\x28 \xe2\x80\xae"), "\\xc3( \\xe2\\x80\\xae"); // broken UTF-8, direction override
    EXPECT_EQ(printable(std::string(100, 'x'), 10), "xxxxxxxxxx...");
}

} // namespace
} // namespace nt
