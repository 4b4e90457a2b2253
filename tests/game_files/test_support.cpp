// Scratch worlds, file helpers, test chunks and expected trace text for the chunk file tests.
#include "tests/game_files/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

// Gives the chunk file tests their disk and their reference data: a temporary working directory,
// whole-file reads and writes, deterministic chunks and expected trace text. CHUNK_DIR is
// relative, so chunk_path leads into the scratch tree only while the constructor's chdir is in
// force. The constructor stops at the first step that fails and leaves ready false; previous_dir
// and path then record how far it got, and the destructor undoes just that much. The trace
// builders stack: save_trace extends serialize_trace, which formats its position with vec2i_text.
ScratchWorld::ScratchWorld() {
    previous_mask = umask(022);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return;
    previous_dir = cwd;
    char name[] = "/tmp/game_files_test.XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    path = name;
    ready = chdir(path.c_str()) == 0 && mkdir("data", 0755) == 0 && mkdir("data/worlds", 0755) == 0;
}

ScratchWorld::~ScratchWorld() {
    // The process leaves the scratch directory before it is removed, or its working directory
    // would no longer exist. An empty previous_dir means that getcwd failed, and then no chdir
    // took place.
    if (!previous_dir.empty()) (void)chdir(previous_dir.c_str());
    // Restored even after a failed setup, because the constructor changes the mask before its
    // first early return.
    umask(previous_mask);
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

Bytes read_file(const std::string& path) {
    Bytes bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    uint8_t buffer[4096];
    ssize_t got;
    // One turn takes at most 4096 bytes, so a chunk file of 24584 bytes needs at least seven
    // reads.
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    close(fd);
    return bytes;
}

bool write_file(const std::string& path, const Bytes& bytes, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close stands first in the condition so that the descriptor is released even after a failed
    // or short write.
    ok = close(fd) == 0 && ok;
    // chmod is not subject to the umask, so the file ends up with exactly the mode asked for: 0666
    // stays 0666 under mask 022, which the creation mode given to open would not.
    return ok && chmod(path.c_str(), mode) == 0;
}

Kind kind_of(const std::string& path) {
    struct stat st {};
    // lstat reports a symbolic link itself, so a link comes out as OTHER even when it leads to a
    // regular file.
    if (lstat(path.c_str(), &st) != 0) return Kind::ABSENT;
    if (S_ISREG(st.st_mode)) return Kind::REGULAR;
    if (S_ISDIR(st.st_mode)) return Kind::DIRECTORY;
    return Kind::OTHER;
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    // readdir promises no order; sorting lets tests compare the result with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string chunk_name(Vec2i position) {
    return std::to_string(position.x) + "_" + std::to_string(position.y) + ".chunk";
}

std::string chunk_path(Vec2i position) { return CHUNK_DIR + "/" + chunk_name(position); }

Chunk varied_chunk(Vec2i position) {
    const TileType types[] = {NOTHING, WALL, FOLIAGE, static_cast<TileType>(7)};
    Chunk chunk{};
    chunk.position = position;
    for (int64_t x = 0; x < CHUNK_SIZE; x++) {
        for (int64_t y = 0; y < CHUNK_SIZE; y++) {
            Tile tile{};
            // The pair alone identifies the tile: (5, 2) gets (-35, -6). A tile stored at the
            // wrong index or with its axes swapped therefore shows up.
            tile.sheet = Vec2i{x - 40, -3 * y};
            tile.color = Color{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8 + 1),
                               static_cast<uint8_t>(x * y), static_cast<uint8_t>(255 - x)};
            // Neighbours along either axis get different types; tile (1, 2) has index 3, which is
            // 7.
            tile.type = types[(x + y) % 4];
            tile.extra1 = x == 0 && y == 0 ? INT32_MIN : x * 1000 - y;
            tile.extra2 = x == 31 && y == 31 ? INT32_MAX : -(x * y);
            chunk.tiles[x][y] = tile;
        }
    }
    return chunk;
}

Chunk zero_chunk(Vec2i position) {
    Chunk chunk{};
    chunk.position = position;
    return chunk;
}

World quiet_world() {
    // GoogleTest allows one stdout capture at a time, so the caller must not have one open here.
    testing::internal::CaptureStdout();
    World world = create_world("test_world");
    (void)testing::internal::GetCapturedStdout();
    return world;
}

Bytes quiet_bytes(const Chunk& chunk) {
    testing::internal::CaptureStdout();
    Bytes bytes = serialize_chunk(chunk);
    (void)testing::internal::GetCapturedStdout();
    return bytes;
}

testing::AssertionResult chunks_equal(const Chunk& expected, const Chunk& actual) {
    // Compares the raw bytes of the objects, not field by field, so any padding would count as
    // well.
    if (std::memcmp(&expected, &actual, sizeof(Chunk)) == 0) return testing::AssertionSuccess();
    const Vec2i e = expected.position;
    const Vec2i a = actual.position;
    if (!(e == a)) {
        return testing::AssertionFailure()
               << "position " << vec2i_text(a) << ", expected " << vec2i_text(e);
    }
    // Rows are the outer loop: if (5, 0) and (0, 1) both differ, (5, 0) is the one reported.
    for (int y = 0; y < CHUNK_SIZE; y++) {
        for (int x = 0; x < CHUNK_SIZE; x++) {
            if (std::memcmp(&expected.tiles[x][y], &actual.tiles[x][y], sizeof(Tile)) != 0) {
                const TileType type = actual.tiles[x][y].type;
                return testing::AssertionFailure()
                       << "tile (" << x << ", " << y << ") differs; its type is "
                       << static_cast<int64_t>(type);
            }
        }
    }
    return testing::AssertionFailure() << "chunks differ";
}

std::string vec2i_text(Vec2i v) {
    return "Vec2i{x = " + std::to_string(v.x) + ", y = " + std::to_string(v.y) + "}";
}

std::string serialize_trace(Vec2i position) {
    std::string text;
    // One line per tile; the total below is 8 bytes of position plus 1024 * 24 bytes of tiles,
    // 24584.
    for (int k = 0; k < 1024; k++) text += "Serialized tile size: 24\n";
    text += "Serialized chunk size: 24584\n";
    text += "Before serialization, Chunk position: " + vec2i_text(position) + "\n";
    return text;
}

std::string save_trace(Vec2i position) {
    return serialize_trace(position) + "Writing chunk data: 24584 bytes\n";
}

std::string deserialize_trace() {
    std::string text;
    for (int k = 0; k < 1024; k++) {
        // Tiles follow the 8-byte position without gaps: tile 0 spans 8 to 32, and tile 1023 spans
        // 24560 to 24584, the end of the data.
        const int start = 8 + 24 * k;
        text += "Start:" + std::to_string(start) + ", End:" + std::to_string(start + 24) + "\n";
    }
    text += "Expected chunk size: 45072 | Serialized chunk data size: 24584\n";
    return text;
}

std::string mismatch_trace(std::size_t length, Vec2i position) {
    return "Error: Data size mismatch. Expected size: 24584, Actual size: " +
           std::to_string(length) + "\nChunk position: " + vec2i_text(position) + "\n";
}

std::string missing_file_line(Vec2i position) {
    return "Chunk " + vec2i_text(position) + " file does not exist, creating new chunk\n";
}
