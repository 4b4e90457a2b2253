// Player movement, collision and camera. Steps are paced by the frame time that raylib reports, so
// a test can drive every step by feeding key states and frame times.
#include "game/player.h"

namespace {

struct MoveKey {
    int code;
    float dx;  // tiles
    float dy;
};

// Tested in this order every ready frame; each held key steps from where the previous one left off.
constexpr MoveKey MOVE_KEYS[] = {{KEY_D, 1, 0}, {KEY_A, -1, 0}, {KEY_W, 0, -1}, {KEY_S, 0, 1}};

constexpr int64_t PLAYER_SHEET_COLUMN = 27;
constexpr int64_t PLAYER_SHEET_ROW = 0;

}  // namespace

void player_update(Player& player, World& world) {
    handle_player_input(player, world);
    handle_player_camera(player);
}

void handle_player_input(Player& player, World& world) {
    const float dt = GetFrameTime();
    if (player.move_cooldown > 0) player.move_cooldown -= dt;
    if (player.move_cooldown > 0) return;

    const float step = static_cast<float>(TILE_SIZE);
    for (const MoveKey& key : MOVE_KEYS) {
        if (!IsKeyDown(key.code)) continue;
        const Vector2 grid = get_player_grid_position(player);
        if (will_collide(world, Vector2{grid.x + key.dx, grid.y + key.dy})) continue;
        player.position.x += key.dx * step;
        player.position.y += key.dy * step;
        player.move_cooldown = MOVE_COOLDOWN;

        const Vector2 moved = get_player_grid_position(player);
        load_nearby_chunks(world, moved);
        unload_far_chunks(world, world_pos_to_chunk_pos(moved));
    }
}

void handle_player_camera(Player& player) {
    const float half_tile = static_cast<float>(TILE_SIZE) / 2;
    player.camera.target = Vector2{player.position.x + half_tile, player.position.y + half_tile};
    if (IsWindowResized()) {
        const float width = static_cast<float>(GetScreenWidth());
        const float height = static_cast<float>(GetScreenHeight());
        player.camera.offset = Vector2{width / 2, height / 2};
    }
}

Vector2 get_player_grid_position(const Player& player) {
    const float size = static_cast<float>(TILE_SIZE);
    return Vector2{player.position.x / size, player.position.y / size};
}

bool will_collide(World& world, Vector2 target) {
    const Vec2i cell = vec2_to_vec2i(target);
    const Vec2i chunk_position = world_pos_to_chunk_pos(target);
    const Vec2i local = get_local_chunk_pos(cell);
    return get_chunk_tile(get_chunk(world, chunk_position), local).type == WALL;
}

void draw_player(const Player& player) {
    draw_tile(vec2i_to_vec2(Vec2i{PLAYER_SHEET_COLUMN, PLAYER_SHEET_ROW}), player.position,
              DARKBLUE);
}
