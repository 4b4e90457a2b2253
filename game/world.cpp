// The world, from the bottom up: one chunk, its file form, its file, the chunk map, the drawing.
// Each layer calls only those before it.
#include "game/world.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/file_io.h"
#include "common/format.h"
#include "common/process.h"

// One chunk.

static constexpr Tile GENERATED_TILE{Vec2i{0, 2}, GREEN, FOLIAGE, 0, 0};

static int64_t local_component(int64_t t) { return (t % CHUNK_SIZE + CHUNK_SIZE) % CHUNK_SIZE; }

static void check_index(std::string_view axis, int64_t index) {
    if (index < 0 || index >= CHUNK_SIZE) {
        panic(tprintf("%v index %v is out of range (0 to %v)", axis, index, CHUNK_SIZE - 1));
    }
}

Vec2i world_pos_to_chunk_pos(Vector2 grid) {
    const float size = static_cast<float>(CHUNK_SIZE);
    return vec2_to_vec2i(Vector2{std::floor(grid.x / size), std::floor(grid.y / size)});
}

Vec2i get_local_chunk_pos(Vec2i tile) {
    return Vec2i{local_component(tile.x), local_component(tile.y)};
}

Chunk generate_chunk(Vec2i position) {
    Chunk chunk{};
    chunk.position = position;
    for (auto& column : chunk.tiles) {
        for (Tile& tile : column) tile = GENERATED_TILE;
    }
    return chunk;
}

Tile& get_chunk_tile(Chunk& chunk, Vec2i local) {
    check_index("Column", local.x);
    check_index("Row", local.y);
    return chunk.tiles[local.x][local.y];
}

// The file form: an 8-byte header with the chunk's position, then 1024 tile records of 24 bytes.
//
// The file stores the tiles row by row, x running fastest: record k holds tiles[x][y] with
// x = k mod 32 and y = k div 32. The grid in memory is x-first (tiles[x] is a column), so the file
// order is not the memory order; both loops below run y outside and x inside for that reason. The
// file has no magic number, version or checksum; its length is its only test.

static std::size_t record_offset(std::size_t x, std::size_t y) {
    return CHUNK_HEADER_SIZE + TILE_RECORD_SIZE * (y * CHUNK_SIZE + x);
}

std::vector<uint8_t> serialize_chunk(const Chunk& chunk) {
    std::vector<uint8_t> bytes(CHUNK_FILE_SIZE);
    std::ranges::copy(serialize_vec2i(chunk.position), &bytes[0]);
    for (std::size_t y = 0; y < CHUNK_SIZE; y++) {
        for (std::size_t x = 0; x < CHUNK_SIZE; x++) {
            const std::vector<uint8_t> record = serialize_tile(chunk.tiles[x][y]);
            printfln("Serialized tile size: %v", record.size());
            std::memcpy(&bytes[record_offset(x, y)], record.data(), TILE_RECORD_SIZE);
        }
    }
    printfln("Serialized chunk size: %v", bytes.size());
    printfln("Before serialization, Chunk position: %v", Vec2i{chunk.position});
    return bytes;
}

Chunk deserialize_chunk(std::span<const uint8_t> data) {
    const Vec2i position = data.size() >= CHUNK_HEADER_SIZE ? deserialize_vec2i(data) : Vec2i{0, 0};
    Chunk chunk{};
    chunk.position = position;
    if (data.size() != CHUNK_FILE_SIZE) {
        printfln("Error: Data size mismatch. Expected size: %v, Actual size: %v", CHUNK_FILE_SIZE,
                 data.size());
        printfln("Chunk position: %v", position);
        return chunk;
    }
    for (std::size_t y = 0; y < CHUNK_SIZE; y++) {
        for (std::size_t x = 0; x < CHUNK_SIZE; x++) {
            const std::size_t start = record_offset(x, y);
            printfln("Start:%v, End:%v", start, start + TILE_RECORD_SIZE);
            chunk.tiles[x][y] = deserialize_tile(data.subspan(start, TILE_RECORD_SIZE));
        }
    }
    printfln("Expected chunk size: %v | Serialized chunk data size: %v", sizeof(Chunk),
             data.size());
    return chunk;
}

// The files: "data/worlds/<name>/chunks/<x>_<y>.chunk", one for each chunk.
//
// A damaged file may be all that is left of its chunk, so it is never written over. A load moves it
// aside; where that fails, every save finds it still there and fails in turn.

static std::string chunk_dir_path(const World& world) {
    return tprintf("%v/%v", world.data_path, "chunks");
}

static std::string chunk_file_path(const std::string& chunk_dir, Vec2i position) {
    return tprintf("%v/%v_%v.chunk", chunk_dir, position.x, position.y);
}

// An empty file holds nothing worth keeping.
static bool is_damaged_size(std::size_t size) { return size != 0 && size != CHUNK_FILE_SIZE; }

