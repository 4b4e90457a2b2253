// Runs the real record tool in fresh scratch directories and checks what it prints and the file it
// leaves behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/capture.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

// These two lines come before the tool touches the file, so they are the same whatever stands at
// "test1". A case gives only what follows them.
const std::string FIRST_LINES =
    "Initial value: my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}\n"
    "Bytes: [0, 0, 0, 0, 0, 0, 0, 0, 89, 1, 0, 0, 45, 0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0]\n";

const std::string SAMPLE_TEXT = "my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}";
// What the tool prints when it has loaded no usable record. The enum shows as val1 because that is
// the member with value 0.
const std::string ZERO_TEXT = "my_struct{me = \"val1\", num = 0, v = Vec2i{x = 0, y = 0}}";
// Built from SAMPLE_TEXT when the program starts, so it has to stay below it: objects in one
// source file are initialized in the order of their definitions.
const std::string OK_TAIL =
    "Wrote file: test1\nLoading file: test1\nDecoded Val: " + SAMPLE_TEXT + "\n";

const Bytes SAMPLE_IMAGE = {0,  0, 0, 0, 0,  0, 0, 0, 89, 1, 0, 0,
                            45, 0, 0, 0, 75, 0, 0, 0, 0,  0, 0, 0};

// val2, num = -7, x = 1000, y = -2000
const Bytes VAL2_IMAGE = {1,    0,    0,    0,    0,    0,    0,    0,    0xF9, 0xFF, 0xFF, 0xFF,
                          0xE8, 0x03, 0x00, 0x00, 0x30, 0xF8, 0xFF, 0xFF, 0,    0,    0,    0};
// The text of VAL2_IMAGE, read lowest byte first: F9 FF FF FF is -7, E8 03 is 3 * 256 + 232 =
// 1000, and 30 F8 FF FF is -2000.
const std::string VAL2_TEXT = "my_struct{me = \"val2\", num = -7, v = Vec2i{x = 1000, y = -2000}}";

// one byte more than a record
const Bytes LONG_VAL2_IMAGE = [] {
    // Works on a copy, so VAL2_IMAGE keeps its 24 bytes and the result has 25.
    Bytes b = VAL2_IMAGE;
    b.push_back(9);
    return b;
}();

// me = 7 with the sample's other fields, and reserved bytes that are not zero
const Bytes SEVEN_IMAGE = {7,  0, 0, 0, 0,  0, 0, 0, 89, 1, 0, 0,
                           45, 0, 0, 0, 75, 0, 0, 0, 1,  2, 3, 4};

// What stands at "test1" before the run.
enum class Setup {
    NOTHING,
    REGULAR,       // test1 is a regular file
    DIRECTORY,     // test1 is an empty directory
    LINK_TO_FILE,  // test1 is a link to the regular file "target"
    LINK,          // test1 is a link to link_to, which is not made
};

// CAUGHT keeps the pipe and memory file that fork_child sets up. NO_READER swaps standard output
// for a pipe that nobody reads, and CLOSED starts the tool without descriptors 0, 1 and 2. With
// either of these, no output reaches the test.
enum class Streams { CAUGHT, NO_READER, CLOSED };

// One run: what is there before, how the tool is started, and what must be there afterwards. The
// defaults describe an ordinary run in an empty directory, so a case names only what differs.
// Designated initializers must follow the order of the fields here, so moving a field means
// reordering the cases that use it.
struct RunCase {
    const char* name;
    Setup setup = Setup::NOTHING;
    Bytes content = {};  // of test1 (REGULAR) or of target (LINK_TO_FILE)
    // Set with chmod, so it holds exactly, whatever the creation mask.
    mode_t mode = 0644;
    const char* link_to = "";
    mode_t dir_mode = 0755;
    // Applies to the tool only, not to the files that set_up makes. A new file is expected as 0644
    // under masks 0 and 022 and as 0600 under 077, so the tool itself has to ask for no more than
    // 0644.
    mode_t umask_bits = 022;
    bool unprivileged = false;
    Streams streams = Streams::CAUGHT;
    std::vector<std::string> args = {};
    std::string tail = "";  // standard output after the first two lines
    Kind test1_after = Kind::REGULAR;
    // While this is null, content_after and mode_after are not looked at.
    const char* file_after = nullptr;  // a regular file to check after the run
    Bytes content_after = {};
    mode_t mode_after = 0644;
};

