// What a save, a load and a streaming pass cost through real files, each over its floor: the very
// lines it prints, one write(2) each, plus the bare file calls (write beside and rename; open and
// read). Standard output goes to a log file, and the game's code and the floor take turns, so that
// both meet the same file system in the same state. The files lie under $TMPDIR.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "game/world.h"
#include "tests/support/capture.h"
#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

namespace {

constexpr int ROUNDS = 201;
constexpr const char* LOG_FILE = "game.log";
constexpr Vec2i ONE_CHUNK{9, -9};

enum Operation { SAVE, LOAD, STREAMING_PASS };

struct Case {
    const char* name;
    Operation operation;
    Names reads;  // the files that the operation reads, and those it writes
    Names writes;
};

Names column_paths(int64_t x) {
    Names paths;
    for (int64_t y = -2; y <= 2; y++) paths.push_back(chunk_path(Vec2i{x, y}));
    return paths;
}

// The pass is the step from chunk (1, 0) into (2, 0): it finds x = -2 to 3 resident, reads the five
// chunks of x = 4, and writes and drops the five of x = -2.
void set_up_pass(World& world) {
    for (int64_t y = -2; y <= 2; y++) {
        world.chunks.erase(Vec2i{4, y});
        for (int64_t x = -2; x <= 3; x++) {
            if (!world.chunks.contains({x, y}))
                world.chunks.emplace(Vec2i{x, y}, varied_chunk({x, y}));
        }
    }
}

double time_game(Operation operation, World& world, const Chunk& chunk) {
    if (operation == STREAMING_PASS) set_up_pass(world);
    const Clock::time_point start = Clock::now();
    switch (operation) {
        case SAVE:
            save_chunk(chunk, world);
            break;
        case LOAD:
            load_chunk(chunk.position, world);
            break;
        case STREAMING_PASS:
            load_nearby_chunks(world, Vector2{64, 5});
            unload_far_chunks(world, Vec2i{2, 0});
            break;
    }
    return ms_since(start);
}

double time_floor(const Case& c, const std::vector<std::string>& lines, Bytes& bytes) {
    const auto size = static_cast<ssize_t>(bytes.size());
    bool ok = true;
    const Clock::time_point start = Clock::now();
    for (const std::string& path : c.reads) {
        const int fd = open(path.c_str(), O_RDONLY);
        ok &= read(fd, bytes.data(), bytes.size()) == size;
        close(fd);
    }
    for (const std::string& line : lines) ok &= write(STDOUT_FILENO, line.data(), line.size()) > 0;
    for (const std::string& path : c.writes) {
        const std::string temp = path + ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ok &= write(fd, bytes.data(), bytes.size()) == size;
        close(fd);
        ok &= rename(temp.c_str(), path.c_str()) == 0;
    }
    const double ms = ms_since(start);
    must(ok, "the floor's file calls");
    return ms;
}

void measure(const Case& c) {
    const ScratchDir scratch;
    World world = quiet_world();
    const Chunk chunk = varied_chunk(ONE_CHUNK);
    Bytes bytes = quiet_bytes(chunk);
    for (const std::string& path : c.reads) write_file(path, bytes);

    start_capture();
    time_game(c.operation, world, chunk);
    std::vector<std::string> lines = split_lines(end_capture());
    for (std::string& line : lines) line += '\n';

    std::vector<double> game_ms;
    std::vector<double> floor_ms;
    start_capture(LOG_FILE);
    for (int round = 0; round < ROUNDS; round++) {
        game_ms.push_back(time_game(c.operation, world, chunk));
        floor_ms.push_back(time_floor(c, lines, bytes));
    }
    end_capture();
    print_ratio(c.name, game_ms, floor_ms);
}

}  // namespace

int main() {
    std::printf("files: medians of %d rounds\n", ROUNDS);
    measure({"save_chunk", SAVE, {}, {chunk_path(ONE_CHUNK)}});
    measure({"load_chunk", LOAD, {chunk_path(ONE_CHUNK)}, {}});
    measure({"streaming pass", STREAMING_PASS, column_paths(4), column_paths(-2)});
}
