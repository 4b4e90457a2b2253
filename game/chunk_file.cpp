// The chunk file form: an 8-byte header with the chunk's position, then 1024 tile records of 24 bytes.
//
// Record order. The file stores the tiles row by row, x running fastest: record k holds tiles[x][y]
// with x = k mod 32 and y = k div 32. The grid in memory is x-first (tiles[x] is a column), so the
// file order is not the memory order; both loops below run y outside and x inside for that reason.
// The file has no magic number, version or checksum; its length is its only test.
#include <cstdint>

#include "world.h"

namespace {
constexpr int64_t EXPECTED_CHUNK_SIZE = sizeof(Chunk);  // what the reader reports: 45072
constexpr std::size_t HEADER_SIZE = 8;
}  // namespace

std::vector<uint8_t> serialize_chunk(const Chunk& chunk) {
    std::vector<uint8_t> bytes;
    bytes.reserve(CHUNK_FILE_SIZE);
    const Vec2i position = chunk.position;
    const auto header = serialize_vec2i(position);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (std::size_t y = 0; y < CHUNK_SIZE; y++) {
        for (std::size_t x = 0; x < CHUNK_SIZE; x++) {
            // Appended in place: a buffer per record would cost 1024 allocations a save.
            const std::size_t before = bytes.size();
            append_tile_record(bytes, chunk.tiles[x][y]);
            printfln("Serialized tile size: %v", static_cast<int64_t>(bytes.size() - before));
        }
    }
    printfln("Serialized chunk size: %v", static_cast<int64_t>(bytes.size()));
    printfln("Before serialization, Chunk position: %v", position);
    return bytes;
}

Chunk deserialize_chunk(std::span<const uint8_t> data) {
    Chunk chunk{};
    if (data.size() != CHUNK_FILE_SIZE) {
        printfln("Error: Data size mismatch. Expected size: %v, Actual size: %v",
                 static_cast<int64_t>(CHUNK_FILE_SIZE), static_cast<int64_t>(data.size()));
        if (data.size() >= HEADER_SIZE) chunk.position = deserialize_vec2i(data.first(HEADER_SIZE));
        const Vec2i position = chunk.position;
        printfln("Chunk position: %v", position);
        return chunk;
    }
    chunk.position = deserialize_vec2i(data.first(HEADER_SIZE));
    for (std::size_t y = 0; y < CHUNK_SIZE; y++) {
        for (std::size_t x = 0; x < CHUNK_SIZE; x++) {
            const std::size_t start = HEADER_SIZE + TILE_RECORD_SIZE * (y * CHUNK_SIZE + x);
            const std::size_t end = start + TILE_RECORD_SIZE;
            printfln("Start:%v, End:%v", static_cast<int64_t>(start), static_cast<int64_t>(end));
            chunk.tiles[x][y] = deserialize_tile(data.subspan(start, TILE_RECORD_SIZE));
        }
    }
    printfln("Expected chunk size: %v | Serialized chunk data size: %v", EXPECTED_CHUNK_SIZE,
             static_cast<int64_t>(data.size()));
    return chunk;
}
