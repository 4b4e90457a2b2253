// Prepares a world for the window tests: writes the chunk file of chunk (0, 0) in the working
// directory's "data/worlds/test_world", a generated chunk with one WALL tile at the tile given on
// the command line (default (8, 5), three tiles right of the player's start).
// Usage: window_wall_chunk [X Y]
#include <cstdlib>

#include <raylib.h>

#include "game/world.h"

namespace {
constexpr const char* WORLD_NAME = "test_world";
constexpr Vec2i DEFAULT_WALL{8, 5};
constexpr Vec2i WALL_SHEET_CELL{1, 2};
}  // namespace

int main(int argc, char** argv) {
    Vec2i wall = DEFAULT_WALL;
    if (argc == 3) wall = Vec2i{std::atoll(argv[1]), std::atoll(argv[2])};
    if (wall.x < 0 || wall.x >= CHUNK_SIZE || wall.y < 0 || wall.y >= CHUNK_SIZE) return 2;

    const World world = create_world(WORLD_NAME);
    Chunk chunk = generate_chunk(Vec2i{0, 0});
    get_chunk_tile(chunk, wall) = Tile{WALL_SHEET_CELL, WHITE, WALL, 0, 0};
    save_chunk(chunk, world);
    return 0;
}
