// The player's frame: held keys in the order D, A, W, S, walls that stop a step, the cooldown that
// paces steps by the reported frame times, the streaming after every step, and the camera.
// Input and time come from the raylib stub; chunks live in real files in a scratch directory.
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_logic/logic_support.h"

namespace {

// The player as start-up leaves it, at tile (5, 5), with the 25 chunks around it resident.
struct PlayerTest : ScratchWorld {
    Player player{};

    void SetUp() override {
        ScratchWorld::SetUp();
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

void hold(std::initializer_list<int> keys) {
    for (bool& down : raylib_stub.keys_down) down = false;
    for (int key : keys) raylib_stub.keys_down[key] = true;
}

void expect_position(const Player& player, float x, float y) {
    EXPECT_EQ(player.position.x, x);
    EXPECT_EQ(player.position.y, y);
}

std::vector<std::string> loads_of(const std::vector<Vec2i>& positions) {
    std::vector<std::string> events;
    for (const Vec2i p : positions) events.push_back("load " + vec_text(p.x, p.y));
    return events;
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
    EXPECT_TRUE(chunk_dir_entries().empty());

    set_tile_type(world, Vec2i{6, 5}, FOLIAGE);
    EXPECT_EQ(stream_events(frame()), std::vector<std::string>{"save " + vec_text(10, 10)});
    expect_position(player, 96, 80);
    EXPECT_EQ(world.chunks.count(Vec2i{10, 10}), 0u);
}

struct KeyCase {
    const char* name;
    std::vector<int> keys;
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
        hold({});
        for (int key : c.keys) raylib_stub.keys_down[key] = true;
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
        loads_of(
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
    std::vector<std::string> expected = loads_of({{3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}});
    expected.push_back("save " + vec_text(-3, 0));
    expected.push_back("save " + vec_text(4, 0));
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
        EXPECT_LE(std::abs(entry.first.x - 1), 3) << vec_text(entry.first.x, entry.first.y);
        EXPECT_LE(std::abs(entry.first.y), 3) << vec_text(entry.first.x, entry.first.y);
    }
    for (const Vec2i p : stay) EXPECT_EQ(world.chunks.count(p), 1u) << vec_text(p.x, p.y);
    for (const Vec2i p : go)
        EXPECT_TRUE(std::filesystem::exists(chunk_file(p.x, p.y))) << vec_text(p.x, p.y);
}

// The frames in which a held key steps: the cooldown, reduced once a frame while above 0, lets the
// key through in the frame it reaches 0 or below, and every step sets it back to exactly 0.15.
std::vector<int> expected_step_frames(const std::vector<float>& frame_times) {
    std::vector<int> frames;
    float cooldown = 0;
    for (std::size_t i = 0; i < frame_times.size(); i++) {
        if (cooldown > 0) cooldown -= frame_times[i];
        if (cooldown <= 0) {
            frames.push_back(static_cast<int>(i));
            cooldown = 0.15f;
        }
    }
    return frames;
}

std::vector<float> repeated(std::initializer_list<float> pattern, std::size_t frames) {
    std::vector<float> times;
    while (times.size() < frames) {
        for (float t : pattern) times.push_back(t);
    }
    times.resize(frames);
    return times;
}

TEST_F(PlayerTest, HeldKeyStepsWhenTheFrameTimesSinceTheLastStepReachTheCooldown) {
    const std::vector<std::vector<float>> runs = {
        repeated({1.0f / 60}, 40),
        repeated({0.05f}, 30),
        repeated({1.0f / 30}, 30),
        repeated({0.15f}, 6),
        repeated({0.2f}, 6),
        repeated({0.1f, 0.03f, 0.02f, 0.07f}, 30),
        repeated({0.001f, 0.149f}, 20),
        repeated({0.0f, 0.3f, 0.0f}, 12),
    };
    for (std::size_t r = 0; r < runs.size(); r++) {
        SCOPED_TRACE(testing::Message() << "run " << r << ", first frame time " << runs[r][0]);
        place_player(5, 5);
        player.move_cooldown = 0;
        hold({KEY_D});
        std::vector<int> steps;
        for (std::size_t i = 0; i < runs[r].size(); i++) {
            raylib_stub.frame_time = runs[r][i];
            const float before = player.position.x;
            frame();
            if (player.position.x != before) {
                steps.push_back(static_cast<int>(i));
                EXPECT_EQ(player.position.x, before + 16);
                EXPECT_EQ(player.move_cooldown, 0.15f) << "frame " << i;
            }
        }
        EXPECT_EQ(steps, expected_step_frames(runs[r]));
        EXPECT_GE(steps.size(), 2u);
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
