// The chunk file's bytes and trace lines, without touching the disk: the 4-byte integer, Vec2i and
// tile record forms against known bytes, the record order, the writer's and reader's exact output,
// the round trip, and the generated chunk and tile addressing they rest on.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/capture.h"
#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

// Builds the chunk file's checks up in layers: integers and two tiles are compared with literal
// bytes first, and later tests then use serialize_tile as the yardstick for where each record sits
// in a whole file. Chunks from varied_chunk supply the data wherever a misplaced tile has to show.
// Expected text comes from the trace helpers and is compared with what start_capture and
// end_capture collect around a single call. Tests that care only about bytes go through
// quiet_bytes instead.
const Tile FOLIAGE_TILE{Vec2i{0, 2}, Color{0, 228, 48, 255}, FOLIAGE, 0, 0};
// Layout of the 24 bytes: sheet x and y, four bytes each, then four color bytes, the type, and the
// last two integers. Here sheet y is 02 00 00 00, the green 228 is E4, and FOLIAGE is written as
// 2.
const Bytes FOLIAGE_RECORD = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                              0x00, 0xE4, 0x30, 0xFF, 0x02, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Every field distinct, a type that names no member, and both ends of the 32-bit range.
const Tile ODD_TILE{Vec2i{-2, 300}, Color{1, 2, 3, 4}, static_cast<TileType>(7), INT32_MIN,
                    INT32_MAX};
// Sheet x -2 is FE FF FF FF and sheet y 300, or 0x12C, is 2C 01 00 00, so swapped fields or
// reversed bytes would both show.
const Bytes ODD_RECORD = {0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,
                          0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F};

// The value read back differs from the value written when the latter does not fit in 32 bits.
struct IntCase {
    int64_t value;
    Bytes bytes;
    int64_t read_back;
};

TEST(ChunkBytes, IntFormIsLow32BitsLittleEndianReadBackWithSign) {
    // The last four values do not fit and wrap without an error: 2^31 comes back as INT32_MIN,
    // 2^32 as 0, and INT32_MIN - 1 keeps the low bits 7F FF FF FF, which read as INT32_MAX.
    const IntCase cases[] = {
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {1, {0x01, 0x00, 0x00, 0x00}, 1},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}, INT32_MAX},
        {INT32_MIN, {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
        {int64_t{1} << 31, {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
        {int64_t{1} << 32, {0x00, 0x00, 0x00, 0x00}, 0},
        {int64_t{INT32_MIN} - 1, {0xFF, 0xFF, 0xFF, 0x7F}, INT32_MAX},
        {INT64_MIN + 5, {0x05, 0x00, 0x00, 0x00}, 5},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.value);
        const auto form = serialize_int(c.value);
        EXPECT_EQ(Bytes(form.begin(), form.end()), c.bytes);
        EXPECT_EQ(deserialize_int(c.bytes), c.read_back);
    }
    // Only the first four bytes are read.
    const Bytes longer = {0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(deserialize_int(longer), 2);
}

TEST(ChunkBytes, Vec2iFormIsXThenY) {
    const Bytes minus_one_two = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00};
    const auto form = serialize_vec2i(Vec2i{-1, 2});
    EXPECT_EQ(Bytes(form.begin(), form.end()), minus_one_two);
    EXPECT_EQ(deserialize_vec2i(minus_one_two), (Vec2i{-1, 2}));

    // The chunk's header is that form of its position.
    Chunk chunk = generate_chunk(Vec2i{-1, 2});
    const Bytes bytes = quiet_bytes(chunk);
    // 8 header bytes and 32 * 32 records of 24 bytes make 24584. The assertion ends the test here,
    // before the iterators below could run past a shorter vector.
    ASSERT_EQ(bytes.size(), 24584u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), minus_one_two);
}

struct TileCase {
    const char* name;
    Tile tile;
    Bytes record;
};

TEST(ChunkBytes, TileRecordBothWays) {
    const TileCase cases[] = {{"foliage", FOLIAGE_TILE, FOLIAGE_RECORD},
                              {"type 7", ODD_TILE, ODD_RECORD}};
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serialize_tile(c.tile), c.record);
        const Tile read = deserialize_tile(c.record);
        EXPECT_EQ(std::memcmp(&read, &c.tile, sizeof(Tile)), 0);
    }
    // A type that names no member must survive as its number, not be rejected or replaced by a
    // known one.
    const TileType type = deserialize_tile(ODD_RECORD).type;
    EXPECT_EQ(static_cast<int64_t>(type), 7);
}

TEST(ChunkBytes, RecordsRunXFastest) {
    const Chunk chunk = varied_chunk(Vec2i{3, -4});
    const Bytes bytes = quiet_bytes(chunk);
    ASSERT_EQ(bytes.size(), 24584u);

    struct OrderCase {
        std::size_t offset;
        int x, y;
    };
    // A record starts at 8 + 24 * (x + 32 * y). One step in x moves 24 bytes, from 8 to 32; one
    // step in y moves 768, from 8 to 776. The last record starts at 24560 and ends exactly at
    // 24584.
    const OrderCase examples[] = {{8, 0, 0}, {32, 1, 0}, {776, 0, 1}, {800, 1, 1}, {24560, 31, 31}};
    for (const OrderCase& c : examples) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(c.offset),
                        bytes.begin() + static_cast<long>(c.offset) + 24),
                  serialize_tile(chunk.tiles[c.x][c.y]));
    }
    // The same rule for every record: k % 32 is x and k / 32 is y, so k = 33 is tile (1, 1) at
    // offset 800.
    for (std::size_t k = 0; k < 1024; k++) {
        const auto at = bytes.begin() + static_cast<long>(8 + 24 * k);
        ASSERT_EQ(Bytes(at, at + 24), serialize_tile(chunk.tiles[k % 32][k / 32]))
            << "record " << k;
    }
}

