// The player: one tile-sized sprite that steps a tile at a time, is stopped by walls, streams the
// chunks around itself and carries the camera that keeps it in the middle of the window.
#pragma once

#include <cstdint>
#include <span>

#include <raylib.h>

#include "common/format.h"
#include "game/world.h"

inline constexpr float MOVE_COOLDOWN = 0.15f;  // seconds between steps

enum InteractMode : int64_t {
    INTERACT = 0,
    ATTACK = 1,
};

inline constexpr EnumMember INTERACT_MODE_MEMBERS[] = {{"INTERACT", INTERACT}, {"ATTACK", ATTACK}};
inline std::span<const EnumMember> enum_members(InteractMode) { return INTERACT_MODE_MEMBERS; }

struct Player {
    Vector2 position;  // world pixels of the sprite's top-left corner, whole multiples of TILE_SIZE
    float move_cooldown;  // seconds until the next step may come; at or below 0 the player may step
    InteractMode mode;
    Camera2D camera;
};

// player_update: one frame: input and movement, then the camera.
void player_update(Player& player, World& world);

// handle_player_input: the cooldown, the keys D, A, W, S in that order, collisions, steps, and the
// chunk streaming after each step.
void handle_player_input(Player& player, World& world);

// handle_player_camera: the camera follows the sprite's middle; a resized window re-centres it.
void handle_player_camera(Player& player);

// get_player_grid_position: the position in tiles, as floats.
Vector2 get_player_grid_position(const Player& player);

// will_collide: whether the tile at a grid position is a WALL; may make its chunk resident.
bool will_collide(World& world, Vector2 target);

// draw_player: the sprite at its world pixel position; inside the camera, after the world.
void draw_player(const Player& player);
