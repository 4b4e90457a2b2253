// The player's frame: held keys in the order D, A, W, S, walls that stop a step, the cooldown that
// paces steps by the reported frame times, the streaming after every step, and the camera.
// Input and time come from the raylib stub; chunks live in real files in a scratch directory.
#include "game/player.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_logic/logic_support.h"

namespace {

// The player as start-up leaves it, at tile (5, 5), with the 25 chunks around it resident.
struct PlayerTest : WorldTest {
    Player player{};

    void SetUp() override {
        WorldTest::SetUp();
        player =
            Player{Vector2{80, 80}, 0, INTERACT, Camera2D{Vector2{640, 360}, Vector2{0, 0}, 0, 2}};
        start_capture();
        load_nearby_chunks(world, get_player_grid_position(player));
        end_capture();
    }

    // Puts the player on a tile with the chunks around it resident, as after the steps that led
    // there.
    void place_player(int64_t gx, int64_t gy) {
        player.position =
            Vector2{static_cast<float>(gx * TILE_SIZE), static_cast<float>(gy * TILE_SIZE)};
        start_capture();
        load_nearby_chunks(world, get_player_grid_position(player));
        end_capture();
    }

    std::string frame() {
        start_capture();
        player_update(player, world);
        return end_capture();
    }
};

void hold(const Keys& keys) { raylib_stub.keys_down = keys; }

void expect_position(const Player& player, float x, float y) {
    EXPECT_EQ(player.position.x, x);
    EXPECT_EQ(player.position.y, y);
}

// A tile's chunk by integer arithmetic, independent of the game's conversions (small tiles only).
int64_t floor_div_chunk(int64_t t) {
    return t >= 0 ? t / CHUNK_SIZE : -((-t + CHUNK_SIZE - 1) / CHUNK_SIZE);
}

Vec2i chunk_of_tile(Vec2i tile) { return Vec2i{floor_div_chunk(tile.x), floor_div_chunk(tile.y)}; }

// Sets the type of a tile whose chunk must already be resident.
void set_tile_type(World& world, Vec2i tile, TileType type) {
    const Vec2i chunk = chunk_of_tile(tile);
    auto found = world.chunks.find(chunk);
    ASSERT_NE(found, world.chunks.end()) << "chunk " << vec2i_text(chunk) << " is not resident";
    found->second.tiles[tile.x - CHUNK_SIZE * chunk.x][tile.y - CHUNK_SIZE * chunk.y].type = type;
}

TEST_F(PlayerTest, HeldKeyStepsAtOnceFromTheStart) {
    hold({KEY_D});
    EXPECT_EQ(frame(), "");  // inside chunk (0, 0): nothing to load, nothing far
    expect_position(player, 96, 80);
    EXPECT_EQ(get_player_grid_position(player).x, 6);
    EXPECT_EQ(player.move_cooldown, 0.15f);
    EXPECT_EQ(player.camera.target.x, 104);
    EXPECT_EQ(player.camera.target.y, 88);
    EXPECT_EQ(player.camera.offset.x, 640);
    EXPECT_EQ(player.camera.rotation, 0);
    EXPECT_EQ(player.camera.zoom, 2);
}

TEST_F(PlayerTest, BlockedStepStreamsNothingAndIsTriedAgainNextFrame) {
    world.chunks.emplace(Vec2i{10, 10},
                         generate_chunk(Vec2i{10, 10}));  // dropped by any streaming pass
    set_tile_type(world, Vec2i{6, 5}, WALL);
    hold({KEY_D});
    EXPECT_EQ(frame(), "");
    expect_position(player, 80, 80);
    EXPECT_EQ(player.move_cooldown, 0);
    EXPECT_EQ(world.chunks.size(), 26u);
    EXPECT_TRUE(entries_of(CHUNK_DIR).empty());

    set_tile_type(world, Vec2i{6, 5}, FOLIAGE);
    EXPECT_EQ(stream_events(frame()), std::vector<std::string>{"save " + vec2i_text({10, 10})});
    expect_position(player, 96, 80);
    EXPECT_EQ(world.chunks.count(Vec2i{10, 10}), 0u);
}

struct KeyCase {
    const char* name;
    Keys keys;
    std::vector<Vec2i> walls;
    Vector2 end;
    float cooldown;
};

const KeyCase KEY_CASES[] = {
    {"D, A with a wall right: A steps left", {KEY_D, KEY_A}, {{6, 5}}, {64, 80}, 0.15f},
    {"D, W with a wall right: W tests straight above",
     {KEY_D, KEY_W},
     {{6, 5}, {6, 4}},
     {80, 64},
     0.15f},
    {"D, S: S tests below the new place", {KEY_D, KEY_S}, {{5, 6}}, {96, 96}, 0.15f},
    {"A, W with a wall left: W tests straight above", {KEY_A, KEY_W}, {{4, 5}}, {80, 64}, 0.15f},
    {"D, A free: right and back", {KEY_D, KEY_A}, {}, {80, 80}, 0.15f},
    {"all four free: a loop", {KEY_D, KEY_A, KEY_W, KEY_S}, {}, {80, 80}, 0.15f},
    {"W blocked, S steps", {KEY_W, KEY_S}, {{5, 4}}, {80, 96}, 0.15f},
    {"a wall under the player does not hold it", {KEY_D}, {{5, 5}}, {96, 80}, 0.15f},
    {"every way blocked",
     {KEY_D, KEY_A, KEY_W, KEY_S},
     {{6, 5}, {4, 5}, {5, 4}, {5, 6}},
     {80, 80},
     0},
    {"no key", {}, {}, {80, 80}, 0},
};

TEST_F(PlayerTest, HeldKeysStepInOrderEachFromWhereThePreviousLeft) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        player.position = Vector2{80, 80};
        player.move_cooldown = 0;
        for (const Vec2i wall : c.walls) set_tile_type(world, wall, WALL);
        hold(c.keys);
        frame();
        expect_position(player, c.end.x, c.end.y);
        EXPECT_EQ(player.move_cooldown, c.cooldown);
        for (const Vec2i wall : c.walls) set_tile_type(world, wall, FOLIAGE);
    }
}