TEST(ChunkTrace, WriterPrints1026LinesPositionLast) {
    const Chunk chunk = varied_chunk(Vec2i{-3, 12});
    // The chunk is built before the capture starts, so the comparison sees only what
    // serialize_chunk prints.
    start_capture();
    const Bytes bytes = serialize_chunk(chunk);
    const std::string out = end_capture();
    EXPECT_EQ(out, serialize_trace(Vec2i{-3, 12}));
    EXPECT_EQ(bytes.size(), 24584u);
}

TEST(ChunkTrace, ReaderPrints1025LinesForAWholeChunk) {
    const Bytes bytes = quiet_bytes(varied_chunk(Vec2i{5, 6}));
    start_capture();
    (void)deserialize_chunk(bytes);
    EXPECT_EQ(end_capture(), deserialize_trace());
}

struct MismatchCase {
    std::size_t length;
    Vec2i position;  // what the returned chunk carries
};

TEST(ChunkTrace, ReaderOfAnyOtherLengthPrintsTwoLinesAndReadsNoTile) {
    // A header naming (-4, 5), then bytes that would make tiles of every field if they were read.
    const uint8_t header[] = {0xFC, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00};
    Bytes data(24585, 0x5A);
    std::ranges::copy(header, data.begin());
    // The lengths sit on both sides of each boundary: 7 is one byte short of a header and 8 is
    // just a header, while 24583 and 24585 miss a whole file by one byte. From 8 up the position
    // is kept, even though no tile is.
    const MismatchCase cases[] = {
        {0, {0, 0}}, {7, {0, 0}}, {8, {-4, 5}}, {24583, {-4, 5}}, {24585, {-4, 5}},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.length);
        start_capture();
        const Chunk chunk = deserialize_chunk(std::span<const uint8_t>(data.data(), c.length));
        EXPECT_EQ(end_capture(), mismatch_trace(c.length, c.position));
        EXPECT_EQ(chunk_difference(zero_chunk(c.position), chunk), "");
    }
}

TEST(ChunkRoundTrip, BytesGiveTheSameChunkAndTheSameBytes) {
    // The y of INT32_MAX takes the header to the end of its range.
    const Chunk chunk = varied_chunk(Vec2i{-7, 2147483647});
    const Bytes bytes = quiet_bytes(chunk);
    start_capture();
    const Chunk read = deserialize_chunk(bytes);
    end_capture();
    EXPECT_EQ(chunk_difference(chunk, read), "");
    EXPECT_EQ(quiet_bytes(read), bytes);
}

TEST(ChunkRoundTrip, ZeroBytesAreAZeroChunk) {
    // All zeros at full length still count as a whole file, so the expected trace is the reader's
    // normal one and not the mismatch one, although the chunk is just as empty.
    const Bytes zeros(24584, 0);
    start_capture();
    const Chunk chunk = deserialize_chunk(zeros);
    EXPECT_EQ(end_capture(), deserialize_trace());
    EXPECT_EQ(chunk_difference(zero_chunk(Vec2i{0, 0}), chunk), "");
}

TEST(GeneratedChunk, IsFoliageEverywhereAndRepeatable) {
    const Chunk chunk = generate_chunk(Vec2i{-3, 7});
    EXPECT_EQ(Vec2i(chunk.position), (Vec2i{-3, 7}));
    for (int x = 0; x < CHUNK_SIZE; x++) {
        for (int y = 0; y < CHUNK_SIZE; y++) {
            ASSERT_EQ(std::memcmp(&chunk.tiles[x][y], &FOLIAGE_TILE, sizeof(Tile)), 0)
                << x << ", " << y;
        }
    }
    const Chunk again = generate_chunk(Vec2i{-3, 7});
    EXPECT_EQ(std::memcmp(&chunk, &again, sizeof(Chunk)), 0);
}

// Comparing addresses shows that the result refers into the chunk and is no copy. The sheets (-9,
// 0) and (-40, -93) differ, so swapped indices would be caught by value too.
TEST(ChunkTile, IndexIsColumnThenRowIntoTheChunkItself) {
    Chunk chunk = varied_chunk(Vec2i{0, 0});
    Tile& column_31 = get_chunk_tile(chunk, Vec2i{31, 0});
    Tile& row_31 = get_chunk_tile(chunk, Vec2i{0, 31});
    EXPECT_EQ(&column_31, &chunk.tiles[31][0]);
    EXPECT_EQ(&row_31, &chunk.tiles[0][31]);
    EXPECT_EQ(Vec2i(column_31.sheet), (Vec2i{31 - 40, 0}));
    EXPECT_EQ(Vec2i(row_31.sheet), (Vec2i{-40, -93}));
}

TEST(ChunkTileDeathTest, IndexOutsideTheGridStopsTheProgram) {
    Chunk chunk = generate_chunk(Vec2i{0, 0});
    // Each case puts one index just outside 0 to 31 and leaves the other at 0, so the message must
    // name the right axis. EXPECT_EXIT runs the call in a child process, which lets the loop go on
    // after the exit.
    const struct {
        Vec2i local;
        std::string index;
    } cases[] = {{{32, 0}, "Column index 32"},
                 {{-1, 0}, "Column index -1"},
                 {{0, 32}, "Row index 32"},
                 {{0, -1}, "Row index -1"}};
    for (const auto& c : cases) {
        EXPECT_EXIT(get_chunk_tile(chunk, c.local), testing::ExitedWithCode(1),
                    "panic: " + c.index + " is out of range");
    }
}
