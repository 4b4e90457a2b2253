// libFuzzer target for the chunk file reader: any bytes at all must give a chunk without reading
// outside them, and the chunk must be what the bytes say. Data of the file's length is taken whole,
// so writing the chunk again gives the same bytes; data of any other length gives empty tiles at
// the header's position, or at (0, 0) when there is no header. A broken invariant traps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "game/world.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The header's integers read here on their own, so that a fault in the game's reader cannot hide.
int64_t little_endian_int32(const uint8_t* at) {
    const uint32_t u = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                       static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    return static_cast<int32_t>(u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const Chunk chunk = deserialize_chunk(bytes);
    if (size == CHUNK_FILE_SIZE) {
        const std::vector<uint8_t> again = serialize_chunk(chunk);
        check(again.size() == size && std::memcmp(again.data(), data, size) == 0);
        return 0;
    }
    Chunk expected{};
    if (size >= CHUNK_HEADER_SIZE)
        expected.position = Vec2i{little_endian_int32(data), little_endian_int32(data + 4)};
    check(std::memcmp(&expected, &chunk, sizeof(Chunk)) == 0);
    return 0;
}
