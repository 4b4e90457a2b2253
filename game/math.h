// The game's integer vector, its units, and the 4-byte integer form of the chunk files.
//
// Units, the same on both axes: world pixels (floats), grid positions (tiles as floats), tile
// positions, chunk positions and local positions within a chunk (each a Vec2i). A tile is TILE_SIZE
// pixels and a chunk CHUNK_SIZE tiles; pixel (0, 0) is the top-left corner of tile (0, 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <raylib.h>

#include "common/format.h"

inline constexpr int64_t TILE_SIZE = 16;  // world pixels on each edge of a tile and of a sheet cell
inline constexpr int64_t CHUNK_SIZE = 32;  // tiles on each edge of a chunk

struct Vec2i {
    int64_t x;
    int64_t y;

    bool operator==(const Vec2i&) const = default;
};

inline auto describe(const Vec2i& v) { return record("Vec2i", field("x", v.x), field("y", v.y)); }

// The chunk map's hash: mixes both components, so that neighbours land in different buckets.
struct Vec2iHash {
    std::size_t operator()(const Vec2i& v) const {
        uint64_t h = static_cast<uint64_t>(v.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(v.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull);
    }
};

// vec2i_to_vec2: each component to the nearest float (exact up to 2^24).
Vector2 vec2i_to_vec2(Vec2i v);

// vec2_to_vec2i: each component truncated toward zero through a 32-bit integer; a value that does
// not fit, an infinity or a NaN gives -2147483648.
Vec2i vec2_to_vec2i(Vector2 v);

// serialize_int, deserialize_int: the low 32 bits, little-endian, read back with their sign from
// the first 4 bytes given.
std::array<uint8_t, 4> serialize_int(int64_t value);
int64_t deserialize_int(std::span<const uint8_t> data);

// serialize_vec2i, deserialize_vec2i: x then y in that form, read from the first 8 bytes given.
std::array<uint8_t, 8> serialize_vec2i(Vec2i v);
Vec2i deserialize_vec2i(std::span<const uint8_t> data);
