// The chunk map: which chunks streaming requests and in what order, which it writes out and drops,
// saving the whole world with its stop on a missing directory, and tile lookups by world position.
// Everything goes through real chunk files in a scratch directory.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_logic/logic_support.h"

namespace {

// The load lines that a first pass around chunk (cx, cy) prints, column by column.
std::string column_order_loads(int64_t cx, int64_t cy) {
    std::string lines;
    // x is the outer loop, so the lines for (cx - 2, cy - 2) to (cx - 2, cy + 2) come first.
    // Callers compare the whole text, which makes this order part of what they check.
    for (int64_t dx = -2; dx <= 2; dx++) {
        for (int64_t dy = -2; dy <= 2; dy++) lines += missing_file_line({cx + dx, cy + dy});
    }
    return lines;
}

// Counted apart from the "save" events, which come from the line printed before serialization, so
// a test can check that as many chunks were written as were serialized.
constexpr std::string_view WRITE_PREFIX = "Writing chunk data: ";

std::size_t count_prefixed(const std::string& output, std::string_view prefix) {
    std::size_t count = 0;
    for (const std::string& line : split_lines(output)) {
        if (line.starts_with(prefix)) count++;
    }
    return count;
}

std::set<std::string> resident_keys(const World& world) {
    std::set<std::string> keys;
    // Takes the map key, not the position stored in the chunk; the two can differ, as some tests
    // below arrange on purpose.
    for (const auto& entry : world.chunks) keys.insert(vec2i_text(entry.first));
    return keys;
}

// For comparing saves whose order is that of the chunk map and not fixed by the tests. A multiset
// keeps duplicates, so a chunk saved twice still makes the comparison fail, which a set would
// hide.
std::multiset<std::string> sorted(const std::vector<std::string>& items) {
    return {items.begin(), items.end()};
}

std::set<std::string> key_set(const std::vector<Vec2i>& positions) {
    std::set<std::string> keys;
    for (const Vec2i p : positions) keys.insert(vec2i_text(p));
    return keys;
}

// The five chunks that come into range together when the centre moves one chunk sideways in row 0,
// in the order they are loaded. For centre (1, 0) the new column is x = 1 + 2 = 3.
std::vector<Vec2i> column(int64_t x) { return {{x, -2}, {x, -1}, {x, 0}, {x, 1}, {x, 2}}; }

std::vector<Vec2i> block(int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    std::vector<Vec2i> positions;
    // Both bounds are inclusive: block(-2, 2, -2, 2) gives 5 x 5 = 25 positions, and block(-2, 3,
    // -2, 2) gives 30.
    for (int64_t x = x0; x <= x1; x++) {
        for (int64_t y = y0; y <= y1; y++) positions.push_back({x, y});
    }
    return positions;
}

// A generated chunk with one tile marked, so that what lands in a file can be told apart.
Chunk marked_chunk(Vec2i position, int64_t mark) {
    Chunk chunk = generate_chunk(position);
    chunk.tiles[1][2].extra1 = mark;
    return chunk;
}

using StreamingTest = WorldTest;

TEST_F(StreamingTest, FirstPassGeneratesTwentyFiveChunksColumnByColumn) {
    start_capture();
    // The argument is in tiles, not pixels or chunks: tile (5, 5) lies in chunk (0, 0), so the
    // pass covers chunks -2 to 2 on both axes.
    load_nearby_chunks(world, Vector2{5, 5});
    const std::string first = end_capture();
    EXPECT_EQ(first, column_order_loads(0, 0));
    EXPECT_EQ(resident_keys(world), key_set(block(-2, 2, -2, 2)));
    EXPECT_TRUE(entries_of(CHUNK_DIR).empty()) << "loading writes nothing";

    start_capture();
    load_nearby_chunks(world, Vector2{31, 0});  // another tile of the same centre chunk
    EXPECT_EQ(end_capture(), "");
    EXPECT_EQ(world.chunks.size(), 25u);
}

TEST_F(StreamingTest, CentreIsTheChunkHoldingTheGridPosition) {
    start_capture();
    // Tile -1 belongs to chunk -1 and tile 40 to chunk 1. Rounding -1 / 32 towards zero would
    // centre the pass on chunk (0, 1) instead.
    load_nearby_chunks(world, Vector2{-1, 40});
    EXPECT_EQ(end_capture(), column_order_loads(-1, 1));
}

TEST_F(StreamingTest, UnloadWritesAndDropsOnlyChunksBeyondThree) {
    // Distance counts per axis: (3, 3) stays because neither coordinate is more than 3 away,
    // though in a straight line it is farther off than (4, 0), which goes.
    const std::vector<Vec2i> near = {{3, 3}, {-3, 0}, {0, 3}};
    const std::vector<Vec2i> far = {{4, 0}, {0, -4}, {-4, 4}};
    for (const Vec2i p : near) world.chunks.emplace(p, marked_chunk(p, 1));
    for (std::size_t i = 0; i < far.size(); i++) {
        // Marks 100, 101 and 102 differ from chunk to chunk, so the read-back below notices a file
        // that holds another chunk's tiles.
        world.chunks.emplace(far[i], marked_chunk(far[i], 100 + static_cast<int64_t>(i)));
    }

    start_capture();
    unload_far_chunks(world, Vec2i{0, 0});
    const std::string out = end_capture();

    EXPECT_EQ(resident_keys(world), key_set(near));
    EXPECT_EQ(sorted(stream_events(out)), sorted(events_for("save", far)));
    EXPECT_EQ(count_prefixed(out, WRITE_PREFIX), 3u);
    EXPECT_EQ(entries_of(CHUNK_DIR), (Names{"-4_4.chunk", "0_-4.chunk", "4_0.chunk"}));
    for (std::size_t i = 0; i < far.size(); i++) {
        const Vec2i p = far[i];
        SCOPED_TRACE(vec2i_text(p));
        EXPECT_EQ(std::filesystem::file_size(chunk_path(p)), 24584u);
        EXPECT_EQ(load_output(p, world).chunk.tiles[1][2].extra1, 100 + static_cast<int64_t>(i));
    }
}

TEST_F(StreamingTest, CrossingChunkBordersLoadsAheadAndDropsOnlyBeyondThree) {
    start_capture();
    load_nearby_chunks(world, Vector2{5, 5});
    end_capture();

    // Right into chunk (1, 0): column x = 3 arrives, column x = -2 is at exactly 3 and stays.
    start_capture();
    // Tile 37 is in chunk 1, so chunks x = -1 to 3 are needed and all but x = 3 are already
    // resident. Loading comes before unloading here, as the expected event order further down
    // relies on.
    load_nearby_chunks(world, Vector2{37, 5});
    unload_far_chunks(world, Vec2i{1, 0});
    EXPECT_EQ(stream_events(end_capture()), events_for("load", column(3)));
    EXPECT_EQ(resident_keys(world), key_set(block(-2, 3, -2, 2)));

    // Back left: everything needed is resident, and column x = 3 is at exactly 3.
    start_capture();
    load_nearby_chunks(world, Vector2{5, 5});
    unload_far_chunks(world, Vec2i{0, 0});
    EXPECT_EQ(end_capture(), "");
    // The 25 chunks of the first pass plus the 5 of column x = 3. The one-chunk gap between the
    // load range of 2 and the drop limit of 3 keeps a walk back and forth over a border from
    // touching the disk.
    EXPECT_EQ(world.chunks.size(), 30u);
    EXPECT_TRUE(entries_of(CHUNK_DIR).empty());

    // Two borders right, chunk (2, 0): column x = 4 arrives, column x = -2 is written and dropped.
    start_capture();
    // Tile 69 is in chunk 2. Column x = -2 is now 4 away and goes, while x = -1 is exactly 3 away
    // and stays.
    load_nearby_chunks(world, Vector2{69, 5});
    unload_far_chunks(world, Vec2i{2, 0});
    const std::vector<std::string> events = stream_events(end_capture());
    ASSERT_EQ(events.size(), 10u);
    // The five loads are compared in order because streaming fixes it; the five saves after them
    // are compared sorted.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 5),
              events_for("load", column(4)));
    EXPECT_EQ(sorted({events.begin() + 5, events.end()}), sorted(events_for("save", column(-2))));
    EXPECT_EQ(resident_keys(world), key_set(block(-1, 4, -2, 2)));
    std::multiset<std::string> files;
    for (const Vec2i p : column(-2)) {
        files.insert(chunk_name(p));
        EXPECT_EQ(std::filesystem::file_size(chunk_path(p)), 24584u);
    }
    EXPECT_EQ(sorted(entries_of(CHUNK_DIR)), files);
}

