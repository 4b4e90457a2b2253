// Chunk files and directories that the user may not write or read.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

// Takes permissions away from chunk files or their directory and checks that a save or load never
// loses the bytes that were there. The setup order matters: an Unprivileged object built before
// the files makes them in that role, while the last test builds it afterwards so that the file
// belongs to someone else. The expected text shows that a refused save still prints its whole
// trace before the error. Where a test has removed the read permission, it must give it back
// before it can compare contents.
TEST(UnprivilegedChunkFiles, SaveOverAFileWeMayNotWriteFailsWithEaccesAndKeepsIt) {
    const ScratchDir scratch;
    const Unprivileged user(scratch);
    const World world = quiet_world();
    const Vec2i at{2, 3};
    const Bytes before = quiet_bytes(generate_chunk(at));
    // The file holds a generated chunk while the save below offers a varied one, so unchanged
    // bytes prove that nothing was written.
    write_file(chunk_path(at), before, 0444);

    EXPECT_EQ(save_output(varied_chunk(at), world),
              save_trace(at) + "Failed to save chunk: EACCES\n");
    EXPECT_EQ(read_file(chunk_path(at)), before);
    EXPECT_EQ(mode_of(chunk_path(at)), 0444u);
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at)});
}

TEST(UnprivilegedChunkFiles, FileWeMayNotReadIsRegeneratedAndKeptAside) {
    const ScratchDir scratch;
    const Unprivileged user(scratch);
    const World world = quiet_world();
    const Vec2i at{-1, 4};
    const Bytes before = quiet_bytes(varied_chunk(at));
    write_file(chunk_path(at), before, 0200);

    const Loaded loaded = load_output(at, world);
    // An unreadable file is reported with the same line as an absent one.
    EXPECT_EQ(loaded.out, missing_file_line(at));
    EXPECT_EQ(chunk_difference(generate_chunk(at), loaded.chunk), "");
    const std::string kept = chunk_path(at) + ".bad";
    // At this point the original name is free: the load moved the file but did not write the
    // generated chunk.
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at) + ".bad"});

    // The generated chunk's save then makes a new file and leaves the kept copy as it was.
    EXPECT_EQ(save_output(loaded.chunk, world), save_trace(at));
    EXPECT_EQ(read_file(chunk_path(at)), quiet_bytes(loaded.chunk));
    EXPECT_EQ(mode_of(chunk_path(at)), 0644u);
    // Without the owner's read bit read_file would return empty bytes and the comparison would
    // fail.
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    EXPECT_EQ(read_file(kept), before);
}

TEST(UnprivilegedChunkFiles, SaveOverAFileWeMayWriteButNotReadFailsAndKeepsIt) {
    const ScratchDir scratch;
    const Unprivileged user(scratch);
    const World world = quiet_world();
    const Vec2i at{2, 3};
    const Bytes before = quiet_bytes(varied_chunk(at));
    write_file(chunk_path(at), before, 0200);

    EXPECT_EQ(save_output(generate_chunk(at), world),
              save_trace(at) + "Failed to save chunk: EACCES\n");
    ASSERT_EQ(chmod(chunk_path(at).c_str(), 0600), 0);
    EXPECT_EQ(read_file(chunk_path(at)), before);
}

TEST(UnprivilegedChunkFiles, InADirectoryWeMayNotWriteEverySaveFailsWithEacces) {
    // 24584 bytes is a file of full length that loads; 100 bytes is a damaged one that the load
    // would move aside, which the directory forbids. The save must fail for both.
    for (const Bytes& before : {Bytes(24584, 7), Bytes(100, 7)}) {
        SCOPED_TRACE(before.size());
        const ScratchDir scratch;
        const Unprivileged user(scratch);
        const World world = quiet_world();
        const Vec2i at{2, 3};
        write_file(chunk_path(at), before);
        // Comes after write_file, which could not create the file in a 0555 directory. Read and
        // search permission remain, so the load can still open it.
        ASSERT_EQ(chmod(CHUNK_DIR.c_str(), 0555), 0);

        const Chunk chunk = load_output(at, world).chunk;
        EXPECT_EQ(save_output(chunk, world), save_trace(at) + "Failed to save chunk: EACCES\n");
        EXPECT_EQ(read_file(chunk_path(at)), before);
    }
}

// Moving a file aside must not depend on being allowed to hard-link it, which
// fs.protected_hardlinks refuses for another's file that we may read but not write.
TEST(ForeignChunkFiles, DamagedFileOfAnotherOwnerIsKeptAside) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to set up a file of another owner";
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{0, 0};
    const Bytes damaged(100, 7);
    // Written before the Unprivileged object exists, so the superuser owns it; swapping the two
    // would make this an ordinary file of the user's own.
    write_file(chunk_path(at), damaged);

    const Unprivileged user(scratch);
    load_output(at, world);
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at) + ".bad"});
    EXPECT_EQ(read_file(chunk_path(at) + ".bad"), damaged);
}
