// What the logic tests share: a world in a fresh scratch directory, captured standard output split
// into lines, and the chunk loads and saves read back from the game's trace lines.
//
// The game's paths are relative to the working directory, so each test runs inside its own mkdtemp
// directory holding "data/worlds", and goes back to where it started afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/player.h"
#include "game/world.h"
#include "tests/support/raylib_stub.h"

inline constexpr std::string_view CHUNK_DIR = "data/worlds/test_world/chunks";
inline constexpr std::string_view LOAD_SUFFIX = " file does not exist, creating new chunk";
inline constexpr std::string_view LOAD_PREFIX = "Chunk ";
inline constexpr std::string_view SAVE_PREFIX = "Before serialization, Chunk position: ";
inline constexpr std::string_view WRITE_PREFIX = "Writing chunk data: ";
inline constexpr std::uintmax_t CHUNK_FILE_BYTES = 24584;

// How a chunk position prints in the game's lines, built here without the game's formatter.
inline std::string vec_text(int64_t x, int64_t y) {
    return "Vec2i{x = " + std::to_string(x) + ", y = " + std::to_string(y) + "}";
}

inline std::string load_line(int64_t x, int64_t y) {
    return std::string(LOAD_PREFIX) + vec_text(x, y) + std::string(LOAD_SUFFIX);
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void start_capture() { testing::internal::CaptureStdout(); }

inline std::string end_capture() { return testing::internal::GetCapturedStdout(); }

// The chunk traffic in a captured output, in order: "load <pos>" for every chunk generated because
// it had no file, "save <pos>" for every chunk serialized for writing.
inline std::vector<std::string> stream_events(const std::string& output) {
    std::vector<std::string> events;
    for (const std::string& line : split_lines(output)) {
        if (line.starts_with(LOAD_PREFIX) && line.ends_with(LOAD_SUFFIX)) {
            const std::size_t length = line.size() - LOAD_PREFIX.size() - LOAD_SUFFIX.size();
            events.push_back("load " + line.substr(LOAD_PREFIX.size(), length));
        } else if (line.starts_with(SAVE_PREFIX)) {
            events.push_back("save " + line.substr(SAVE_PREFIX.size()));
        }
    }
    return events;
}

inline std::size_t count_prefixed(const std::string& output, std::string_view prefix) {
    std::size_t count = 0;
    for (const std::string& line : split_lines(output)) {
        if (line.starts_with(prefix)) count++;
    }
    return count;
}

inline std::string chunk_file(int64_t x, int64_t y) {
    return std::string(CHUNK_DIR) + "/" + std::to_string(x) + "_" + std::to_string(y) + ".chunk";
}

// Names of everything in the chunk directory, sorted.
inline std::set<std::string> chunk_dir_entries() {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CHUNK_DIR), error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline std::set<std::string> resident_keys(const World& world) {
    std::set<std::string> keys;
    for (const auto& entry : world.chunks) keys.insert(vec_text(entry.first.x, entry.first.y));
    return keys;
}

// A tile's chunk by integer arithmetic, independent of the game's conversions (small tiles only).
inline int64_t floor_div_chunk(int64_t t) {
    return t >= 0 ? t / CHUNK_SIZE : -((-t + CHUNK_SIZE - 1) / CHUNK_SIZE);
}

inline Vec2i chunk_of_tile(Vec2i tile) {
    return Vec2i{floor_div_chunk(tile.x), floor_div_chunk(tile.y)};
}

// Sets the type of a tile whose chunk must already be resident.
inline void set_tile_type(World& world, Vec2i tile, TileType type) {
    const Vec2i chunk = chunk_of_tile(tile);
    auto found = world.chunks.find(chunk);
    ASSERT_NE(found, world.chunks.end())
        << "chunk " << vec_text(chunk.x, chunk.y) << " is not resident";
    found->second.tiles[tile.x - CHUNK_SIZE * chunk.x][tile.y - CHUNK_SIZE * chunk.y].type = type;
}

// A world "test_world" created in a fresh scratch directory; the raylib stub starts fresh.
struct ScratchWorld : testing::Test {
    std::filesystem::path previous_dir;
    std::filesystem::path scratch_dir;
    World world;

    void SetUp() override {
        previous_dir = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "game-logic-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_dir = pattern;
        std::filesystem::current_path(scratch_dir);
        std::filesystem::create_directories("data/worlds");
        start_capture();
        world = create_world("test_world");
        end_capture();
        reset_raylib_stub();
    }

    void TearDown() override {
        std::filesystem::current_path(previous_dir);
        std::error_code error;
        std::filesystem::remove_all(scratch_dir, error);
    }
};
