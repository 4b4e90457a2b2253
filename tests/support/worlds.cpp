/*
 * Builds worlds and chunks for the tests and wraps the game's calls so that their printed text is
 * either dropped or returned. The trace functions build the text expected from saving and loading,
 * for comparison with what save_output and load_output catch. Paths are relative to the working
 * directory, so callers should be inside a scratch directory.
 */
#include "tests/support/worlds.h"

#include <cstring>
#include <filesystem>

#include "tests/support/capture.h"

// Position {-1, 2} gives "-1_2.chunk".
std::string chunk_name(Vec2i position) {
    return std::to_string(position.x) + "_" + std::to_string(position.y) + ".chunk";
}

std::string chunk_path(Vec2i position) { return CHUNK_DIR + "/" + chunk_name(position); }

World quiet_world() {
    // Made beforehand, including the parent directory; an existing one is no error.
    std::filesystem::create_directories("data/worlds");
    start_capture();
    World world = create_world("test_world");
    end_capture();
    return world;
}

Bytes quiet_bytes(const Chunk& chunk) {
    start_capture();
    Bytes bytes = serialize_chunk(chunk);
    end_capture();
    return bytes;
}

std::string save_output(const Chunk& chunk, const World& world) {
    start_capture();
    save_chunk(chunk, world);
    return end_capture();
}

Loaded load_output(Vec2i position, const World& world) {
    start_capture();
    // A braced list is evaluated from left to right, so the chunk is loaded before the capture
    // ends. Parentheses would not promise this order for function arguments.
    return Loaded{load_chunk(position, world), end_capture()};
}

// Fills the tiles with values that depend on x and y, so that swapped axes or shifted fields show
// up in a comparison. Negative numbers, a type given as a bare 7 and both int32_t limits are
// included.
Chunk varied_chunk(Vec2i position) {
    const TileType types[] = {NOTHING, WALL, FOLIAGE, static_cast<TileType>(7)};
    Chunk chunk{};
    chunk.position = position;
    for (int64_t x = 0; x < CHUNK_SIZE; x++) {
        for (int64_t y = 0; y < CHUNK_SIZE; y++) {
            Tile tile{};
            tile.sheet = Vec2i{x - 40, -3 * y};
            tile.color = Color{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8 + 1),
                               static_cast<uint8_t>(x * y), static_cast<uint8_t>(255 - x)};
            tile.type = types[(x + y) % 4];
            tile.extra1 = x == 0 && y == 0 ? INT32_MIN : x * 1000 - y;
            tile.extra2 = x == 31 && y == 31 ? INT32_MAX : -(x * y);
            chunk.tiles[x][y] = tile;
        }
    }
    return chunk;
}

Chunk zero_chunk(Vec2i position) {
    Chunk chunk{};
    chunk.position = position;
    return chunk;
}

// Gives an empty string for equal chunks, otherwise the first difference, with x running fastest.
// Tiles are compared as raw bytes, so every byte of a Tile counts, not just its named fields.
std::string chunk_difference(const Chunk& expected, const Chunk& actual) {
    if (Vec2i{expected.position} != Vec2i{actual.position}) {
        return "position " + vec2i_text(actual.position) + ", expected " +
               vec2i_text(expected.position);
    }
    for (int y = 0; y < CHUNK_SIZE; y++) {
        for (int x = 0; x < CHUNK_SIZE; x++) {
            if (std::memcmp(&expected.tiles[x][y], &actual.tiles[x][y], sizeof(Tile)) != 0) {
                return "tile " + vec2i_text(Vec2i{x, y});
            }
        }
    }
    return "";
}

std::string vec2i_text(Vec2i v) {
    return "Vec2i{x = " + std::to_string(v.x) + ", y = " + std::to_string(v.y) + "}";
}

std::string serialize_trace(Vec2i position) {
    std::string text;
    for (int k = 0; k < 1024; k++) text += "Serialized tile size: 24\n";
    // 8 bytes for the position and 1024 tiles of 24 bytes make 24584.
    text += "Serialized chunk size: 24584\n";
    text += "Before serialization, Chunk position: " + vec2i_text(position) + "\n";
    return text;
}

std::string save_trace(Vec2i position) {
    return serialize_trace(position) + "Writing chunk data: 24584 bytes\n";
}

std::string deserialize_trace() {
    std::string text;
    for (int k = 0; k < 1024; k++) {
        // The tiles follow the 8 bytes of the position: the first spans 8 to 32, the last, with k
        // = 1023, 24560 to 24584.
        const int start = 8 + 24 * k;
        text += "Start:" + std::to_string(start) + ", End:" + std::to_string(start + 24) + "\n";
    }
    text += "Expected chunk size: 45072 | Serialized chunk data size: 24584\n";
    return text;
}

std::string mismatch_trace(std::size_t length, Vec2i position) {
    return "Error: Data size mismatch. Expected size: 24584, Actual size: " +
           std::to_string(length) + "\nChunk position: " + vec2i_text(position) + "\n";
}

std::string missing_file_line(Vec2i position) {
    return "Chunk " + vec2i_text(position) + " file does not exist, creating new chunk\n";
}
