// What the chunk file tests share: a scratch world on disk, whole-file helpers, the chunks the
// tests write, and the exact trace text that the chunk writer and reader print, built here
// independently of the game's formatter.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/world.h"

using Bytes = std::vector<uint8_t>;

inline const std::string WORLD_DIR = "data/worlds/test_world";
inline const std::string CHUNK_DIR = "data/worlds/test_world/chunks";

// A fresh directory under /tmp holding an empty "data/worlds", made the working directory under the
// file-creation mask 022 for the scope. The old directory and mask are put back and the scratch
// directory removed at the end. `ready` is false when any of that could not be set up.
struct ScratchWorld {
    std::string path;
    std::string previous_dir;
    mode_t previous_mask = 0;
    bool ready = false;

    ScratchWorld();
    ~ScratchWorld();
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;
};

// What stands at a path, not following links.
enum class Kind { ABSENT, REGULAR, DIRECTORY, OTHER };

Bytes read_file(const std::string& path);  // empty when it cannot be read
bool write_file(const std::string& path, const Bytes& bytes, mode_t mode);
Kind kind_of(const std::string& path);
mode_t mode_of(const std::string& path);                      // permission bits; 0 when absent
std::vector<std::string> entries_of(const std::string& dir);  // sorted, without "." and ".."
std::string chunk_path(Vec2i position);                       // "<CHUNK_DIR>/<x>_<y>.chunk"
std::string chunk_name(Vec2i position);                       // "<x>_<y>.chunk"

// A chunk whose 1024 tiles all differ: sheet (x - 40, -3y), every colour byte varied, the types
// NOTHING, WALL, FOLIAGE and 7 in turn, and extras that reach both ends of the 32-bit range.
Chunk varied_chunk(Vec2i position);

Chunk zero_chunk(Vec2i position);  // every tile zero: NOTHING

// create_world("test_world") with its output swallowed.
World quiet_world();

// serialize_chunk with its trace lines swallowed; must not be called while stdout is captured.
Bytes quiet_bytes(const Chunk& chunk);

// Equal byte for byte; on a difference it names the position or the first tile that differs.
testing::AssertionResult chunks_equal(const Chunk& expected, const Chunk& actual);

std::string vec2i_text(Vec2i v);                                 // "Vec2i{x = 1, y = -2}"
std::string serialize_trace(Vec2i position);                     // the writer's 1026 lines
std::string save_trace(Vec2i position);                          // ... and "Writing chunk data"
std::string deserialize_trace();                                 // the reader's 1025 lines
std::string mismatch_trace(std::size_t length, Vec2i position);  // the reader's 2 lines
std::string missing_file_line(Vec2i position);                   // load_chunk's one line
