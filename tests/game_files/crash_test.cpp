// A save that is killed, or fails, part-way through writing its file must leave every chunk file as
// it was. A child process saves under a file-size limit smaller than one chunk file: the write that
// crosses the limit kills it with SIGXFSZ or, where that signal is ignored, fails with EFBIG.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/capture.h"
#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

namespace {

constexpr rlim_t FILE_SIZE_LIMIT = 4096;  // bytes: less than one chunk file

// Saves the chunks in order in a child under the file-size limit.
ChildResult save_in_limited_child(const std::vector<Chunk>& chunks, const World& world,
                                  sighandler_t at_limit) {
    const Child child = fork_child();
    if (child.pid == 0) {
        const rlimit no_core{0, 0};
        const rlimit small{FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
        if (setrlimit(RLIMIT_CORE, &no_core) != 0 || setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(2);
        std::signal(SIGXFSZ, at_limit);
        for (const Chunk& chunk : chunks) save_chunk(chunk, world);
        _exit(0);
    }
    return wait_for(child);
}

}  // namespace

struct CrashCase {
    const char* name;
    Vec2i first;  // the save that is killed
};

TEST(SaveCrash, KilledMidWriteLeavesEveryChunkFileAsItWas) {
    const Vec2i old_a{0, 0};
    const Vec2i old_b{-1, 5};
    const Vec2i fresh{9, -9};
    const CrashCase cases[] = {{"over an existing file", old_a}, {"a new file", fresh}};
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir scratch;
        const World world = quiet_world();
        save_output(generate_chunk(old_a), world);
        save_output(generate_chunk(old_b), world);
        const Bytes bytes_a = read_file(chunk_path(old_a));
        const Bytes bytes_b = read_file(chunk_path(old_b));
        ASSERT_EQ(bytes_a.size(), 24584u);

        std::vector<Chunk> saves = {varied_chunk(c.first), varied_chunk(old_a), varied_chunk(old_b),
                                    varied_chunk(fresh)};
        const ChildResult child = save_in_limited_child(saves, world, SIG_DFL);
        ASSERT_EQ(child.status, 128 + SIGXFSZ);
        // It died in the first save's write: after that save's lines and before any further line.
        EXPECT_EQ(child.out, save_trace(c.first));

        EXPECT_EQ(read_file(chunk_path(old_a)), bytes_a);
        EXPECT_EQ(read_file(chunk_path(old_b)), bytes_b);
        EXPECT_EQ(kind_of(chunk_path(fresh)), Kind::ABSENT);

        // Whatever the crash left, the next save goes through and leaves only chunk files.
        EXPECT_EQ(save_output(saves[0], world), save_trace(c.first));
        EXPECT_EQ(read_file(chunk_path(c.first)), quiet_bytes(saves[0]));
        Names expected = {chunk_name(old_a), chunk_name(old_b)};
        if (!(c.first == old_a)) expected.push_back(chunk_name(c.first));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries_of(CHUNK_DIR), expected);
    }
}

TEST(SaveCrash, WriteThatFailsPartWayIsReportedAndLeavesNoTrace) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i plain{0, 0};
    const Vec2i linked{1, 0};
    const Bytes before(24584, 7);
    write_file(chunk_path(plain), before);
    write_file("target", before);
    std::filesystem::create_symlink(scratch.path / "target", chunk_path(linked));

    for (const Vec2i at : {plain, linked}) {
        SCOPED_TRACE(chunk_name(at));
        const ChildResult child = save_in_limited_child({varied_chunk(at)}, world, SIG_IGN);
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(child.out, save_trace(at) + "Failed to save chunk: EFBIG\n");
        EXPECT_EQ(read_file(chunk_path(at)), before);
    }
    EXPECT_EQ(entries_of(CHUNK_DIR), (Names{"0_0.chunk", "1_0.chunk"}));
    EXPECT_EQ(entries_of("."), (Names{"data", "target"}));
}
