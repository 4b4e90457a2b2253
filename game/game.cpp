// The game's spine: start-up in its fixed order, the frame loop, and the per-frame update and draw.
#include <array>
#include <cstdio>

#include <raylib.h>

#include "common/format.h"
#include "common/process.h"
#include "game/player.h"
#include "game/tiles.h"
#include "game/world.h"

namespace {

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 720;
constexpr const char* WINDOW_TITLE = "Tarvel game";
constexpr int FRAME_TARGET = 60;  // frames a second
constexpr const char* WORLD_NAME = "test_world";
constexpr Vector2 PLAYER_START = {80, 80};  // world pixels: tile (5, 5)
constexpr float CAMERA_ZOOM = 2;
constexpr const char* HUD_FORMAT = "POS: %v : %v | MODE: %v";

}  // namespace

Player player;
World world;

void update() { player_update(player, world); }

void draw() {
    draw_world(world);
    draw_player(player);
}

void game_loop() {
    while (!WindowShouldClose()) {
        update();
        BeginDrawing();
        ClearBackground(BLACK);
        BeginMode2D(player.camera);
        draw();
        EndMode2D();
        DrawFPS(5, 5);

        const Vector2 grid = get_player_grid_position(player);
        // The one read during drawing that may load a chunk; it is first drawn by the next frame.
        const TileType type = get_world_tile(world, vec2_to_vec2i(grid)).type;
        const char* hud =
            format_draw_text(HUD_FORMAT, std::array<float, 2>{grid.x, grid.y}, type, player.mode);
        DrawText(hud, 5, 25, 20, RED);
        EndDrawing();
    }
}

int main() {
    prepare_standard_streams();
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_TITLE);
    // Without a display there is no game to play; stop before the world is touched (raylib has
    // already logged why).
    if (!IsWindowReady()) {
        std::fputs("The game window could not be opened\n", stderr);
        return 1;
    }
    SetTargetFPS(FRAME_TARGET);
    const float width = static_cast<float>(GetScreenWidth());
    const float height = static_cast<float>(GetScreenHeight());
    // The camera's target is set by the first update, before anything is drawn.
    player = Player{PLAYER_START, 0, INTERACT,
                    Camera2D{Vector2{width / 2, height / 2}, Vector2{0, 0}, 0, CAMERA_ZOOM}};
    load_tilemap();
    world = create_world(WORLD_NAME);
    load_nearby_chunks(world, get_player_grid_position(player));
    save_world(world);
    game_loop();
    unload_tilemap();
    // Nothing is saved here: chunks are written at start-up and when they are unloaded.
    return 0;
}
