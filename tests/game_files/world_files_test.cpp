// The world's directories and chunk files on a real file system, each test in a fresh scratch
// directory: what create_world makes, what save_chunk writes or refuses to write, and what
// load_chunk returns and leaves behind for missing, saved, empty, damaged and misplaced files.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/capture.h"
#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

namespace fs = std::filesystem;

// Checks the world code by its traces on disk: each test prepares a state, runs one or more calls
// with stdout captured, then compares the printed text, the returned data and the directory
// listing. The listings matter as much as the contents, since they reveal leftover temporary
// files, unexpected copies and renamed originals. Paths are relative to the scratch directory, so
// that object has to be built first and outlive the rest. Loads and saves are often chained,
// because what a load leaves behind decides whether the following save may replace the file.
struct MaskCase {
    mode_t mask;
    mode_t directory_mode;
};

TEST(CreateWorld, FirstStartMakesBothDirectoriesWithOneLineAndSecondStartNone) {
    // The expected modes are 0775 less the mask: 0775 & ~022 is 0755, and 0775 & ~077 is 0700.
    const MaskCase cases[] = {{022, 0755}, {0, 0775}, {077, 0700}};
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        const ScratchDir scratch;
        fs::create_directories("data/worlds");
        // Set after data/worlds is made, so the case's mask applies to the directories that
        // create_world makes and not to their parent.
        umask(c.mask);

        start_capture();
        const World world = create_world("test_world");
        EXPECT_EQ(end_capture(), "Data dir: data/worlds/test_world does not exist\n");
        EXPECT_EQ(world.data_path, WORLD_DIR);
        EXPECT_TRUE(world.chunks.empty());
        EXPECT_EQ(kind_of(WORLD_DIR), Kind::DIRECTORY);
        EXPECT_EQ(kind_of(CHUNK_DIR), Kind::DIRECTORY);
        EXPECT_EQ(mode_of(WORLD_DIR), c.directory_mode);
        EXPECT_EQ(mode_of(CHUNK_DIR), c.directory_mode);

        // Puts a file in place so that the second create_world has something to find: it must
        // neither load it into chunks nor remove it.
        save_output(generate_chunk(Vec2i{0, 0}), world);
        start_capture();
        const World again = create_world("test_world");
        EXPECT_EQ(end_capture(), "");
        EXPECT_TRUE(again.chunks.empty());
        EXPECT_EQ(entries_of(CHUNK_DIR), Names{"0_0.chunk"});
    }
}

TEST(CreateWorld, MissingChunksDirectoryIsMadeWithoutALine) {
    const ScratchDir scratch;
    // Makes the world directory but not its chunks directory. The message depends on the former
    // alone, hence the empty output below.
    fs::create_directories(WORLD_DIR);
    start_capture();
    (void)create_world("test_world");
    EXPECT_EQ(end_capture(), "");
    EXPECT_EQ(kind_of(CHUNK_DIR), Kind::DIRECTORY);
    EXPECT_EQ(mode_of(CHUNK_DIR), 0755u);
}

TEST(CreateWorld, MissingWorldsDirectoryGivesTheLineAndCreatesNothing) {
    const ScratchDir scratch;
    // Leaves out data/worlds, the parent of the world directory. create_world does not fill in
    // missing parents, yet it still returns a world with its data_path set.
    fs::create_directory("data");
    start_capture();
    const World world = create_world("test_world");
    EXPECT_EQ(end_capture(), "Data dir: data/worlds/test_world does not exist\n");
    EXPECT_EQ(world.data_path, WORLD_DIR);
    EXPECT_EQ(entries_of("data"), Names{});
}

TEST(CreateWorld, WorldDirectoryMayBeALinkToOneElsewhere) {
    const ScratchDir scratch;
    fs::create_directories("data/worlds");
    fs::create_directory("elsewhere");
    // A relative link target is resolved from the directory that holds the link, data/worlds, so
    // two steps up lead to the scratch root.
    fs::create_directory_symlink("../../elsewhere", WORLD_DIR);

    start_capture();
    World world = create_world("test_world");
    world.chunks.emplace(Vec2i{1, 2}, generate_chunk(Vec2i{1, 2}));
    save_world(world);
    EXPECT_EQ(end_capture(), "Saving world data/worlds/test_world\n" + save_trace(Vec2i{1, 2}));
    EXPECT_EQ(entries_of("elsewhere/chunks"), Names{"1_2.chunk"});
}

