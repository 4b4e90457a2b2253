// A world and chunks to work with, and the exact text that the game prints about them, built here
// without the game's formatter.
#pragma once

#include <cstddef>
#include <string>

#include "game/world.h"
#include "tests/support/scratch.h"

inline const std::string WORLD_DIR = "data/worlds/test_world";
inline const std::string CHUNK_DIR = "data/worlds/test_world/chunks";

std::string chunk_name(Vec2i position);  // "<x>_<y>.chunk"
std::string chunk_path(Vec2i position);  // that name in CHUNK_DIR

// quiet_world: makes "data/worlds" in the working directory and the world "test_world" in it. Like
// quiet_bytes, save_output and load_output it catches standard output, so no capture may be
// running.
World quiet_world();

// quiet_bytes: serialize_chunk without its lines.
Bytes quiet_bytes(const Chunk& chunk);

// save_output: what save_chunk prints.
std::string save_output(const Chunk& chunk, const World& world);

struct Loaded {
    Chunk chunk;
    std::string out;
};

// load_output: what load_chunk gives and prints.
Loaded load_output(Vec2i position, const World& world);

// varied_chunk: 1024 tiles that all differ: sheet (x - 40, -3y), every colour byte varied, the
// types NOTHING, WALL, FOLIAGE and 7 in turn, and extras that reach both ends of the 32-bit range.
Chunk varied_chunk(Vec2i position);

// zero_chunk: every tile zero, so NOTHING.
Chunk zero_chunk(Vec2i position);

// chunk_difference: the position or the first tile in which two chunks differ; empty when equal.
std::string chunk_difference(const Chunk& expected, const Chunk& actual);

std::string vec2i_text(Vec2i v);  // "Vec2i{x = 1, y = -2}"

// Expected output, every line ending in "\n".
std::string serialize_trace(Vec2i position);                     // the writer's 1026 lines
std::string save_trace(Vec2i position);                          // ... and "Writing chunk data"
std::string deserialize_trace();                                 // the reader's 1025 lines
std::string mismatch_trace(std::size_t length, Vec2i position);  // the reader's 2 lines
std::string missing_file_line(Vec2i position);                   // load_chunk's one line
