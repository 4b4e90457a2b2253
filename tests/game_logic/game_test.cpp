// The whole game, from its own main to its end, for a few frames on the recording stand-in: the
// raylib calls and their order, the head-up line, and what it does without a display or its
// streams.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_logic/logic_support.h"

// Runs the program's own main against recorded raylib calls and checks what it called, drew,
// printed and left on disk. Plain runs go through play, which feeds one set of held keys per frame
// and leaves the record in raylib_stub. Runs that fail at start-up or lose a standard stream
// happen in a forked child, which reports through its exit status, its output and the chunk files
// in the scratch directory.
int game_main();

namespace {

using Calls = std::vector<std::string>;
using GameTest = WorldTest;

// Plays one frame for each set of held keys, each long enough for a step.
void play(const std::vector<Keys>& frames) {
    raylib_stub.frames = frames;
    // 0.2 s outlasts the 0.15 s cooldown of a step, so a key held in the next frame can move the
    // player again.
    raylib_stub.frame_time = 0.2f;
    start_capture();
    const int status = game_main();
    end_capture();
    EXPECT_EQ(status, 0);
}

std::string head_up_call(const std::string& text) {
    return "DrawText(" + text + ", 5, 25, 20, rgba(230 41 55 255))";
}

TEST_F(GameTest, StartsUpThenUpdatesBeforeItDrawsEachFrameThenReleasesTheSheet) {
    raylib_stub.loaded_texture.id = 42;
    raylib_stub.screen_width = 1281;  // the camera is centred on the window as it turned out
    play({{}, {KEY_D}});

    Calls expected = {"InitWindow(1280, 720, Tarvel game)", "SetTargetFPS(60)",
                      "LoadTexture(assets/tiles.png)"};
    // The second frame already shows its own step: D takes the player from x 80 to 96, and the
    // camera target lies 8 further, at 104.
    const struct {
        std::string target, position;
    } frames[] = {{"88, 88", "[5, 5]"}, {"104, 88", "[6, 5]"}};
    for (const auto& frame : frames) {
        const Calls calls = {
            "BeginDrawing()",
            "ClearBackground(rgba(0 0 0 255))",
            "BeginMode2D(640.5, 360, " + frame.target + ", 0, 2)",
            "DrawTextureRec()",
            "EndMode2D()",
            "DrawFPS(5, 5)",
            head_up_call("POS: " + frame.position + " : FOLIAGE | MODE: INTERACT"),
            "EndDrawing()",
        };
        for (const std::string& call : calls) expected.push_back(call);
    }
    expected.push_back("UnloadTexture(42)");
    EXPECT_EQ(raylib_stub.calls, expected);

    // Each frame draws the 25 chunks, then the player over them.
    ASSERT_EQ(raylib_stub.draws.size(), 2u * (25 * 1024 + 1));
    EXPECT_EQ(raylib_stub.draws.back().source.x, 432);
    EXPECT_EQ(raylib_stub.draws.back().position.x, 96);
}

TEST_F(GameTest, HeadUpLineNamesThePlayersTileAndItsType) {
    Chunk home = generate_chunk(Vec2i{0, 0});
    home.tiles[5][5].type = WALL;
    home.tiles[6][5].type = NOTHING;
    home.tiles[6][4].type = static_cast<TileType>(7);
    // With a file in place the game loads these types instead of generating the chunk. The keys
    // then lead from (5, 5) over (6, 5) and (6, 4) to the unchanged (7, 4).
    save_output(home, world);
    play({{}, {KEY_D}, {KEY_W}, {KEY_D}});

    Calls texts;
    for (const std::string& call : raylib_stub.calls) {
        if (call.starts_with("DrawText(")) texts.push_back(call);
    }
    EXPECT_EQ(texts, (Calls{
                         head_up_call("POS: [5, 5] : WALL | MODE: INTERACT"),
                         head_up_call("POS: [6, 5] : NOTHING | MODE: INTERACT"),
                         head_up_call("POS: [6, 4] : %!(BAD ENUM VALUE=7) | MODE: INTERACT"),
                         head_up_call("POS: [7, 4] : FOLIAGE | MODE: INTERACT"),
                     }));
}

TEST_F(GameTest, WithoutADisplayItStopsBeforeTouchingTheWorld) {
    raylib_stub.has_display = false;
    const Child child = fork_child();
    // _exit skips destructors and the rest of the test program, so the fixture is torn down once,
    // by the parent.
    if (child.pid == 0) _exit(game_main());
    const ChildResult run = wait_for(child);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The game window could not be opened\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{});
}

TEST_F(GameTest, GoesOnWhenTheReaderOfItsOutputHasGone) {
    const Child child = fork_child();
    if (child.pid == 0) {
        break_stdout_pipe();
        _exit(game_main());
    }
    EXPECT_EQ(wait_for(child).status, 0);
    EXPECT_EQ(entries_of(CHUNK_DIR).size(), 25u);
}

TEST_F(GameTest, ClosedStandardStreamIsNotHandedToTheDisplayConnection) {
    // Every non-empty subset of the three descriptors. POSIX hands out the lowest free number, so
    // a connection opened after closing 1 could land there.
    const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        SCOPED_TRACE(testing::PrintToString(closed));
        const Child child = fork_child();
        if (child.pid == 0) {
            for (const int fd : closed) close(fd);
            // The recorded descriptor exists only in the child's memory, so the child judges it,
            // after game_main has run, and passes the verdict on as its status.
            const bool sound = game_main() == 0 && raylib_stub.display_connection > STDERR_FILENO;
            _exit(sound ? 0 : 1);
        }
        EXPECT_EQ(wait_for(child).status, 0);
        EXPECT_EQ(entries_of(CHUNK_DIR).size(), 25u);
    }
}

}  // namespace
