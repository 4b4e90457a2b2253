// What a frame costs in a real window, and how much draw_world adds over the bare texture draws it
// is made of. The world holds 6 x 6 chunks, the most that a walk keeps resident (7 x 7 is only the
// bound that the unload distance sets). Uncapped frames are drawn in turns with draw_world and with
// a plain loop of the same DrawTextureRec calls. Run it from the repository root.
#include <cstdio>
#include <vector>

#include <raylib.h>

#include "bench/timing.h"
#include "game/tiles.h"
#include "game/world.h"

namespace {

constexpr int ROUNDS = 501;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60;
constexpr Camera2D START_CAMERA{Vector2{640, 360}, Vector2{88, 88}, 0, 2};

enum DrawWay { WITH_DRAW_WORLD, WITH_BARE_LOOP };

World make_world() {
    World world;
    for (int64_t x = -UNLOAD_DISTANCE; x <= LOAD_RADIUS; x++) {
        for (int64_t y = -UNLOAD_DISTANCE; y <= LOAD_RADIUS; y++) {
            world.chunks.emplace(Vec2i{x, y}, generate_chunk(Vec2i{x, y}));
        }
    }
    return world;
}

// The world pixel of every tile, in draw_world's order.
std::vector<Vector2> tile_positions(const World& world) {
    std::vector<Vector2> positions;
    for (const auto& [key, chunk] : world.chunks) {
        for (int64_t i = 0; i < CHUNK_SIZE * CHUNK_SIZE; i++) {
            const Vec2i tile{key.x * CHUNK_SIZE + i / CHUNK_SIZE,
                             key.y * CHUNK_SIZE + i % CHUNK_SIZE};
            positions.push_back(vec2i_to_vec2(Vec2i{tile.x * TILE_SIZE, tile.y * TILE_SIZE}));
        }
    }
    return positions;
}

// One frame as the game draws it, less the player and the text.
double time_frame(DrawWay way, const World& world, const std::vector<Vector2>& positions) {
    constexpr Rectangle FOLIAGE_CELL{0, 32, 16, 16};
    const Clock::time_point start = Clock::now();
    BeginDrawing();
    ClearBackground(BLACK);
    BeginMode2D(START_CAMERA);
    if (way == WITH_DRAW_WORLD) {
        draw_world(world);
    } else {
        for (const Vector2 at : positions) DrawTextureRec(tilemap_image, FOLIAGE_CELL, at, GREEN);
    }
    EndMode2D();
    EndDrawing();
    return ms_since(start);
}

}  // namespace

int main() {
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(1280, 720, "bench_frame");
    if (IsWindowReady()) load_tilemap();
    if (tilemap_image.id == 0) {
        std::fputs("bench_frame needs a display and assets/tiles.png\n", stderr);
        return 1;
    }

    const World world = make_world();
    const std::vector<Vector2> positions = tile_positions(world);
    std::vector<double> game_ms;
    std::vector<double> floor_ms;
    for (int round = 0; round < ROUNDS; round++) {
        game_ms.push_back(time_frame(WITH_DRAW_WORLD, world, positions));
        floor_ms.push_back(time_frame(WITH_BARE_LOOP, world, positions));
    }

    std::printf("frame: %zu chunks, medians of %d rounds; a 60 Hz frame has %.1f ms\n",
                world.chunks.size(), ROUNDS, FRAME_BUDGET_MS);
    print_ratio("draw_world", game_ms, floor_ms);
    CloseWindow();
}