TEST_F(StreamingTest, UnloadingAChunkThatIsNotResidentDoesNothing) {
    world.chunks.emplace(Vec2i{0, 0}, marked_chunk(Vec2i{0, 0}, 7));
    world.chunks.emplace(Vec2i{9, -9}, marked_chunk(Vec2i{9, -9}, 8));
    start_capture();
    // Both absent positions resemble the resident (9, -9), one by a flipped sign and one by
    // swapped coordinates, so a lookup that confused them would drop the wrong chunk.
    unload_chunk(Vec2i{9, 9}, world);
    unload_chunk(Vec2i{-9, -9}, world);
    EXPECT_EQ(end_capture(), "");
    EXPECT_EQ(resident_keys(world), key_set({{0, 0}, {9, -9}}));
    EXPECT_EQ(world.chunks.at(Vec2i{0, 0}).tiles[1][2].extra1, 7);
    EXPECT_TRUE(entries_of(CHUNK_DIR).empty());
}

TEST_F(StreamingTest, WalkingAwayFromEverythingWritesEachChunkOnce) {
    start_capture();
    // The centres are chunks (0, 0), (2, 2), (0, 2) and (2, 0). Their 5 x 5 areas overlap and
    // together fill -2 to 4 on both axes, 49 chunks.
    for (const Vector2 grid : {Vector2{5, 5}, Vector2{69, 69}, Vector2{5, 69}, Vector2{69, 5}}) {
        load_nearby_chunks(world, grid);  // together 7 x 7, from (-2, -2) to (4, 4)
    }
    end_capture();
    ASSERT_EQ(world.chunks.size(), 49u);

    start_capture();
    unload_far_chunks(world, Vec2i{20, 0});
    // The first pass has already dropped everything, since even x = 4 is 16 chunks from 20. This
    // one must find nothing left, or the counts below would exceed 49.
    unload_far_chunks(world, Vec2i{40, 0});
    const std::string out = end_capture();
    EXPECT_TRUE(world.chunks.empty());
    EXPECT_EQ(sorted(stream_events(out)), sorted(events_for("save", block(-2, 4, -2, 4))));
    EXPECT_EQ(count_prefixed(out, WRITE_PREFIX), 49u);
    EXPECT_EQ(entries_of(CHUNK_DIR).size(), 49u);
}

