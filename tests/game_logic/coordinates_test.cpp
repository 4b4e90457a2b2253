// The four unit conversions: tile to chunk and local position, grid to chunk, and the two vector
// conversions, including the values that do not fit and the floats that are not numbers.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "game/math.h"
#include "game/world.h"

namespace {

constexpr int64_t I32_MIN = -2147483648LL;
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float TWO_POW_31 = 2147483648.0f;
constexpr float TWO_POW_36 = 68719476736.0f;

struct TileCase {
    int64_t tile;
    int64_t chunk;  // through the float form, as a tile lookup does it
    int64_t local;
    bool exact;  // small enough that 32 * chunk + local gives the tile back
};

constexpr TileCase TILE_CASES[] = {
    {0, 0, 0, true},
    {-1, -1, 31, true},
    {-32, -1, 0, true},
    {-33, -2, 31, true},
    {31, 0, 31, true},
    {32, 1, 0, true},
    {16777215, 524287, 31, true},
    {16777216, 524288, 0, true},
    {-16777216, -524288, 0, true},
    {I64_MIN, I32_MIN, 0, false},
    {I64_MAX, I32_MIN, 31, false},
};

TEST(TilePosition, ChunkAndLocalOnBothAxes) {
    for (const TileCase& c : TILE_CASES) {
        SCOPED_TRACE(testing::Message() << "tile " << c.tile);
        // Each axis on its own: the other one holds a different tile.
        const Vec2i along_x{c.tile, 5};
        const Vec2i along_y{-40, c.tile};
        EXPECT_EQ(get_local_chunk_pos(along_x), (Vec2i{c.local, 5}));
        EXPECT_EQ(get_local_chunk_pos(along_y), (Vec2i{24, c.local}));
        EXPECT_EQ(world_pos_to_chunk_pos(vec2i_to_vec2(along_x)), (Vec2i{c.chunk, 0}));
        EXPECT_EQ(world_pos_to_chunk_pos(vec2i_to_vec2(along_y)), (Vec2i{-2, c.chunk}));
        if (c.exact) {
            const Vec2i chunk = world_pos_to_chunk_pos(vec2i_to_vec2(along_x));
            EXPECT_EQ(CHUNK_SIZE * chunk.x + get_local_chunk_pos(along_x).x, c.tile);
        }
    }
}

TEST(TilePosition, EveryTileNearTheOriginRoundTrips) {
    for (int64_t t = -100; t <= 100; t++) {
        const Vec2i chunk = world_pos_to_chunk_pos(vec2i_to_vec2(Vec2i{t, -t}));
        const Vec2i local = get_local_chunk_pos(Vec2i{t, -t});
        ASSERT_GE(local.x, 0) << t;
        ASSERT_LT(local.x, CHUNK_SIZE) << t;
        ASSERT_EQ(CHUNK_SIZE * chunk.x + local.x, t);
        ASSERT_EQ(CHUNK_SIZE * chunk.y + local.y, -t);
    }
}

struct GridCase {
    Vector2 grid;
    Vec2i chunk;
};

const GridCase GRID_CASES[] = {
    {{5, 5}, {0, 0}},
    {{-1, 0}, {-1, 0}},
    {{-32, 31}, {-1, 0}},
    {{31, 32}, {0, 1}},
    {{-33, -64}, {-2, -2}},
    {{-0.5f, 31.9f}, {-1, 0}},  // rounded down, not toward zero
    {{NaN, 3.0e9f}, {I32_MIN, 93750000}},
    {{INF, -INF}, {I32_MIN, I32_MIN}},
    {{TWO_POW_36, -TWO_POW_36}, {I32_MIN, I32_MIN}},  // quotient 2^31 does not fit; -2^31 does
    {{1.0e11f, std::nextafter(TWO_POW_36, 0.0f)}, {I32_MIN, 2147483520}},
};

TEST(GridPosition, ChunkThatHoldsIt) {
    for (const GridCase& c : GRID_CASES) {
        SCOPED_TRACE(testing::Message() << "grid (" << c.grid.x << ", " << c.grid.y << ")");
        EXPECT_EQ(world_pos_to_chunk_pos(c.grid), c.chunk);
    }
}

const GridCase TRUNCATION_CASES[] = {
    {{5, -3}, {5, -3}},
    {{-0.5f, 0.5f}, {0, 0}},
    {{-1.9f, 1.9f}, {-1, 1}},
    {{NaN, -NaN}, {I32_MIN, I32_MIN}},
    {{INF, -INF}, {I32_MIN, I32_MIN}},
    {{3.0e9f, -3.0e9f}, {I32_MIN, I32_MIN}},
    {{-TWO_POW_31, TWO_POW_31}, {I32_MIN, I32_MIN}},  // -2^31 is its own value, 2^31 does not fit
    {{std::nextafter(TWO_POW_31, 0.0f), std::nextafter(-TWO_POW_31, 0.0f)},
     {2147483520, -2147483520}},
    {{std::nextafter(-TWO_POW_31, -INF), 16777216}, {I32_MIN, 16777216}},
};

TEST(VectorConversion, FloatToIntegerTruncatesThroughInt32) {
    for (const GridCase& c : TRUNCATION_CASES) {
        SCOPED_TRACE(testing::Message() << "(" << c.grid.x << ", " << c.grid.y << ")");
        EXPECT_EQ(vec2_to_vec2i(c.grid), c.chunk);
    }
}

struct WideningCase {
    Vec2i v;
    Vector2 expected;
};

const WideningCase WIDENING_CASES[] = {
    {{3, -12}, {3, -12}},
    {{16777217, -16777217}, {16777216, -16777216}},
    {{16777219, 16777221}, {16777220, 16777220}},  // ties go to the even float
    {{I64_MAX, I64_MIN}, {9223372036854775808.0f, -9223372036854775808.0f}},
};

TEST(VectorConversion, IntegerToNearestFloat) {
    for (const WideningCase& c : WIDENING_CASES) {
        SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ")");
        const Vector2 got = vec2i_to_vec2(c.v);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
    }
}

}  // namespace
