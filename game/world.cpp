// The chunk map: chunks by position, loaded on first use, streamed around the player, drawn each frame.
//
// The map holds chunks by value. Any insertion may move every stored chunk, so a reference from
// get_chunk or get_world_tile is used at once and never held across another map operation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "file_io.h"
#include "world.h"

// ---------------------------------------------------------------------------------------------
// Stopping the program
// ---------------------------------------------------------------------------------------------

namespace {

// The place in the source, then the message, on standard error; the program ends with status 1.
[[noreturn]] void stop(std::string_view message, const char* file, unsigned line, unsigned column) {
    std::fprintf(stderr, "%s(%u:%u) panic: %.*s\n", file, line, column, static_cast<int>(message.size()),
                 message.data());
    std::exit(1);
}

// panic: stops the program, naming the place it was called from. clang 14 has no std::source_location
// with this standard library, but it has the builtins that GCC lacks.
#if defined(__cpp_lib_source_location)
[[noreturn]] void panic(std::string_view message, std::source_location where = std::source_location::current()) {
    stop(message, where.file_name(), where.line(), where.column());
}
#else
[[noreturn]] void panic(std::string_view message, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                        unsigned column = __builtin_COLUMN()) {
    stop(message, file, line, column);
}
#endif

// Distance between two components, without overflow for any 64-bit values.
uint64_t axis_distance(int64_t a, int64_t b) {
    return a > b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
                 : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

int64_t local_component(int64_t t) { return (t % CHUNK_SIZE + CHUNK_SIZE) % CHUNK_SIZE; }

const Tile GENERATED_TILE{Vec2i{0, 2}, GREEN, FOLIAGE, 0, 0};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Positions and chunks
// ---------------------------------------------------------------------------------------------

Vec2i world_pos_to_chunk_pos(Vector2 grid) {
    const float size = static_cast<float>(CHUNK_SIZE);
    return vec2_to_vec2i(Vector2{std::floor(grid.x / size), std::floor(grid.y / size)});
}

Vec2i get_local_chunk_pos(Vec2i tile) { return Vec2i{local_component(tile.x), local_component(tile.y)}; }

Chunk generate_chunk(Vec2i position) {
    Chunk chunk{};
    chunk.position = position;
    for (auto& column : chunk.tiles) {
        for (Tile& tile : column) tile = GENERATED_TILE;
    }
    return chunk;
}

Tile& get_chunk_tile(Chunk& chunk, Vec2i local) {
    for (int64_t index : {local.x, local.y}) {
        if (index < 0 || index >= CHUNK_SIZE) {
            std::fprintf(stderr, "Index %lld is out of range 0..<%lld\n", static_cast<long long>(index),
                         static_cast<long long>(CHUNK_SIZE));
            std::abort();
        }
    }
    return chunk.tiles[local.x][local.y];
}

// ---------------------------------------------------------------------------------------------
// Chunk map and streaming
// ---------------------------------------------------------------------------------------------

Chunk& get_chunk(World& world, Vec2i position) {
    auto found = world.chunks.find(position);
    if (found == world.chunks.end()) found = world.chunks.emplace(position, load_chunk(position, world)).first;
    return found->second;
}

void load_nearby_chunks(World& world, Vector2 grid) {
    const Vec2i centre = world_pos_to_chunk_pos(grid);
    for (int64_t dx = -LOAD_RADIUS; dx <= LOAD_RADIUS; dx++) {
        for (int64_t dy = -LOAD_RADIUS; dy <= LOAD_RADIUS; dy++) get_chunk(world, Vec2i{centre.x + dx, centre.y + dy});
    }
}

void unload_far_chunks(World& world, Vec2i centre) {
    std::vector<Vec2i> far;
    for (const auto& entry : world.chunks) {
        const Vec2i key = entry.first;
        const auto limit = static_cast<uint64_t>(UNLOAD_DISTANCE);
        if (axis_distance(key.x, centre.x) > limit || axis_distance(key.y, centre.y) > limit) far.push_back(key);
    }
    for (const Vec2i key : far) unload_chunk(key, world);
}

void unload_chunk(Vec2i position, World& world) {
    const auto found = world.chunks.find(position);
    if (found == world.chunks.end()) return;
    save_chunk(found->second, world);
    world.chunks.erase(found);
}

void save_world(World& world) {
    if (!is_directory(world.data_path)) panic("World has invalid data_path");
    printfln("Saving world %v", world.data_path);
    for (const auto& entry : world.chunks) save_chunk(entry.second, world);
}

Tile& get_world_tile(World& world, Vec2i tile) {
    const Vec2i chunk_position = world_pos_to_chunk_pos(vec2i_to_vec2(tile));
    return get_chunk_tile(get_chunk(world, chunk_position), get_local_chunk_pos(tile));
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void draw_world(const World& world) {
    for (const auto& entry : world.chunks) {
        const Vec2i key = entry.first;
        for (int64_t x = 0; x < CHUNK_SIZE; x++) {
            for (int64_t y = 0; y < CHUNK_SIZE; y++) {
                const Tile& tile = entry.second.tiles[x][y];
                if (tile.type == NOTHING) continue;
                const int64_t px = (key.x * CHUNK_SIZE + x) * TILE_SIZE;
                const int64_t py = (key.y * CHUNK_SIZE + y) * TILE_SIZE;
                draw_tile(vec2i_to_vec2(tile.sheet), Vector2{static_cast<float>(px), static_cast<float>(py)},
                          tile.color);
            }
        }
    }
}