TEST_F(StreamingTest, ADroppedChunkComesBackFromItsFile) {
    world.chunks.emplace(Vec2i{5, 0}, marked_chunk(Vec2i{5, 0}, 42));
    start_capture();
    unload_far_chunks(world, Vec2i{0, 0});
    const Chunk& back = get_chunk(world, Vec2i{5, 0});
    const std::string out = end_capture();
    // A generated chunk would add a "load" event after the save, so the single event shows that
    // the file was used.
    EXPECT_TRUE(stream_events(out) == events_for("save", {{5, 0}}))
        << "read from its file, not generated";
    EXPECT_EQ(back.tiles[1][2].extra1, 42);
}

TEST_F(StreamingTest, SavingAnEmptyWorldOnlyAnnouncesIt) {
    start_capture();
    save_world(world);
    EXPECT_EQ(end_capture(), "Saving world data/worlds/test_world\n");
    EXPECT_TRUE(entries_of(CHUNK_DIR).empty());
}

TEST_F(StreamingTest, SavingTheWorldWritesEveryResidentChunkAndKeepsThem) {
    start_capture();
    load_nearby_chunks(world, Vector2{5, 5});
    end_capture();
    start_capture();
    save_world(world);
    const std::string out = end_capture();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(split_lines(out).front(), "Saving world data/worlds/test_world");
    EXPECT_EQ(sorted(stream_events(out)), sorted(events_for("save", block(-2, 2, -2, 2))));
    // The prefix includes the byte count, so a chunk written with another size is not counted.
    EXPECT_EQ(count_prefixed(out, "Writing chunk data: 24584 bytes"), 25u);
    EXPECT_EQ(entries_of(CHUNK_DIR).size(), 25u);
    EXPECT_EQ(world.chunks.size(), 25u);
}

TEST_F(StreamingTest, AChunksFileIsNamedAfterItsStoredPositionNotItsKey) {
    world.chunks.emplace(Vec2i{8, 8}, generate_chunk(Vec2i{-3, 12}));
    start_capture();
    save_world(world);
    // The chunk is found by its key (8, 8), but both this write and the one by save_world go to
    // the file of (-3, 12). That gives two save events and one file.
    unload_chunk(Vec2i{8, 8}, world);
    EXPECT_EQ(stream_events(end_capture()), events_for("save", {{-3, 12}, {-3, 12}}));
    EXPECT_EQ(entries_of(CHUNK_DIR), Names{"-3_12.chunk"});
    EXPECT_TRUE(world.chunks.empty());
}

