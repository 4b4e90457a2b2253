// Chunk files that the user may not write or read. The superuser is never refused, so these run as
// an unprivileged user (ctest runs this binary a second time as "nobody" for them) and are skipped
// under the superuser. The scratch directory is made by that user, so it owns everything in it.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_files/test_support.h"

using Names = std::vector<std::string>;

#define SKIP_UNLESS_UNPRIVILEGED()                                                             \
    if (geteuid() == 0) GTEST_SKIP() << "the superuser is never refused; ctest runs these as " \
                                        "nobody"

TEST(UnprivilegedChunkFiles, SaveOverAFileWeMayNotWriteFailsWithEaccesAndKeepsIt) {
    SKIP_UNLESS_UNPRIVILEGED();
    ScratchWorld scratch;
    ASSERT_TRUE(scratch.ready);
    const World world = quiet_world();
    const Vec2i at{2, 3};
    const Bytes before = quiet_bytes(generate_chunk(at));
    ASSERT_TRUE(write_file(chunk_path(at), before, 0444));

    testing::internal::CaptureStdout();
    save_chunk(varied_chunk(at), world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              save_trace(at) + "Failed to save chunk: EACCES\n");
    EXPECT_EQ(read_file(chunk_path(at)), before);
    EXPECT_EQ(mode_of(chunk_path(at)), 0444u);
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at)});
}

TEST(UnprivilegedChunkFiles, FileWeMayNotReadIsRegeneratedAndKeptAside) {
    SKIP_UNLESS_UNPRIVILEGED();
    ScratchWorld scratch;
    ASSERT_TRUE(scratch.ready);
    const World world = quiet_world();
    const Vec2i at{-1, 4};
    const Bytes before = quiet_bytes(varied_chunk(at));
    ASSERT_TRUE(write_file(chunk_path(at), before, 0200));

    testing::internal::CaptureStdout();
    const Chunk chunk = load_chunk(at, world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), missing_file_line(at));
    EXPECT_TRUE(chunks_equal(generate_chunk(at), chunk));
    const std::string kept = chunk_path(at) + ".bad";
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at) + ".bad"});

    // The generated chunk's save then makes a new file and leaves the kept copy as it was.
    testing::internal::CaptureStdout();
    save_chunk(chunk, world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), save_trace(at));
    EXPECT_EQ(read_file(chunk_path(at)), quiet_bytes(chunk));
    EXPECT_EQ(mode_of(chunk_path(at)), 0644u);
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    EXPECT_EQ(read_file(kept), before);
}

// A damaged chunk file that belongs to someone else is kept aside all the same: moving it must not
// depend on being allowed to hard-link it (fs.protected_hardlinks refuses that for a file we may
// read but not write). Needs the superuser to hand the world to nobody and keep the file its own.
TEST(ForeignChunkFiles, DamagedFileOfAnotherOwnerIsKeptAside) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to set up a file of another owner";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ScratchWorld scratch;
    ASSERT_TRUE(scratch.ready);
    const World world = quiet_world();
    const Vec2i at{0, 0};
    const Bytes damaged(100, 7);
    ASSERT_TRUE(write_file(chunk_path(at), damaged, 0644));  // the superuser's file
    ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
    for (const std::string& dir :
         {scratch.path, std::string("data"), std::string("data/worlds"), WORLD_DIR, CHUNK_DIR}) {
        ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << dir;
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int sink = open("/dev/null", O_WRONLY);
        const bool dropped = sink >= 0 && dup2(sink, 1) == 1 && setgid(nobody->pw_gid) == 0 &&
                             setuid(nobody->pw_uid) == 0;
        if (dropped) (void)load_chunk(at, world);
        _exit(dropped ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at) + ".bad"});
    EXPECT_EQ(read_file(chunk_path(at) + ".bad"), damaged);
}
