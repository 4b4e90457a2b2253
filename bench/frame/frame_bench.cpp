// What a frame of the game costs in a real window, and how much of it draw_world adds over the bare
// texture draws it is made of. Opens a 1280 x 720 window with uncapped frames, fills a world with
// the 7 x 7 generated chunks that streaming keeps resident at most, and times frames drawn through
// the game's camera two ways, alternating in rounds: with draw_world, and with a plain loop of the
// same DrawTextureRec calls (same texture, sources, positions and tints, precomputed). Prints the
// figures. Usage: bench_frame [FRAMES_PER_ROUND [ROUNDS]]; run from anywhere, it reads the
// repository's sheet.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <raylib.h>

#include "game/tiles.h"
#include "game/world.h"

namespace {

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 720;
constexpr int64_t WORLD_RADIUS = 3;  // chunks on each side of (0, 0): 7 x 7 = 49, streaming's most
constexpr int DEFAULT_FRAMES = 300;
constexpr int DEFAULT_ROUNDS = 3;
constexpr int WARM_UP_FRAMES = 30;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60;
constexpr double RATIO_GOAL = 1.1;
constexpr Vector2 PLAYER_START = {80, 80};  // the game's start tile (5, 5)
constexpr float CAMERA_ZOOM = 2;

struct TileDraw {
    Rectangle source;
    Vector2 position;
    Color tint;
};

enum DrawWay { WITH_DRAW_WORLD, WITH_BARE_LOOP };

// Milliseconds of each timed frame, whole and of its tile drawing alone.
struct Timings {
    std::vector<double> frame;
    std::vector<double> tiles;
};

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

World make_world() {
    World world{"data/worlds/bench", {}};
    for (int64_t x = -WORLD_RADIUS; x <= WORLD_RADIUS; x++) {
        for (int64_t y = -WORLD_RADIUS; y <= WORLD_RADIUS; y++)
            world.chunks.emplace(Vec2i{x, y}, generate_chunk(Vec2i{x, y}));
    }
    return world;
}

// The calls draw_world makes, in its order: every tile that is not NOTHING, at its world pixel.
std::vector<TileDraw> precompute_draws(const World& world) {
    std::vector<TileDraw> draws;
    const float size = static_cast<float>(TILE_SIZE);
    for (const auto& entry : world.chunks) {
        for (int64_t x = 0; x < CHUNK_SIZE; x++) {
            for (int64_t y = 0; y < CHUNK_SIZE; y++) {
                const Tile& tile = entry.second.tiles[x][y];
                if (tile.type == NOTHING) continue;
                const Vector2 cell = vec2i_to_vec2(tile.sheet);
                const float px = static_cast<float>((entry.first.x * CHUNK_SIZE + x) * TILE_SIZE);
                const float py = static_cast<float>((entry.first.y * CHUNK_SIZE + y) * TILE_SIZE);
                draws.push_back(TileDraw{Rectangle{cell.x * size, cell.y * size, size, size},
                                         Vector2{px, py}, tile.color});
            }
        }
    }
    return draws;
}

// One frame as the game draws it, minus the player and the text; returns the tile drawing's share.
double draw_frame(DrawWay way, const World& world, const std::vector<TileDraw>& draws,
                  const Camera2D& camera) {
    BeginDrawing();
    ClearBackground(BLACK);
    BeginMode2D(camera);
    const Clock::time_point start = Clock::now();
    if (way == WITH_DRAW_WORLD) {
        draw_world(world);
    } else {
        for (const TileDraw& draw : draws)
            DrawTextureRec(tilemap_image, draw.source, draw.position, draw.tint);
    }
    const Clock::time_point end = Clock::now();
    EndMode2D();
    EndDrawing();
    return ms_between(start, end);
}

void time_frames(DrawWay way, int frames, const World& world, const std::vector<TileDraw>& draws,
                 const Camera2D& camera, Timings& timings) {
    for (int i = 0; i < frames; i++) {
        const Clock::time_point start = Clock::now();
        const double tiles = draw_frame(way, world, draws, camera);
        timings.frame.push_back(ms_between(start, Clock::now()));
        timings.tiles.push_back(tiles);
    }
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void print_timings(const char* name, const Timings& timings) {
    std::printf("%-26s %7.3f ms a frame (median %7.3f), tile drawing %7.3f ms (median %7.3f)\n",
                name, mean(timings.frame), median(timings.frame), mean(timings.tiles),
                median(timings.tiles));
}

int positive_argument(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    const int value = std::atoi(argv[index]);
    return value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = positive_argument(argc, argv, 1, DEFAULT_FRAMES);
    const int rounds = positive_argument(argc, argv, 2, DEFAULT_ROUNDS);
    if (chdir(REPOSITORY_ROOT) != 0) {
        std::fprintf(stderr, "bench_frame: cannot enter %s\n", REPOSITORY_ROOT);
        return 1;
    }

    SetTraceLogLevel(LOG_WARNING);
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "bench_frame");
    if (!IsWindowReady()) {
        std::fprintf(stderr, "bench_frame: no window (is DISPLAY set?)\n");
        return 1;
    }
    load_tilemap();
    if (tilemap_image.id == 0) {
        std::fprintf(stderr, "bench_frame: assets/tiles.png did not load\n");
        return 1;
    }

    const World world = make_world();
    const std::vector<TileDraw> draws = precompute_draws(world);
    const float half_tile = static_cast<float>(TILE_SIZE) / 2;
    const Camera2D camera{Vector2{static_cast<float>(GetScreenWidth()) / 2,
                                  static_cast<float>(GetScreenHeight()) / 2},
                          Vector2{PLAYER_START.x + half_tile, PLAYER_START.y + half_tile}, 0,
                          CAMERA_ZOOM};

    Timings warm_up;
    time_frames(WITH_DRAW_WORLD, WARM_UP_FRAMES, world, draws, camera, warm_up);
    time_frames(WITH_BARE_LOOP, WARM_UP_FRAMES, world, draws, camera, warm_up);
    Timings with_world;
    Timings with_loop;
    for (int round = 0; round < rounds; round++) {
        time_frames(WITH_DRAW_WORLD, frames, world, draws, camera, with_world);
        time_frames(WITH_BARE_LOOP, frames, world, draws, camera, with_loop);
    }

    std::printf(
        "frame: %d x %d window, %zu chunks, %zu DrawTextureRec calls a frame, %d rounds of %d "
        "frames each way\n",
        GetScreenWidth(), GetScreenHeight(), world.chunks.size(), draws.size(), rounds, frames);
    print_timings("draw_world", with_world);
    print_timings("bare DrawTextureRec loop", with_loop);
    const double ratio = mean(with_world.frame) / mean(with_loop.frame);
    const double median_ratio = median(with_world.frame) / median(with_loop.frame);
    std::printf(
        "ratio draw_world / bare loop: %.3f a frame (medians %.3f), goal at most %.1f: %s\n", ratio,
        median_ratio, RATIO_GOAL, ratio <= RATIO_GOAL ? "met" : "NOT met");
    std::printf("draw_world frame %.3f ms against the %.1f ms of a 60 Hz frame: %s\n",
                mean(with_world.frame), FRAME_BUDGET_MS,
                mean(with_world.frame) <= FRAME_BUDGET_MS ? "within" : "OVER");

    unload_tilemap();
    CloseWindow();
    return 0;
}