TEST_F(StreamingTest, SavingWithoutAWorldDirectoryStops) {
    write_file("data/worlds/plain_file", Bytes{});
    // The source position is matched by pattern, so edits that move the panic do not break the
    // test. The anchors reject any other output before or after the message.
    const char* const STOP =
        "^game/world\\.cpp\\([0-9]+:[0-9]+\\) panic: World has invalid data_path\n$";
    for (const char* path : {"data/worlds/missing", "data/worlds/plain_file"}) {
        SCOPED_TRACE(path);
        world.data_path = path;
        // On the second path the key is already present and emplace changes nothing. EXPECT_EXIT
        // runs its statement in a child process, so the world here outlives the stop.
        world.chunks.emplace(Vec2i{0, 0}, generate_chunk(Vec2i{0, 0}));
        // Standard output joins standard error in the child, so any line printed before the stop
        // breaks the match.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                save_world(world);
            },
            testing::ExitedWithCode(1), STOP);
    }
}

// Every tile of a chunk tells which chunk it belongs to and where in it it lies.
Chunk labelled_chunk(Vec2i position, int64_t label) {
    Chunk chunk = generate_chunk(position);
    for (int64_t x = 0; x < CHUNK_SIZE; x++) {
        for (int64_t y = 0; y < CHUNK_SIZE; y++) {
            // Unique within the chunk because y stays below 100: tile (3, 4) gets 304 and tile
            // (31, 31) gets 3131.
            chunk.tiles[x][y].extra1 = x * 100 + y;
            chunk.tiles[x][y].extra2 = label;
        }
    }
    return chunk;
}

// A tile's global position, the key of its chunk and its place inside that chunk, tied by local =
// tile - 32 * key on each axis. For tile (67, -28) that is 67 - 64 = 3 and -28 + 32 = 4.
struct TileLookupCase {
    Vec2i tile;
    Vec2i key;
    Vec2i local;
};

constexpr TileLookupCase TILE_LOOKUPS[] = {
    {{-1, -1}, {-1, -1}, {31, 31}},
    {{32, 0}, {1, 0}, {0, 0}},
    {{31, 31}, {0, 0}, {31, 31}},
    {{67, -28}, {2, -1}, {3, 4}},  // held under (2, -1) though its position field says (0, 0)
};

TEST_F(StreamingTest, WorldTileComesFromTheChunkUnderItsKey) {
    int64_t label = 1;
    for (const TileLookupCase& c : TILE_LOOKUPS)
        world.chunks.emplace(c.key, labelled_chunk(c.key, label++));
    world.chunks.at(Vec2i{2, -1}).position = Vec2i{0, 0};

    // Starts again so that the lookups count through the same labels, in the same order, as the
    // chunks were given above.
    label = 1;
    start_capture();
    for (const TileLookupCase& c : TILE_LOOKUPS) {
        SCOPED_TRACE(testing::Message() << "tile " << vec2i_text(c.tile));
        Tile& tile = get_world_tile(world, c.tile);
        EXPECT_EQ(tile.extra2, label++);
        EXPECT_EQ(tile.extra1, c.local.x * 100 + c.local.y);
        // Comparing addresses, not values, shows that a change made through the returned tile
        // reaches the resident chunk.
        EXPECT_EQ(&tile, &world.chunks.at(c.key).tiles[c.local.x][c.local.y])
            << "a reference into the map";
    }
    EXPECT_EQ(end_capture(), "");
    EXPECT_EQ(world.chunks.size(), 4u);
}

TEST_F(StreamingTest, WorldTileOfAChunkNotResidentLoadsIt) {
    start_capture();
    const TileType type = get_world_tile(world, Vec2i{-1, 64}).type;
    EXPECT_EQ(end_capture(), missing_file_line({-1, 2}));
    EXPECT_EQ(type, FOLIAGE);
    // Tile -1 is in chunk -1 and tile 64 is the first of chunk 2. A lookup brings in that one
    // chunk, without the neighbours a streaming pass would load.
    EXPECT_EQ(resident_keys(world), key_set({{-1, 2}}));
}

}  // namespace
