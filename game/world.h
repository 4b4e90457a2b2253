// The world: chunks of 32 x 32 tiles, their files under the world's directory, the chunk map that
// streams them around the player, and the drawing of every resident tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <raylib.h>

#include "game/math.h"
#include "game/tiles.h"

// In chunks from the player's chunk, on either axis.
inline constexpr int64_t LOAD_RADIUS = 2;      // this near, a chunk is made resident
inline constexpr int64_t UNLOAD_DISTANCE = 3;  // farther than this, it is dropped

// In bytes.
inline constexpr std::size_t CHUNK_HEADER_SIZE = 8;
inline constexpr std::size_t CHUNK_FILE_SIZE =
    CHUNK_HEADER_SIZE + CHUNK_SIZE * CHUNK_SIZE * TILE_RECORD_SIZE;
static_assert(CHUNK_FILE_SIZE == 24584);

// 32 x 32 tiles and the chunk's position. Packed, one flat value with no pointers: copied and
// stored whole. tiles[x][y] is column x, row y.
struct __attribute__((packed)) Chunk {
    Vec2i position;  // in chunks; names the chunk's file
    Tile tiles[CHUNK_SIZE][CHUNK_SIZE];
};
static_assert(sizeof(Chunk) == 45072);

struct World {
    std::string data_path;                               // "data/worlds/<name>"
    std::unordered_map<Vec2i, Chunk, Vec2iHash> chunks;  // resident chunks, by chunk position
};

// world_pos_to_chunk_pos: the chunk holding a grid position (tiles / 32, rounded down).
Vec2i world_pos_to_chunk_pos(Vector2 grid);

// get_local_chunk_pos: a tile position's place within its chunk, 0 to 31 on each axis.
Vec2i get_local_chunk_pos(Vec2i tile);

// generate_chunk: a chunk of foliage at a chunk position.
Chunk generate_chunk(Vec2i position);

// get_chunk_tile: the tile of the chunk at a local position; stops the program when it lies outside
// 0 to 31.
Tile& get_chunk_tile(Chunk& chunk, Vec2i local);

// serialize_chunk: the 24584-byte file form, with its trace lines.
std::vector<uint8_t> serialize_chunk(const Chunk& chunk);

// deserialize_chunk: the chunk held by a file's bytes, with its trace lines. Data of any length
// other than 24584 gives a chunk of empty tiles, at the header's position when there is a header.
Chunk deserialize_chunk(std::span<const uint8_t> data);

// create_world: opens "data/worlds/<name>", making it and its "chunks" directory if missing.
World create_world(std::string_view name);

// save_chunk: writes a chunk to the file named after its stored position. The file is replaced
// whole or not at all, and never when it is damaged; a failure is reported as a line.
void save_chunk(const Chunk& chunk, const World& world);

// load_chunk: the chunk of a position, read from its file or generated when the file cannot be
// read. The result always carries the requested position; a damaged file is moved aside.
Chunk load_chunk(Vec2i position, const World& world);

// get_chunk: the resident chunk at a chunk position; loads or generates it on a miss. The reference
// is valid until that chunk is unloaded.
Chunk& get_chunk(World& world, Vec2i position);

// get_world_tile: the tile at a world tile position, making its chunk resident if needed.
Tile& get_world_tile(World& world, Vec2i tile);

// load_nearby_chunks: makes resident the 5 x 5 chunks around the chunk holding a grid position.
void load_nearby_chunks(World& world, Vector2 grid);

// unload_chunk: writes out and drops one chunk, if it is resident.
void unload_chunk(Vec2i position, World& world);

// unload_far_chunks: writes out and drops every chunk more than 3 from a centre on either axis.
void unload_far_chunks(World& world, Vec2i centre);

// save_world: writes every resident chunk; stops the program when the world's directory is missing.
void save_world(World& world);

// draw_world: draws every resident tile that is not NOTHING at its world pixel.
void draw_world(const World& world);