TEST(SaveChunk, WritesTheFileNamedAfterTheStoredPositionAndReplacesItWhole) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Chunk first = varied_chunk(Vec2i{-3, 12});
    EXPECT_EQ(save_output(first, world), save_trace(Vec2i{-3, 12}));
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{"-3_12.chunk"});
    EXPECT_EQ(read_file(chunk_path(Vec2i{-3, 12})), quiet_bytes(first));

    // Same position and same length but other tiles, so only the contents can tell whether the
    // first file was really replaced.
    const Chunk second = generate_chunk(Vec2i{-3, 12});
    EXPECT_EQ(save_output(second, world), save_trace(Vec2i{-3, 12}));
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{"-3_12.chunk"});
    const Bytes written = read_file(chunk_path(Vec2i{-3, 12}));
    EXPECT_EQ(written.size(), 24584u);
    EXPECT_EQ(written, quiet_bytes(second));
}

TEST(SaveChunk, RemovedChunksDirectoryIsMadeAgainWithoutALine) {
    const ScratchDir scratch;
    const World world = quiet_world();
    // rmdir removes only an empty directory, which this one is because nothing has been saved yet.
    ASSERT_EQ(rmdir(CHUNK_DIR.c_str()), 0);
    EXPECT_EQ(save_output(generate_chunk(Vec2i{1, 2}), world), save_trace(Vec2i{1, 2}));
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{"1_2.chunk"});
}

struct FileModeCase {
    const char* name;
    mode_t mask;
    mode_t existing_mode;  // of a chunk file there before the save; 0: none
    bool leftover_temp;    // a "<file>.tmp" of mode 0600 left by an earlier crash
    // Without an earlier file this is 0644 & ~mask, so mask 077 gives 0600. With one it equals
    // existing_mode, even where the mask would strip bits: 0666 stays 0666 under 022.
    mode_t expected_mode;
};

TEST(SaveChunk, NewFileIs0644LessTheMaskAndAnExistingFileKeepsItsMode) {
    const FileModeCase cases[] = {
        {"new, mask 022", 022, 0, false, 0644},
        {"new, mask 0", 0, 0, false, 0644},
        {"new, mask 077", 077, 0, false, 0600},
        {"existing 0600", 022, 0600, false, 0600},
        {"existing 0666 under mask 022", 022, 0666, false, 0666},
        {"new beside a leftover temp file", 022, 0, true, 0644},
    };
    const Vec2i at{2, -5};
    for (const FileModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir scratch;
        const World world = quiet_world();
        if (c.existing_mode != 0) {
            write_file(chunk_path(at), Bytes(24584, 1), c.existing_mode);
        }
        if (c.leftover_temp) {
            // Differs from a proper save in both length and mode, so the 0644 expected below shows
            // that the stale file's 0600 does not carry over to the new chunk file.
            write_file(chunk_path(at) + ".tmp", Bytes(10, 2), 0600);
        }
        // Changed only once the world and the prepared files exist, so the mask affects the save
        // and nothing before it.
        umask(c.mask);

        const Chunk chunk = varied_chunk(at);
        EXPECT_EQ(save_output(chunk, world), save_trace(at));
        EXPECT_EQ(mode_of(chunk_path(at)), c.expected_mode);
        EXPECT_EQ(read_file(chunk_path(at)), quiet_bytes(chunk));
        // A single entry also proves that no ".tmp" file remains, whether left over or made by
        // this save.
        EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at)});
    }
}

TEST(SaveChunk, DirectoryAtTheFilesPathFailsWithEisdirAndIsLeftAlone) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{-3, 12};
    ASSERT_EQ(mkdir(chunk_path(at).c_str(), 0755), 0);
    // A file inside makes any removal or replacement of the directory visible.
    write_file(chunk_path(at) + "/inside", Bytes{1, 2, 3});

    EXPECT_EQ(save_output(varied_chunk(at), world),
              save_trace(at) + "Failed to save chunk: EISDIR\n");
    EXPECT_EQ(kind_of(chunk_path(at)), Kind::DIRECTORY);
    EXPECT_EQ(entries_of(chunk_path(at)), Names{"inside"});
    EXPECT_EQ(read_file(chunk_path(at) + "/inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at)});
}

TEST(SaveChunk, RemovedWorldDirectoryFailsWithEnoentAndMakesNothing) {
    const ScratchDir scratch;
    const World world = quiet_world();
    // Takes the chunks directory along with it. A save makes the chunks directory again when that
    // alone is missing, but not the world directory above it.
    fs::remove_all(WORLD_DIR);

    // The full trace comes before the error, since the chunk is serialized and announced before
    // the file system refuses it.
    EXPECT_EQ(save_output(varied_chunk(Vec2i{0, 0}), world),
              save_trace(Vec2i{0, 0}) + "Failed to save chunk: ENOENT\n");
    EXPECT_EQ(entries_of("data/worlds"), Names{});
}

TEST(LoadChunk, MissingFileGivesTheLineAndAGeneratedChunk) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Loaded loaded = load_output(Vec2i{0, -1}, world);
    EXPECT_EQ(loaded.out, "Chunk Vec2i{x = 0, y = -1} file does not exist, creating new chunk\n");
    EXPECT_EQ(chunk_difference(generate_chunk(Vec2i{0, -1}), loaded.chunk), "");
    // The generated chunk exists only in memory; loading does not write it to disk.
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{});
}

