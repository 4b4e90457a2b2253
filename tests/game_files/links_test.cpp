// A chunk file that is a symbolic link stands for the file that it names, and stays a link.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

namespace {

namespace fs = std::filesystem;

// Shared by the whole fixture, so chunk_path(AT) is the one link under test.
constexpr Vec2i AT{2, -5};

// A world with an empty directory "store" beside its "chunks", for links to lead into.
struct LinkedChunkFile : testing::Test {
    // Members are built in this order, so the scratch directory is in place before the world is
    // made and is destroyed after it.
    ScratchDir scratch;
    World world = quiet_world();
    Chunk chunk = varied_chunk(AT);
    std::string store = WORLD_DIR + "/store";

    void SetUp() override { fs::create_directory(store); }

    // The old entry goes first because create_symlink fails on an existing name; remove deletes a
    // link itself, not its target. A relative target is resolved from the chunk directory, so
    // "../store/file" leads into store.
    void link_to(const fs::path& target) {
        fs::remove(chunk_path(AT));
        fs::create_symlink(target, chunk_path(AT));
    }

    void expect_only_the_link_to(const fs::path& target) {
        EXPECT_EQ(entries_of(CHUNK_DIR), Names{chunk_name(AT)});
        // read_symlink throws on anything but a link, so the kind is asserted first. It returns
        // the link's own text without following further links.
        ASSERT_EQ(kind_of(chunk_path(AT)), Kind::SYMLINK);
        EXPECT_EQ(fs::read_symlink(chunk_path(AT)), target);
    }
};

TEST_F(LinkedChunkFile, SaveGoesToTheFileThatTheLinkNames) {
    const std::string file = store + "/file";
    fs::create_symlink("file", store + "/hop");
    const struct {
        const char* name;
        fs::path target;
        bool exists;
    } cases[] = {
        {"relative", "../store/file", true},
        {"absolute", scratch.path / file, true},
        {"through a second link", "../store/hop", true},
        {"to a file that is not there yet", "../store/file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        // These bytes have a whole chunk file's length, and the save must replace them without
        // leaving a .bad copy in store.
        if (c.exists) write_file(file, Bytes(24584, 7), 0600);
        link_to(c.target);

        EXPECT_EQ(save_output(chunk, world), save_trace(AT));
        expect_only_the_link_to(c.target);
        EXPECT_EQ(read_file(file), quiet_bytes(chunk));
        // An existing file keeps its 0600; one that the save creates gets 0644.
        EXPECT_EQ(mode_of(file), c.exists ? 0600u : 0644u);
        EXPECT_EQ(entries_of(store), (Names{"file", "hop"}));
    }
}

TEST_F(LinkedChunkFile, LinkThatLeadsToNoFileFailsAsAWriteThroughItWould) {
    // Not as the superuser, who could really replace the device if this went wrong.
    const Unprivileged user(scratch);
    // In order: a missing directory, a link to itself, a directory as the target, and a device
    // that refuses every write as full.
    const struct {
        fs::path target;
        std::string error;
    } cases[] = {{"../missing/file", "ENOENT"},
                 {chunk_name(AT), "ELOOP"},
                 {"../store", "EISDIR"},
                 {"/dev/full", "ENOSPC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        link_to(c.target);
        EXPECT_EQ(save_output(chunk, world),
                  save_trace(AT) + "Failed to save chunk: " + c.error + "\n");
        expect_only_the_link_to(c.target);
    }
}

// 100 bytes are no whole chunk file. After a load and a save they must be in store/file.bad,
// beside the file the link names, with nothing added beside the link.
TEST_F(LinkedChunkFile, DamagedFileIsKeptAsideWhereItLies) {
    const Bytes damaged(100, 7);
    write_file(store + "/file", damaged);
    link_to("../store/file");

    load_output(AT, world);
    EXPECT_EQ(save_output(chunk, world), save_trace(AT));
    expect_only_the_link_to("../store/file");
    EXPECT_EQ(read_file(store + "/file.bad"), damaged);
    EXPECT_EQ(read_file(store + "/file"), quiet_bytes(chunk));
}

}  // namespace
