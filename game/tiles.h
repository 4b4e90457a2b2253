// Tile kinds, the tile record and its 24-byte file form, and the tile sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <raylib.h>

#include "common/format.h"
#include "game/math.h"

// A tile's kind. A chunk file may hold a value that names no member; it is carried unchanged.
enum TileType : int64_t {
    NOTHING = 0,  // empty: never drawn, does not block
    WALL = 1,     // blocks the player
    FOLIAGE = 2,  // what generated chunks are filled with
};

inline constexpr EnumMember TILE_TYPE_MEMBERS[] = {
    {"NOTHING", NOTHING}, {"WALL", WALL}, {"FOLIAGE", FOLIAGE}};
inline std::span<const EnumMember> enum_members(TileType) { return TILE_TYPE_MEMBERS; }

// One cell of the world. Packed: its fields follow one another without gaps. Fields are read by
// value; a reference to one would be misaligned.
struct __attribute__((packed)) Tile {
    Vec2i sheet;  // the tile-sheet cell: column x, row y
    Color color;  // tint
    TileType type;
    int64_t extra1;
    int64_t extra2;
};
static_assert(sizeof(Tile) == 44);

inline constexpr std::size_t TILE_RECORD_SIZE = 24;  // bytes of one tile in a chunk file

// serialize_tile: the 24-byte record: sheet x, y; colour r, g, b, a; type, extra1, extra2.
std::vector<uint8_t> serialize_tile(const Tile& tile);

// deserialize_tile: the tile held by a 24-byte record; the type is stored unchanged.
Tile deserialize_tile(std::span<const uint8_t> data);

// The tile sheet every tile and the player are drawn from; all zero until loaded.
extern Texture2D tilemap_image;

// load_tilemap: loads "assets/tiles.png" into the sheet; needs the window's graphics context. A
// sheet that cannot be loaded leaves an empty texture, which draws nothing.
void load_tilemap();

// unload_tilemap: releases the sheet.
void unload_tilemap();

// draw_tile: the 16 x 16 sheet cell (column, row) with its top-left corner at a world pixel.
void draw_tile(Vector2 cell, Vector2 position, Color tint);
