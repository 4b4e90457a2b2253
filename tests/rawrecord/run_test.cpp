// Runs the real record tool in fresh scratch directories and checks what it prints and the file it
// leaves behind.
//
// Permission failures cannot happen to the superuser, so the cases that need them run the tool as
// an unprivileged user: "nobody" when the tests run as root, otherwise the tests' own user.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef RAWRECORD_BINARY
#error "RAWRECORD_BINARY must name the tool's executable"
#endif

using Bytes = std::vector<uint8_t>;

const std::string FIRST_LINES =
    "Initial value: my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}\n"
    "Bytes: [0, 0, 0, 0, 0, 0, 0, 0, 89, 1, 0, 0, 45, 0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0]\n";

const std::string SAMPLE_TEXT = "my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}";
const std::string ZERO_TEXT = "my_struct{me = \"val1\", num = 0, v = Vec2i{x = 0, y = 0}}";
const std::string OK_TAIL =
    "Wrote file: test1\nLoading file: test1\nDecoded Val: " + SAMPLE_TEXT + "\n";

const Bytes SAMPLE_IMAGE = {0,  0, 0, 0, 0,  0, 0, 0, 89, 1, 0, 0,
                            45, 0, 0, 0, 75, 0, 0, 0, 0,  0, 0, 0};

// val2, num = -7, x = 1000, y = -2000
const Bytes VAL2_IMAGE = {1,    0,    0,    0,    0,    0,    0,    0,    0xF9, 0xFF, 0xFF, 0xFF,
                          0xE8, 0x03, 0x00, 0x00, 0x30, 0xF8, 0xFF, 0xFF, 0,    0,    0,    0};
const std::string VAL2_TEXT = "my_struct{me = \"val2\", num = -7, v = Vec2i{x = 1000, y = -2000}}";

// one byte more than a record
const Bytes LONG_VAL2_IMAGE = [] {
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

// What stands at a path after the run, not following links.
enum class Kind { ABSENT, REGULAR, DIRECTORY, SYMLINK, OTHER };

struct RunCase {
    const char* name;
    Setup setup = Setup::NOTHING;
    Bytes content = {};  // of test1 (REGULAR) or of target (LINK_TO_FILE)
    mode_t mode = 0644;
    const char* link_to = "";
    mode_t dir_mode = 0755;
    mode_t umask_bits = 022;
    bool unprivileged = false;
    std::vector<std::string> args = {};
    std::string tail = "";  // standard output after the first two lines
    Kind test1_after = Kind::REGULAR;
    const char* file_after =
        nullptr;  // a regular file whose content and mode are checked after the run
    Bytes content_after = {};
    mode_t mode_after = 0644;
};

struct Identity {
    bool drop;  // switch to uid/gid in the child
    uid_t uid;
    gid_t gid;
};

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// A fresh directory under /tmp, removed with everything in it at the end of the scope.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        char name[] = "/tmp/rawrecord_test.XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~ScratchDir() {
        if (path.empty()) return;
        chmod(path.c_str(), 0700);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

static bool write_file(const std::string& path, const Bytes& bytes, mode_t mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = close(fd) == 0 && ok;
    return ok && chmod(path.c_str(), mode) == 0;
}

static Bytes read_file(const std::string& path) {
    Bytes bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    uint8_t buffer[256];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    close(fd);
    return bytes;
}

static Kind kind_of(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return Kind::ABSENT;
    if (S_ISREG(st.st_mode)) return Kind::REGULAR;
    if (S_ISDIR(st.st_mode)) return Kind::DIRECTORY;
    if (S_ISLNK(st.st_mode)) return Kind::SYMLINK;
    return Kind::OTHER;
}

static std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

static Identity own_identity() { return {false, geteuid(), getegid()}; }

// The user that permission checks apply to; drop is false when the tests already run as one.
static bool unprivileged_identity(Identity* out) {
    if (geteuid() != 0) {
        *out = own_identity();
        return true;
    }
    passwd* pw = getpwnam("nobody");
    if (pw == nullptr) return false;
    *out = {true, pw->pw_uid, pw->pw_gid};
    return true;
}

static void drain(int fd, std::string* into, bool* open_flag) {
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into->append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        *open_flag = false;
    }
}