// Why the file at a chunk's path must not be replaced, or no error when it may be.
static FileError check_replaceable(const std::string& chunk_dir, const std::string& path) {
    const std::optional<std::size_t> size = regular_file_size(path);
    if (!size) return FileError{0};
    if (!is_damaged_size(*size)) return read_entire_file(path).error;
    // A directory that we may not write is what kept the file here, and says more than EEXIST.
    const FileError locked = check_writable(chunk_dir);
    return file_failed(locked) ? locked : FileError{EEXIST};
}

World create_world(std::string_view name) {
    World world{tprintf("%v/%v", "data/worlds", name), {}};
    world.chunks.reserve(8);
    if (!is_directory(world.data_path)) printfln("Data dir: %v does not exist", world.data_path);
    make_directory_if_missing(world.data_path);
    make_directory_if_missing(chunk_dir_path(world));
    return world;
}

void save_chunk(const Chunk& chunk, const World& world) {
    const std::string chunk_dir = chunk_dir_path(world);
    make_directory_if_missing(chunk_dir);
    const std::string path = chunk_file_path(chunk_dir, chunk.position);
    const std::vector<uint8_t> bytes = serialize_chunk(chunk);
    printfln("Writing chunk data: %v bytes", bytes.size());
    FileError error = check_replaceable(chunk_dir, path);
    if (!file_failed(error)) error = replace_file(path, bytes);
    if (file_failed(error)) printfln("Failed to save chunk: %v", error);
}

Chunk load_chunk(Vec2i position, const World& world) {
    const std::string path = chunk_file_path(chunk_dir_path(world), position);
    const FileData data = read_entire_file(path);
    if (file_failed(data.error)) {
        printfln("Chunk %v file does not exist, creating new chunk", position);
        move_file_aside(path);
        return generate_chunk(position);
    }
    Chunk chunk = deserialize_chunk(data.bytes);
    if (is_damaged_size(data.bytes.size())) move_file_aside(path);
    // The file's name, not its header, says where the chunk lies: a later save must not land on
    // another chunk's file.
    chunk.position = position;
    return chunk;
}

// The chunk map.

// Taken as unsigned, so that no two 64-bit values overflow.
static uint64_t axis_distance(int64_t a, int64_t b) {
    return static_cast<uint64_t>(std::max(a, b)) - static_cast<uint64_t>(std::min(a, b));
}

Chunk& get_chunk(World& world, Vec2i position) {
    const auto found = world.chunks.find(position);
    if (found != world.chunks.end()) return found->second;
    return world.chunks.emplace(position, load_chunk(position, world)).first->second;
}

Tile& get_world_tile(World& world, Vec2i tile) {
    const Vec2i chunk_position = world_pos_to_chunk_pos(vec2i_to_vec2(tile));
    return get_chunk_tile(get_chunk(world, chunk_position), get_local_chunk_pos(tile));
}

void load_nearby_chunks(World& world, Vector2 grid) {
    const Vec2i centre = world_pos_to_chunk_pos(grid);
    for (int64_t dx = -LOAD_RADIUS; dx <= LOAD_RADIUS; dx++) {
        for (int64_t dy = -LOAD_RADIUS; dy <= LOAD_RADIUS; dy++) {
            get_chunk(world, Vec2i{centre.x + dx, centre.y + dy});
        }
    }
}

void unload_chunk(Vec2i position, World& world) {
    const auto found = world.chunks.find(position);
    if (found == world.chunks.end()) return;
    save_chunk(found->second, world);
    world.chunks.erase(found);
}

void unload_far_chunks(World& world, Vec2i centre) {
    std::vector<Vec2i> far;
    for (const auto& [key, chunk] : world.chunks) {
        const uint64_t distance =
            std::max(axis_distance(key.x, centre.x), axis_distance(key.y, centre.y));
        if (distance > UNLOAD_DISTANCE) far.push_back(key);
    }
    for (const Vec2i key : far) unload_chunk(key, world);
}

void save_world(World& world) {
    if (!is_directory(world.data_path)) panic("World has invalid data_path");
    printfln("Saving world %v", world.data_path);
    for (const auto& [key, chunk] : world.chunks) save_chunk(chunk, world);
}

// The drawing.

void draw_world(const World& world) {
    for (const auto& [key, chunk] : world.chunks) {
        for (int64_t x = 0; x < CHUNK_SIZE; x++) {
            for (int64_t y = 0; y < CHUNK_SIZE; y++) {
                const Tile& tile = chunk.tiles[x][y];
                if (tile.type == NOTHING) continue;
                const int64_t px = (key.x * CHUNK_SIZE + x) * TILE_SIZE;
                const int64_t py = (key.y * CHUNK_SIZE + y) * TILE_SIZE;
                draw_tile(vec2i_to_vec2(tile.sheet),
                          Vector2{static_cast<float>(px), static_cast<float>(py)}, tile.color);
            }
        }
    }
}