TEST_F(PlayerTest, OnlyWallsBlock) {
    const struct {
        int64_t type;
        bool blocks;
    } cases[] = {{NOTHING, false}, {WALL, true}, {FOLIAGE, false}, {7, false}, {-1, false}};
    hold({KEY_D});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        player.position = Vector2{80, 80};
        player.move_cooldown = 0;
        set_tile_type(world, Vec2i{6, 5}, static_cast<TileType>(c.type));
        frame();
        EXPECT_EQ(player.position.x, c.blocks ? 80 : 96);
    }
}

TEST_F(PlayerTest, StepLeftOfTileZeroTestsTheLastColumnOfChunkMinusOne) {
    place_player(0, 5);
    hold({KEY_A});
    Chunk& left = world.chunks.at(Vec2i{-1, 0});
    Chunk& home = world.chunks.at(Vec2i{0, 0});

    // Walls on every cell a wrong chunk or local position would name: the step still goes.
    left.tiles[30][5].type = WALL;
    left.tiles[31][4].type = WALL;
    left.tiles[31][6].type = WALL;
    left.tiles[0][5].type = WALL;
    home.tiles[31][5].type = WALL;
    frame();
    expect_position(player, -16, 80);

    // The wall on the right cell stops it.
    place_player(0, 5);
    player.move_cooldown = 0;
    world.chunks.at(Vec2i{-1, 0}).tiles[31][5].type = WALL;
    frame();
    expect_position(player, 0, 80);
}