// Runs the tool with the given arguments in dir, under the file-creation mask and as the identity.
static RunResult run_tool(const std::string& dir, const std::vector<std::string>& args, mode_t mask,
                          const Identity& who) {
    RunResult result{-1, "", ""};
    // Opened here, so that an unprivileged child can run a binary on a path it could not search.
    int binary = open(RAWRECORD_BINARY, O_RDONLY | O_CLOEXEC);
    int out_pipe[2];
    int err_pipe[2];
    if (binary < 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        result.err = "test harness: cannot start " + std::string(RAWRECORD_BINARY);
        return result;
    }
    std::vector<std::string> argv_strings = {"rawrecord"};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        umask(mask);
        bool ok = chdir(dir.c_str()) == 0;
        if (ok && who.drop) {
            ok = setgroups(0, nullptr) == 0 && setresgid(who.gid, who.gid, who.gid) == 0 &&
                 setresuid(who.uid, who.uid, who.uid) == 0;
        }
        if (ok) fexecve(binary, argv.data(), environ);
        const char message[] = "test harness: child setup or exec failed\n";
        ssize_t ignored = write(2, message, sizeof message - 1);
        (void)ignored;
        _exit(127);
    }
    close(binary);
    close(out_pipe[1]);
    close(err_pipe[1]);
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open) {
        pollfd fds[2] = {{out_pipe[0], static_cast<short>(out_open ? POLLIN : 0), 0},
                         {err_pipe[0], static_cast<short>(err_open ? POLLIN : 0), 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (out_open && fds[0].revents != 0) drain(out_pipe[0], &result.out, &out_open);
        if (err_open && fds[1].revents != 0) drain(err_pipe[0], &result.err, &err_open);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) result.status = status;
    return result;
}

static bool exited_with_zero(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

static bool set_up(const std::string& dir, const RunCase& c, const Identity& who) {
    std::string test1 = dir + "/test1";
    bool ok = true;
    switch (c.setup) {
        case Setup::NOTHING:
            break;
        case Setup::REGULAR:
            ok = write_file(test1, c.content, c.mode);
            break;
        case Setup::DIRECTORY:
            ok = mkdir(test1.c_str(), 0755) == 0;
            break;
        case Setup::LINK_TO_FILE:
            ok = write_file(dir + "/target", c.content, c.mode) &&
                 symlink("target", test1.c_str()) == 0;
            break;
        case Setup::LINK:
            ok = symlink(c.link_to, test1.c_str()) == 0;
            break;
    }
    if (who.drop) ok = ok && chown(dir.c_str(), who.uid, who.gid) == 0;
    return ok && chmod(dir.c_str(), c.dir_mode) == 0;
}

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
    Identity unprivileged{};
    bool have_unprivileged = unprivileged_identity(&unprivileged);
    for (const RunCase& c : RUN_CASES) {
        SCOPED_TRACE(c.name);
        if (c.unprivileged && !have_unprivileged) {
            ADD_FAILURE() << "no unprivileged user to run as";
            continue;
        }
        const Identity who = c.unprivileged ? unprivileged : own_identity();
        ScratchDir dir;
        ASSERT_FALSE(dir.path.empty()) << "mkdtemp: " << std::strerror(errno);
        ASSERT_TRUE(set_up(dir.path, c, who)) << "setup: " << std::strerror(errno);

        struct stat before {};
        bool file_existed =
            c.file_after != nullptr && stat((dir.path + "/" + c.file_after).c_str(), &before) == 0;

        RunResult run = run_tool(dir.path, c.args, c.umask_bits, who);

        EXPECT_TRUE(exited_with_zero(run.status)) << "wait status " << run.status;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, FIRST_LINES + c.tail);
        EXPECT_EQ(kind_of(dir.path + "/test1"), c.test1_after);
        for (const std::string& name : entries_of(dir.path)) {
            EXPECT_TRUE(name == "test1" || name == "target") << "unexpected file " << name;
        }
        if (c.file_after != nullptr) {
            std::string path = dir.path + "/" + c.file_after;
            struct stat after {};
            ASSERT_EQ(stat(path.c_str(), &after), 0) << path;
            EXPECT_TRUE(S_ISREG(after.st_mode));
            EXPECT_EQ(after.st_mode & 07777, c.mode_after);
            EXPECT_EQ(read_file(path), c.content_after);
            if (file_existed) {
                EXPECT_EQ(after.st_ino, before.st_ino) << "file was replaced, not rewritten";
            }
        }
    }
}

TEST(RecordToolRun, SecondRunRewritesTheSameFile) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (int run_number = 1; run_number <= 2; run_number++) {
        SCOPED_TRACE(run_number);
        RunResult run = run_tool(dir.path, {}, 022, own_identity());
        EXPECT_TRUE(exited_with_zero(run.status));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, FIRST_LINES + OK_TAIL);
        EXPECT_EQ(read_file(dir.path + "/test1"), SAMPLE_IMAGE);
    }
}