TEST(LoadChunk, SavedFileReadsBackAsTheSameChunkWithOnlyTheReadersLines) {
    const ScratchDir scratch;
    const World world = quiet_world();
    // Varied tiles carry negative numbers and both 32-bit extremes, so a lost sign or a narrowed
    // field would show after the round trip.
    const Chunk saved = varied_chunk(Vec2i{4, -2});
    save_output(saved, world);
    const Loaded loaded = load_output(Vec2i{4, -2}, world);
    EXPECT_EQ(loaded.out, deserialize_trace());
    EXPECT_EQ(chunk_difference(saved, loaded.chunk), "");
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{"4_-2.chunk"});
}

TEST(LoadChunk, EmptyFileGivesAnEmptyChunkAtTheRequestedPositionAndStays) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{1, -1};
    write_file(chunk_path(at), Bytes{});
    const Loaded loaded = load_output(at, world);
    // The trace shows (0, 0) because no header bytes exist to read, while the chunk itself gets
    // the requested (1, -1).
    EXPECT_EQ(loaded.out, mismatch_trace(0, Vec2i{0, 0}));
    EXPECT_EQ(chunk_difference(zero_chunk(at), loaded.chunk), "");
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at)});
    EXPECT_EQ(kind_of(chunk_path(at)), Kind::REGULAR);

    // It holds nothing to lose, so a save may replace it.
    EXPECT_EQ(save_output(loaded.chunk, world), save_trace(at));
    EXPECT_EQ(read_file(chunk_path(at)), quiet_bytes(zero_chunk(at)));
}

struct DamagedCase {
    Bytes bytes;
    Vec2i header;         // what the reader's position line shows
    const char* kept_as;  // the name it is renamed to
};

TEST(LoadChunk, DamagedFilesGiveAnEmptyChunkAtTheRequestedPositionAndAreKeptAside) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{-2, 3};
    Bytes names_nine_nine = quiet_bytes(varied_chunk(Vec2i{9, 9}));
    // The first 8 bytes hold the position, so it survives the cut and the reader can still report
    // (9, 9).
    names_nine_nine.resize(100);
    Bytes one_too_long = quiet_bytes(varied_chunk(Vec2i{6, 6}));
    // Makes 24585 bytes: a single surplus byte already counts as damage.
    one_too_long.push_back(0);
    // The order is part of the test. All cases use the same path, so each finds the names taken by
    // those before it and gets the next suffix. The last has 3 bytes, too few for a position, so
    // its header reads as (0, 0).
    const DamagedCase cases[] = {
        {names_nine_nine, {9, 9}, "-2_3.chunk.bad"},
        {one_too_long, {6, 6}, "-2_3.chunk.bad.1"},
        {Bytes{1, 2, 3}, {0, 0}, "-2_3.chunk.bad.2"},
    };
    Names kept;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.kept_as);
        // The path is free again on each turn because the previous load moved its file away.
        write_file(chunk_path(at), c.bytes);
        const Loaded loaded = load_output(at, world);
        EXPECT_EQ(loaded.out, mismatch_trace(c.bytes.size(), c.header));
        EXPECT_EQ(chunk_difference(zero_chunk(at), loaded.chunk), "");
        kept.push_back(c.kept_as);
        // entries_of sorts its result, so kept_as values must be listed in ascending order for
        // this comparison to hold.
        EXPECT_EQ(entries_of(CHUNK_DIR), kept);
    }
    // No copy was written over by a later one.
    for (const DamagedCase& c : cases)
        EXPECT_EQ(read_file(CHUNK_DIR + "/" + c.kept_as), c.bytes) << c.kept_as;
}