TEST_F(PlayerTest, TwoStepsInOneFrameStreamTwice) {
    place_player(31, 31);
    set_tile_type(world, Vec2i{31, 32}, WALL);  // below the start: S must test from the new place
    hold({KEY_D, KEY_S});
    const std::vector<std::string> events = stream_events(frame());
    // Into chunk (1, 0): column x = 3; then into chunk (1, 1): row y = 3.
    EXPECT_EQ(
        events,
        events_for(
            "load",
            {{3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}, {-1, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    expect_position(player, 512, 512);
    EXPECT_EQ(player.move_cooldown, 0.15f);
}

TEST_F(PlayerTest, StepAndStepBackEachUnloadAroundTheirOwnChunk) {
    place_player(31, 5);
    world.chunks.emplace(Vec2i{-3, 0}, generate_chunk(Vec2i{-3, 0}));  // far once in chunk (1, 0)
    world.chunks.emplace(Vec2i{4, 0},
                         generate_chunk(Vec2i{4, 0}));  // far once back in chunk (0, 0)
    hold({KEY_D, KEY_A});
    std::vector<std::string> expected =
        events_for("load", {{3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}});
    expected.push_back("save " + vec2i_text({-3, 0}));
    expected.push_back("save " + vec2i_text({4, 0}));
    EXPECT_EQ(stream_events(frame()), expected);
    expect_position(player, 496, 80);
    EXPECT_EQ(player.move_cooldown, 0.15f);
}

TEST_F(PlayerTest, AfterAStepIntoANewChunkResidencyFollowsThePlayer) {
    place_player(31, 5);
    const std::vector<Vec2i> stay = {{4, 3}, {-2, -2}, {-2, 2}};  // exactly 3 from chunk (1, 0)
    const std::vector<Vec2i> go = {{5, 0}, {1, 4}, {-3, -3}, {1, -5}};
    for (const Vec2i p : stay) world.chunks.emplace(p, generate_chunk(p));
    for (const Vec2i p : go) world.chunks.emplace(p, generate_chunk(p));
    hold({KEY_D});
    frame();
    ASSERT_EQ(world_pos_to_chunk_pos(get_player_grid_position(player)), (Vec2i{1, 0}));

    for (int64_t dx = -2; dx <= 2; dx++) {
        for (int64_t dy = -2; dy <= 2; dy++)
            EXPECT_EQ(world.chunks.count(Vec2i{1 + dx, dy}), 1u) << dx << "," << dy;
    }
    for (const auto& entry : world.chunks) {
        EXPECT_LE(std::abs(entry.first.x - 1), 3) << vec2i_text(entry.first);
        EXPECT_LE(std::abs(entry.first.y), 3) << vec2i_text(entry.first);
    }
    for (const Vec2i p : stay) EXPECT_EQ(world.chunks.count(p), 1u) << vec2i_text(p);
    for (const Vec2i p : go) EXPECT_TRUE(std::filesystem::exists(chunk_path(p))) << vec2i_text(p);
}

struct PaceCase {
    const char* name;
    std::vector<float> frame_times;  // seconds; repeated for as long as the run lasts
    std::vector<int> step_frames;    // the run ends with the last of them
};

// Worked out by hand. No sum comes near 0.15 unless it is exact, so rounding plays no part.
const PaceCase PACE_CASES[] = {
    {"64 frames a second: 9 make 0.141 s, 10 make 0.156 s", {1.0f / 64}, {0, 10, 20, 30}},
    {"25 frames a second", {0.04f}, {0, 4, 8, 12}},
    {"reaching 0 is enough", {0.15f}, {0, 1, 2, 3}},
    {"just short of it is not", {0.149f}, {0, 2, 4, 6}},
    {"time to spare is not carried over", {0.1f}, {0, 2, 4, 6}},
    {"a long frame gives one step only", {0.5f}, {0, 1, 2}},
    {"the step frame's own time does not count", {0.1f, 0.03f, 0.01f, 0.07f}, {0, 4, 8}},
    {"frames that take no time", {0.0f, 0.3f, 0.0f}, {0, 1, 4, 7}},
};

TEST_F(PlayerTest, HeldKeyStepsWhenTheFrameTimesSinceTheLastStepReachTheCooldown) {
    for (const PaceCase& c : PACE_CASES) {
        SCOPED_TRACE(c.name);
        place_player(5, 5);
        player.move_cooldown = 0;
        hold({KEY_D});
        std::vector<int> steps;
        for (int i = 0; i <= c.step_frames.back(); i++) {
            raylib_stub.frame_time =
                c.frame_times[static_cast<std::size_t>(i) % c.frame_times.size()];
            const float before = player.position.x;
            frame();
            if (player.position.x != before) {
                steps.push_back(i);
                EXPECT_EQ(player.position.x, before + 16);
                EXPECT_EQ(player.move_cooldown, 0.15f) << "frame " << i;
            }
        }
        EXPECT_EQ(steps, c.step_frames);
    }
}

TEST_F(PlayerTest, CooldownBelowZeroIsKeptUntilTheNextStepResetsIt) {
    hold({KEY_D});
    raylib_stub.frame_time = 0.1f;
    frame();  // steps: 0.15
    hold({});
    frame();  // 0.05
    frame();  // -0.05
    const float leftover = player.move_cooldown;
    EXPECT_EQ(leftover, 0.15f - 0.1f - 0.1f);
    frame();
    frame();
    EXPECT_EQ(player.move_cooldown, leftover) << "a ready cooldown is not reduced further";

    hold({KEY_D});
    frame();
    expect_position(player, 112, 80);
    EXPECT_EQ(player.move_cooldown, 0.15f);
}

TEST_F(PlayerTest, ResizedWindowRecentresTheCamera) {
    raylib_stub.window_resized = true;
    raylib_stub.screen_width = 1281;
    raylib_stub.screen_height = 720;
    frame();
    EXPECT_EQ(player.camera.offset.x, 640.5f);
    EXPECT_EQ(player.camera.offset.y, 360);
    EXPECT_EQ(player.camera.target.x, 88);
    EXPECT_EQ(player.camera.target.y, 88);
}

TEST_F(PlayerTest, CameraOffsetStaysWithoutAResize) {
    player.camera.offset = Vector2{1, 2};
    raylib_stub.window_resized = false;
    raylib_stub.screen_width = 999;
    raylib_stub.screen_height = 555;
    hold({KEY_S});
    frame();
    EXPECT_EQ(player.camera.offset.x, 1);
    EXPECT_EQ(player.camera.offset.y, 2);
    EXPECT_EQ(player.camera.target.x, 88);
    EXPECT_EQ(player.camera.target.y, 104) << "the target follows the step of the same frame";
}

}  // namespace
