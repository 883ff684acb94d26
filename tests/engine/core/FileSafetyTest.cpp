// Writing and reading files from outside: a write replaces the file whole or
// leaves it as it was, special files are refused by name, sizes are capped,
// and quoted input cannot reach the terminal as raw bytes.

#include "engine/core/InputFile.h"
#include "engine/core/OutputFile.h"
#include "engine/core/QuotedText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace eng;

namespace {

// Gives each test an empty folder of its own and removes it with everything inside afterwards. The
// tests count the folder's entries to detect leftover temporary files.
class FileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("runner_files_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    // Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives
    // an empty string rather than a failure.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller goes on.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Files in the folder, temporary ones included.
    std::size_t FileCount() const {
        // The empty braces become a default directory_iterator, which is the end position. Folders
        // count as entries too, so a test that needs an exact figure must check it before making
        // any.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
    std::filesystem::path dir;
};

TEST_F(FileSafetyTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    const std::string path = PathOf("out.json");
    Put(path, "old");
    std::string error;
    ASSERT_TRUE(WriteFileSafely(path, "new contents", error)) << error;
    EXPECT_EQ(Contents(path), "new contents");
    // The one entry left is the target itself.
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(FileSafetyTest, AFailedOrUnfinishedWriteLeavesThePreviousFile) {
    const std::string path = PathOf("recording.txt");
    Put(path, "previous recording\n");
    {
        // The inner scope matters: the destructor of an uncommitted OutputFile has to run before
        // the checks after it.
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.Open(path, error)) << error;
        file.Append("half a line");
        // Flushing pushes the half line out, so the next check proves that the bytes went
        // somewhere other than the target, not merely that they were still buffered.
        ASSERT_TRUE(file.Flush(error)) << error;
        EXPECT_EQ(Contents(path), "previous recording\n") << "visible before Commit";
    } // never committed
    EXPECT_EQ(Contents(path), "previous recording\n");
    EXPECT_EQ(FileCount(), 1u) << "the temporary file is removed";

    // Targets that must not be replaced, or cannot be written at all.
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::string path;
        std::string fragment;
    };
    // The three rows are an existing device, an existing folder and a path whose parent folder is
    // missing. Each must fail with its own reason.
    const Case cases[] = {
        {"/dev/full", "\"/dev/full\": it is a device, not a regular file"},
        {PathOf("folder"), "it is a directory, not a regular file"},
        {PathOf("absent/out.txt"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileSafely(c.path, "x", error)) << c.path;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    // A refused write must also leave the folder standing, not swap it for a file.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST_F(FileSafetyTest, OnlyRegularFilesWithinTheCapOfTheirKindAreRead) {
    const std::string text = PathOf("level.txt");
    Put(text, "..T.\n0\n");
    std::string error;
    const auto read = ReadInputFile(text, InputFileKind::LevelText, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, "..T.\n0\n");

    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // it plainly would hang this test.
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder");
    const std::string large = PathOf("large.txt");
    // The comma expression creates the file first, because resize_file needs an existing one. It
    // is then grown to one byte over the cap, 8 * 1024 * 1024 + 1 = 8388609, the smallest size
    // that must be refused.
    std::filesystem::resize_file((Put(large, ""), large), MaxInputFileSize(InputFileKind::LevelText) + 1);

    struct Case {
        std::string path;
        std::string fragment;
    };
    const Case cases[] = {
        {fifo, "pipe: is a FIFO, not a regular file"}, // and returns at once: no writer is waited for
        {PathOf("folder"), "folder: is a directory, not a regular file"},
        {"/dev/zero", "/dev/zero: is a device, not a regular file"},
        {large, "large.txt: is 8388609 bytes or more; a level text may be at most 8 MB (8388608 bytes)"},
        {PathOf("absent.txt"), "absent.txt: No such file or directory"},
    };
    // The message is compared by fragment because the full path begins with the temporary folder,
    // which differs from run to run.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadInputFile(c.path, InputFileKind::LevelText, why)) << c.path;
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}

TEST(QuotedText, ControlBytesAreEscapedLongTextIsCutAndUtf8Kept) {
    struct Case {
        std::string input;
        std::size_t max;
        std::string quoted;
    };
    // The text with a null byte is given an explicit length, since a plain literal would end at
    // the null. In the broken sequences, C3 has no continuation byte after it and is escaped while
    // the bracket stays. C2 9B is well-formed UTF-8 but encodes a control character, so both of
    // its bytes are escaped. In the last row the limit of 10 counts the kept text and the dots
    // come on top.
    const Case cases[] = {
        {"plain 0.5", 80, "plain 0.5"},
        {"\x1b[31mred\x1b[0m", 80, "\\x1B[31mred\\x1B[0m"},
        {std::string("a\0b", 3), 80, "a\\x00b"},
        {"tab\tcr\rlf\n", 80, "tab\\tcr\\rlf\\n"},
        {"back\\slash", 80, "back\\\\slash"},
        {"caf\xC3\xA9 \xE2\x86\x92", 80, "caf\xC3\xA9 \xE2\x86\x92"}, // UTF-8 stays readable
        {"\xC3(\xFF\xC2\x9B", 80, "\\xC3(\\xFF\\xC2\\x9B"},           // broken sequences, a C1 control
        {std::string(1000, 'x'), 10, "xxxxxxxxxx..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quote(c.input, c.max), c.quoted) << c.input;
    // The literal is split in two because a hex escape takes every hex digit that follows: written
    // together, BF and 10 would be read as one number.
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF"
                                   "10 down"),
              "10 down");
}

} // namespace
