// Tiles: their byte form in chunk files, and the tile sheet they are drawn from.
#include "tiles.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

Texture2D tilemap_image{};

namespace {
constexpr const char* TILEMAP_PATH = "assets/tiles.png";
}

// ---------------------------------------------------------------------------------------------
// Tile byte form
// ---------------------------------------------------------------------------------------------

void append_tile_record(std::vector<uint8_t>& bytes, const Tile& tile) {
    const auto sheet = serialize_vec2i(tile.sheet);
    bytes.insert(bytes.end(), sheet.begin(), sheet.end());
    const Color color = tile.color;
    bytes.insert(bytes.end(), {color.r, color.g, color.b, color.a});
    for (int64_t value : {static_cast<int64_t>(tile.type), int64_t{tile.extra1}, int64_t{tile.extra2}}) {
        const auto form = serialize_int(value);
        bytes.insert(bytes.end(), form.begin(), form.end());
    }
}

std::vector<uint8_t> serialize_tile(const Tile& tile) {
    std::vector<uint8_t> bytes;
    bytes.reserve(TILE_RECORD_SIZE);
    append_tile_record(bytes, tile);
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

// ---------------------------------------------------------------------------------------------
// Tile sheet
// ---------------------------------------------------------------------------------------------

void load_tilemap() { tilemap_image = LoadTexture(TILEMAP_PATH); }

void unload_tilemap() { UnloadTexture(tilemap_image); }

void draw_tile(Vector2 cell, Vector2 position, Color tint) {
    const float size = static_cast<float>(TILE_SIZE);
    const Rectangle source{cell.x * size, cell.y * size, size, size};
    DrawTextureRec(tilemap_image, source, position, tint);
}
