// Tiles: their byte form in chunk files, and the tile sheet they are drawn from.
#include "game/tiles.h"

#include <algorithm>
#include <array>

// Filled by load_tilemap, read by draw_tile and released by unload_tilemap, so the three must run
// in that order while the window is open.
Texture2D tilemap_image{};

namespace {
constexpr const char* TILEMAP_PATH = "assets/tiles.png";
}

std::vector<uint8_t> serialize_tile(const Tile& tile) {
    std::vector<uint8_t> bytes(TILE_RECORD_SIZE);
    const Color color = tile.color;
    std::ranges::copy(serialize_vec2i(tile.sheet), &bytes[0]);
    std::ranges::copy(std::array{color.r, color.g, color.b, color.a}, &bytes[8]);
    // The type and both extras are 64-bit in memory but have four bytes each in the record, at
    // offsets 12, 16 and 20.
    std::ranges::copy(serialize_int(tile.type), &bytes[12]);
    std::ranges::copy(serialize_int(tile.extra1), &bytes[16]);
    std::ranges::copy(serialize_int(tile.extra2), &bytes[20]);
    return bytes;
}

Tile deserialize_tile(std::span<const uint8_t> data) {
    Tile tile{};
    tile.sheet = deserialize_vec2i(data.subspan(0, 8));
    tile.color = Color{data[8], data[9], data[10], data[11]};
    tile.type = static_cast<TileType>(deserialize_int(data.subspan(12, 4)));
    tile.extra1 = deserialize_int(data.subspan(16, 4));
    tile.extra2 = deserialize_int(data.subspan(20, 4));
    return tile;
}

void load_tilemap() { tilemap_image = LoadTexture(TILEMAP_PATH); }

void unload_tilemap() { UnloadTexture(tilemap_image); }

void draw_tile(Vector2 cell, Vector2 position, Color tint) {
    const float size = static_cast<float>(TILE_SIZE);
    // Cells become pixels by the tile size: the generated foliage at cell (0, 2) is cut from x 0,
    // y 32, 16 pixels wide and high.
    const Rectangle source{cell.x * size, cell.y * size, size, size};
    DrawTextureRec(tilemap_image, source, position, tint);
}
