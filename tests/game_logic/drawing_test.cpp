// Drawing the world and the player, seen through the DrawTextureRec calls that the raylib stub
// records: which tiles are drawn, where, from which sheet cell and with which tint.
#include <cstdint>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "game/player.h"
#include "game/world.h"
#include "tests/support/raylib_stub.h"

namespace {

// Checks drawing without a window by reading back the calls recorded in raylib_stub.draws. The
// fixture resets the stub and loads a sheet before each test; a test then fills world.chunks by
// hand, calls the draw function and compares position, source cell and tint. The record is shared
// and grows with every draw, so a test that draws repeatedly must clear it or expect the sum. Sets
// of positions are used where the drawing order does not matter.
constexpr unsigned SHEET_ID = 4242;  // recognisable texture id for the loaded sheet

// A world with no files behind it (nothing here loads or saves), and a sheet loaded from the stub.
struct DrawingTest : testing::Test {
    World world{"unused", {}};

    void SetUp() override {
        reset_raylib_stub();
        // Has to be set before load_tilemap, which takes the sheet from the stub. At 16 pixels a
        // cell, 448 by 48 gives 28 columns and 3 rows.
        raylib_stub.loaded_texture = Texture2D{SHEET_ID, 448, 48, 1, 7};
        load_tilemap();
    }
};

void expect_sheet(const DrawCall& call) {
    EXPECT_EQ(call.texture.id, SHEET_ID);
    EXPECT_EQ(call.texture.width, 448);
    EXPECT_EQ(call.texture.height, 48);
}

void expect_source(const DrawCall& call, float x, float y) {
    EXPECT_EQ(call.source.x, x);
    EXPECT_EQ(call.source.y, y);
    EXPECT_EQ(call.source.width, 16);
    EXPECT_EQ(call.source.height, 16);
}

void expect_tint(const DrawCall& call, Color c) {
    EXPECT_EQ(call.tint.r, c.r);
    EXPECT_EQ(call.tint.g, c.g);
    EXPECT_EQ(call.tint.b, c.b);
    EXPECT_EQ(call.tint.a, c.a);
}

// A chunk of NOTHING with one tile set.
Chunk chunk_with_one_tile(Vec2i position, int64_t x, int64_t y, Tile tile) {
    Chunk chunk{};
    chunk.position = position;
    chunk.tiles[x][y] = tile;
    return chunk;
}

TEST_F(DrawingTest, NothingToDrawWithoutChunksOrInAnEmptyChunk) {
    draw_world(world);
    EXPECT_TRUE(raylib_stub.draws.empty());

    Chunk empty{};
    empty.tiles[3][4].sheet = Vec2i{5, 5};  // sheet and tint do not matter: NOTHING is skipped
    empty.tiles[3][4].color = RED;
    world.chunks.emplace(Vec2i{0, 0}, empty);
    draw_world(world);
    EXPECT_TRUE(raylib_stub.draws.empty());
}

TEST_F(DrawingTest, GeneratedChunkCoversItsSquareWithGreenFoliage) {
    world.chunks.emplace(Vec2i{0, 0}, generate_chunk(Vec2i{0, 0}));
    draw_world(world);
    ASSERT_EQ(raylib_stub.draws.size(), 1024u);
    // Together with the count of 1024 draws, a match with 1024 distinct places proves that each
    // tile is drawn exactly once.
    std::set<std::pair<float, float>> places;
    for (const DrawCall& call : raylib_stub.draws) {
        expect_sheet(call);
        expect_source(call, 0, 32);
        expect_tint(call, GREEN);
        places.insert({call.position.x, call.position.y});
    }
    std::set<std::pair<float, float>> expected;
    for (int i = 0; i < 32; i++) {
        for (int j = 0; j < 32; j++)
            expected.insert({static_cast<float>(16 * i), static_cast<float>(16 * j)});
    }
    EXPECT_EQ(places, expected);
}

TEST_F(DrawingTest, EveryResidentChunkIsDrawn) {
    // Four chunks that meet at the origin, so negative keys are covered on each axis alone and on
    // both together.
    for (const Vec2i key : {Vec2i{0, 0}, Vec2i{-1, -1}, Vec2i{-1, 0}, Vec2i{0, -1}}) {
        world.chunks.emplace(key, generate_chunk(key));
    }
    draw_world(world);
    ASSERT_EQ(raylib_stub.draws.size(), 4096u);
    std::set<std::pair<float, float>> places;
    for (const DrawCall& call : raylib_stub.draws)
        places.insert({call.position.x, call.position.y});
    EXPECT_EQ(places.size(), 4096u);
    // Pairs sort by x and then y, so begin is the top left corner and rbegin the bottom right.
    // Chunk -1 starts at -1 * 32 * 16 = -512, and the last tile of chunk 0 starts at 31 * 16 =
    // 496.
    EXPECT_EQ(*places.begin(), (std::pair<float, float>{-512, -512}));
    EXPECT_EQ(*places.rbegin(), (std::pair<float, float>{496, 496}));
}

struct PlacementCase {
    const char* name;
    Vec2i key;
    Vec2i stored_position;
    Vec2i local;
    // Equals (32 * key + local) * 16 on each axis: key -1 with local 31 gives (-32 + 31) * 16 =
    // -16. stored_position plays no part in it.
    Vector2 pixel;
};

// In the far case 2^30 * 32 * 16 is 2^39, beyond 32 bits but a power of two, so a float holds it
// exactly and the test can compare with ==.
const PlacementCase PLACEMENTS[] = {
    {"last column of chunk (-1, 0)", {-1, 0}, {-1, 0}, {31, 5}, {-16, 80}},
    {"the key places it, not the position field", {2, -1}, {0, 0}, {0, 0}, {1024, -512}},
    {"column 31, row 0", {0, 0}, {0, 0}, {31, 0}, {496, 0}},
    {"column 0, row 31", {0, 0}, {0, 0}, {0, 31}, {0, 496}},
    {"far chunks: 64-bit pixels",
     {1 << 30, -(1 << 30)},
     {0, 0},
     {0, 0},
     {549755813888.0f, -549755813888.0f}},
};

TEST_F(DrawingTest, TileIsDrawnAtItsWorldPixelWithItsOwnCellAndTint) {
    for (const PlacementCase& c : PLACEMENTS) {
        SCOPED_TRACE(c.name);
        // Calls and chunks from the previous case would otherwise still be there and break the
        // expected count of one.
        raylib_stub.draws.clear();
        world.chunks.clear();
        const Tile tile{Vec2i{3, 1}, Color{1, 2, 3, 4}, WALL, 0, 0};
        world.chunks.emplace(c.key,
                             chunk_with_one_tile(c.stored_position, c.local.x, c.local.y, tile));
        draw_world(world);
        ASSERT_EQ(raylib_stub.draws.size(), 1u);
        const DrawCall& call = raylib_stub.draws[0];
        expect_sheet(call);
        // Sheet cell (3, 1) times 16 pixels is (48, 16).
        expect_source(call, 48, 16);
        expect_tint(call, Color{1, 2, 3, 4});
        EXPECT_EQ(call.position.x, c.pixel.x);
        EXPECT_EQ(call.position.y, c.pixel.y);
    }
}

TEST_F(DrawingTest, EveryTypeButNothingIsDrawn) {
    Chunk chunk{};
    // The index is also the tile's column, so drawn positions reveal which types were drawn.
    // NOTHING is in column 4, and its pixel 64 must be absent.
    const int64_t types[] = {WALL, FOLIAGE, 7, -1, NOTHING};
    for (int64_t x = 0; x < 5; x++)
        chunk.tiles[x][0] = Tile{Vec2i{x, 0}, WHITE, static_cast<TileType>(types[x]), 0, 0};
    world.chunks.emplace(Vec2i{0, 0}, chunk);
    draw_world(world);
    std::set<float> drawn_x;
    for (const DrawCall& call : raylib_stub.draws) drawn_x.insert(call.position.x);
    EXPECT_EQ(drawn_x, (std::set<float>{0, 16, 32, 48}));
    EXPECT_EQ(raylib_stub.draws.size(), 4u);
}

TEST_F(DrawingTest, PlayerIsOneDarkBlueSpriteAtItsPosition) {
    // The camera has a zoom of 2 and an offset, yet the recorded position must equal the player's
    // own, in pixels and unscaled.
    const Player player{Vector2{-16, 80}, 0, INTERACT,
                        Camera2D{Vector2{640, 360}, Vector2{0, 0}, 0, 2}};
    draw_player(player);
    ASSERT_EQ(raylib_stub.draws.size(), 1u);
    const DrawCall& call = raylib_stub.draws[0];
    expect_sheet(call);
    // 432 is 27 * 16, the last column of the top row of the sheet.
    expect_source(call, 432, 0);
    expect_tint(call, Color{0, 82, 172, 255});
    EXPECT_EQ(call.position.x, -16);
    EXPECT_EQ(call.position.y, 80);
}

}  // namespace