// Works on relative names, so a ScratchDir must already be in force.
static void set_up(const RunCase& c) {
    switch (c.setup) {
        case Setup::NOTHING:
            break;
        case Setup::REGULAR:
            write_file("test1", c.content, c.mode);
            break;
        case Setup::DIRECTORY:
            fs::create_directory("test1");
            break;
        case Setup::LINK_TO_FILE:
            write_file("target", c.content, c.mode);
            // The target is relative to the directory that holds the link, so it means the
            // "target" written just above.
            fs::create_symlink("target", "test1");
            break;
        case Setup::LINK:
            fs::create_symlink(c.link_to, "test1");
            break;
    }
    // Comes last, because a mode such as 0555 would keep an ordinary user from creating the
    // entries above.
    must(chmod(".", c.dir_mode) == 0, "chmod");
}

// Runs the tool in the scratch directory, with the case's arguments, mask, user and streams.
static ChildResult run_tool(const ScratchDir& scratch, RunCase c) {
    // Only the child enters the block below, and it leaves it through fexecve or _exit. It must
    // never return, or a second copy of the test program would carry on with the remaining cases.
    const Child child = fork_child();
    if (child.pid == 0) {
        // Opened first: the unprivileged user may not be able to reach the build folder.
        const int binary = open(RAWRECORD_BINARY, O_RDONLY | O_CLOEXEC);
        // Declared outside the condition so that the changed identity lasts until the exec. Its
        // destructor, which would switch back, does not run: fexecve replaces the process and
        // _exit skips destructors.
        std::optional<Unprivileged> user;
        if (c.unprivileged) user.emplace(scratch);
        // For good: a sanitized tool cannot inspect itself with two different user ids.
        if (setregid(getegid(), getegid()) != 0 || setreuid(geteuid(), geteuid()) != 0) _exit(126);
        // The mask survives the exec. As it is set in the child, the test process keeps the 022 of
        // its ScratchDir.
        umask(c.umask_bits);
        // The default SIGPIPE action also survives the exec, so the tool has to deal with the
        // signal itself to end with status 0.
        if (c.streams == Streams::NO_READER) break_stdout_pipe();
        if (c.streams == Streams::CLOSED) {
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(fd);
        }
        // Must come before the pointers are collected, since inserting moves the strings. The
        // vector belongs to this call's own copy of the case, so the shared table stays as it is.
        c.args.insert(c.args.begin(), "rawrecord");
        std::vector<char*> argv;
        for (std::string& arg : c.args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // Starts the tool through the descriptor opened earlier, so no path has to be searched as
        // the new user. It returns only on failure, and the child then ends with 127.
        fexecve(binary, argv.data(), environ);
        _exit(127);
    }
    return wait_for(child);
}

// The read-only cases run unprivileged so that the write is refused while the read still works.
// That is how prepared content reaches the loader, as a successful write would first replace it
// with the sample. Only a file of exactly 24 bytes yields its record: 0, 10 and 25 bytes all
// decode as zeros, though "Loading file" is still printed. A 24-byte file with me = 7 is accepted.
// A directory or a device counts as not found, even where the write to the device succeeded.
const RunCase RUN_CASES[] = {
    {.name = "empty directory",
     .tail = OK_TAIL,
     .file_after = "test1",
     .content_after = SAMPLE_IMAGE},
    {.name = "new file without a creation mask",
     .umask_bits = 0,
     .tail = OK_TAIL,
     .file_after = "test1",
     .content_after = SAMPLE_IMAGE},
    {.name = "new file under a strict creation mask",
     .umask_bits = 077,
     .tail = OK_TAIL,
     .file_after = "test1",
     .content_after = SAMPLE_IMAGE,
     .mode_after = 0600},
    {.name = "arguments are ignored",
     .args = {"-h", "--output", "other", "test2"},
     .tail = OK_TAIL,
     .file_after = "test1",
     .content_after = SAMPLE_IMAGE},
    {.name = "longer existing file is truncated and keeps its mode",
     .setup = Setup::REGULAR,
     .content = Bytes(40, 0xAB),
     .mode = 0600,
     .tail = OK_TAIL,
     .file_after = "test1",
     .content_after = SAMPLE_IMAGE,
     .mode_after = 0600},
    {.name = "test1 is a directory",
     .setup = Setup::DIRECTORY,
     .tail = "File write error: EISDIR\nFile not found\nDecoded Val: " + ZERO_TEXT + "\n",
     .test1_after = Kind::DIRECTORY},
    {.name = "link to a regular file",
     .setup = Setup::LINK_TO_FILE,
     .content = VAL2_IMAGE,
     .tail = OK_TAIL,
     .test1_after = Kind::SYMLINK,
     .file_after = "target",
     .content_after = SAMPLE_IMAGE},
    {.name = "dangling link to a missing file in an existing directory",
     .setup = Setup::LINK,
     .link_to = "target",
     .tail = OK_TAIL,
     .test1_after = Kind::SYMLINK,
     .file_after = "target",
     .content_after = SAMPLE_IMAGE},
    {.name = "dangling link into a missing directory",
     .setup = Setup::LINK,
     .link_to = "missing/target",
     .tail = "File write error: ENOENT\nFile not found\nDecoded Val: " + ZERO_TEXT + "\n",
     .test1_after = Kind::SYMLINK},
    {.name = "link to a device",
     .setup = Setup::LINK,
     .link_to = "/dev/null",
     .tail = "Wrote file: test1\nFile not found\nDecoded Val: " + ZERO_TEXT + "\n",
     .test1_after = Kind::SYMLINK},
    {.name = "read-only file holding a val2 record",
     .setup = Setup::REGULAR,
     .content = VAL2_IMAGE,
     .mode = 0444,
     .unprivileged = true,
     .tail = "File write error: EACCES\nLoading file: test1\nDecoded Val: " + VAL2_TEXT + "\n",
     .file_after = "test1",
     .content_after = VAL2_IMAGE,
     .mode_after = 0444},
    {.name = "read-only 10-byte file",
     .setup = Setup::REGULAR,
     .content = Bytes(VAL2_IMAGE.begin(), VAL2_IMAGE.begin() + 10),
     .mode = 0444,
     .unprivileged = true,
     .tail = "File write error: EACCES\nLoading file: test1\nDecoded Val: " + ZERO_TEXT + "\n",
     .file_after = "test1",
     .content_after = Bytes(VAL2_IMAGE.begin(), VAL2_IMAGE.begin() + 10),
     .mode_after = 0444},
    {.name = "read-only 25-byte file",
     .setup = Setup::REGULAR,
     .content = LONG_VAL2_IMAGE,
     .mode = 0444,
     .unprivileged = true,
     .tail = "File write error: EACCES\nLoading file: test1\nDecoded Val: " + ZERO_TEXT + "\n",
     .file_after = "test1",
     .content_after = LONG_VAL2_IMAGE,
     .mode_after = 0444},
    {.name = "read-only empty file",
     .setup = Setup::REGULAR,
     .mode = 0444,
     .unprivileged = true,
     .tail = "File write error: EACCES\nLoading file: test1\nDecoded Val: " + ZERO_TEXT + "\n",
     .file_after = "test1",
     .content_after = {},
     .mode_after = 0444},
    {.name = "file neither writable nor readable",
     .setup = Setup::REGULAR,
     .content = VAL2_IMAGE,
     .mode = 0000,
     .unprivileged = true,
     .tail = "File write error: EACCES\nFile read error: EACCES\nDecoded Val: " + ZERO_TEXT + "\n"},
    {.name = "read-only file whose enum value names no member",
     .setup = Setup::REGULAR,
     .content = SEVEN_IMAGE,
     .mode = 0444,
     .unprivileged = true,
     .tail =
         "File write error: EACCES\nLoading file: test1\nDecoded Val: my_struct{me = %!(BAD ENUM "
         "VALUE=7), num = 345, v = Vec2i{x = 45, y = 75}}\n",
     .file_after = "test1",
     .content_after = SEVEN_IMAGE,
     .mode_after = 0444},
    {.name = "read-only working directory without test1",
     .dir_mode = 0555,
     .unprivileged = true,
     .tail = "File write error: EACCES\nFile not found\nDecoded Val: " + ZERO_TEXT + "\n",
     .test1_after = Kind::ABSENT},
};

TEST(RecordToolRun, EachCasePrintsItsLinesAndLeavesItsFile) {
    for (const RunCase& c : RUN_CASES) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and removed at the end of the iteration, also when it ends
        // through continue.
        const ScratchDir scratch;
        set_up(c);
        struct stat before {};
        // Taken after set_up and before the run. stat follows links, so for a link the inode noted
        // is that of the file it leads to.
        const bool file_existed = c.file_after != nullptr && stat(c.file_after, &before) == 0;

        const ChildResult run = run_tool(scratch, c);

        EXPECT_EQ(run.status, 0);
        // Failed writes and reads are reported on standard output and leave the exit status at 0,
        // so nothing may appear here in any case.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, FIRST_LINES + c.tail);
        // Does not follow links, so a tool that replaced the link by a new file would be caught.
        EXPECT_EQ(kind_of("test1"), c.test1_after);
        // Catches leftovers such as temporary files, and files named after the ignored arguments.
        for (const std::string& name : entries_of(".")) {
            EXPECT_TRUE(name == "test1" || name == "target") << "unexpected file " << name;
        }
        if (c.file_after == nullptr) continue;
        // A failed ASSERT returns from the whole test, so the remaining cases are then not run.
        ASSERT_EQ(kind_of(c.file_after), Kind::REGULAR);
        EXPECT_EQ(mode_of(c.file_after), c.mode_after);
        EXPECT_EQ(read_file(c.file_after), c.content_after);
        if (file_existed) {
            struct stat after {};
            ASSERT_EQ(stat(c.file_after, &after), 0);
            // Equal content could also come from writing a new file and renaming it over the old
            // one. The inode number tells the two apart.
            EXPECT_EQ(after.st_ino, before.st_ino) << "file was replaced, not rewritten";
        }
    }
}

// Both runs share one directory and set_up is not called, so the first run has to create the file
// and the second meets the 24 bytes left by the first.
TEST(RecordToolRun, SecondRunRewritesTheSameFile) {
    const ScratchDir scratch;
    for (const char* name : {"first run", "second run"}) {
        SCOPED_TRACE(name);
        const ChildResult run = run_tool(scratch, {.name = name});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, FIRST_LINES + OK_TAIL);
        EXPECT_EQ(read_file("test1"), SAMPLE_IMAGE);
    }
}

TEST(RecordToolRun, LinesThatNobodyTakesAreLostAndTheRunGoesOn) {
    const RunCase cases[] = {{.name = "the reader has gone", .streams = Streams::NO_READER},
                             {.name = "every stream is closed", .streams = Streams::CLOSED}};
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir scratch;
        // Death by SIGPIPE would give 128 + 13 = 141 here. The complete file shows that the tool
        // went on past its first lost line.
        EXPECT_EQ(run_tool(scratch, c).status, 0);
        EXPECT_EQ(read_file("test1"), SAMPLE_IMAGE);
    }
}