TEST(LoadChunk, FileWhoseHeaderNamesAnotherChunkIsTakenAtTheRequestedPosition) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i asked{2, 3};
    const Vec2i named{7, 7};
    const Chunk misplaced = varied_chunk(named);
    write_file(chunk_path(asked), quiet_bytes(misplaced));
    const Bytes other = quiet_bytes(generate_chunk(named));
    // A second file with different tiles sits at the position named in the header. It would change
    // if the save below followed the header instead of the requested position.
    write_file(chunk_path(named), other);

    const Loaded loaded = load_output(asked, world);
    EXPECT_EQ(loaded.out, deserialize_trace());
    Chunk expected = misplaced;
    // Only the position is replaced; the tiles are expected exactly as the misplaced file holds
    // them.
    expected.position = asked;
    EXPECT_EQ(chunk_difference(expected, loaded.chunk), "");

    EXPECT_EQ(save_output(loaded.chunk, world), save_trace(asked));
    EXPECT_EQ(read_file(chunk_path(asked)), quiet_bytes(expected));
    EXPECT_EQ(read_file(chunk_path(named)), other);
    EXPECT_EQ(entries_of(CHUNK_DIR), (Names{chunk_name(asked), chunk_name(named)}));
}

TEST(LoadChunk, DirectoryInTheFilesPlaceGivesAGeneratedChunkAndIsLeftAlone) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{0, -1};
    ASSERT_EQ(mkdir(chunk_path(at).c_str(), 0755), 0);
    write_file(chunk_path(at) + "/inside", Bytes{4});

    const Loaded loaded = load_output(at, world);
    // A directory is reported like a missing file, but unlike an unreadable or damaged file it is
    // not renamed.
    EXPECT_EQ(loaded.out, missing_file_line(at));
    EXPECT_EQ(chunk_difference(generate_chunk(at), loaded.chunk), "");
    EXPECT_EQ(kind_of(chunk_path(at)), Kind::DIRECTORY);
    EXPECT_EQ(entries_of(chunk_path(at)), Names{"inside"});
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(at)});
}

TEST(ChunkFiles, DamagedFileThatCannotBeMovedAsideIsNeverReplaced) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{0, 0};
    // Shorter than the 24584 bytes of a whole chunk, so the load treats it as damaged and tries to
    // move it aside.
    const Bytes damaged(24000, 7);
    write_file(chunk_path(at), damaged);
    // Every name that it could be moved to is taken.
    write_file(chunk_path(at) + ".bad", Bytes{});
    // Together with ".bad" this takes 1000 names, up to ".bad.999". With one of them free, the
    // load would move the file and the save would succeed.
    for (int n = 1; n < 1000; n++)
        write_file(chunk_path(at) + ".bad." + std::to_string(n), Bytes{});
    const Names before = entries_of(CHUNK_DIR);

    const Chunk chunk = load_output(at, world).chunk;
    // The load returns a chunk regardless; the save is what has to refuse, as replacing the file
    // would destroy the only copy of its bytes.
    EXPECT_EQ(save_output(chunk, world), save_trace(at) + "Failed to save chunk: EEXIST\n");
    EXPECT_EQ(read_file(chunk_path(at)), damaged);
    EXPECT_EQ(entries_of(CHUNK_DIR), before);
}

TEST(ChunkFiles, NamedPipeInTheFilesPlaceHoldsNothingUp) {
    const ScratchDir scratch;
    const World world = quiet_world();
    const Vec2i at{0, 0};
    // Opening a pipe for reading normally waits for a writer, and opening it for writing waits for
    // a reader. Neither exists here, so a blocking open would hang the test.
    ASSERT_EQ(mkfifo(chunk_path(at).c_str(), 0644), 0);
    const Loaded loaded = load_output(at, world);
    EXPECT_EQ(loaded.out, mismatch_trace(0, at));
    // ENXIO is the error for a non-blocking, write-only open of a pipe that has no reader.
    EXPECT_EQ(save_output(loaded.chunk, world), save_trace(at) + "Failed to save chunk: ENXIO\n");
}

TEST(ChunkFiles, NoLoadOrSaveLeavesADescriptorOpen) {
    const ScratchDir scratch;
    const World world = quiet_world();
    // Sets up one position per outcome: 1 is whole, 2 empty, 3 damaged and 4 a directory, while 0
    // stays missing. The loop below thus passes through success and failure paths alike.
    write_file(chunk_path({1, 0}), quiet_bytes(varied_chunk({1, 0})));
    write_file(chunk_path({2, 0}), Bytes{});
    write_file(chunk_path({3, 0}), Bytes(100, 7));
    fs::create_directory(chunk_path({4, 0}));

    // The listing includes the descriptor that opendir itself uses. A new descriptor takes the
    // lowest free number, so both listings agree as long as nothing stays open in between.
    const Names before = entries_of("/proc/self/fd");
    for (int64_t x = 0; x <= 4; x++) save_output(load_output({x, 0}, world).chunk, world);
    EXPECT_EQ(entries_of("/proc/self/fd"), before);
}
