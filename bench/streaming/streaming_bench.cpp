// One streaming pass across a chunk border through real files, beside the floor its trace lines
// set.
//
// The player's chunk goes from (1, 0) to (2, 0) with the 30 chunks of x = -2 to 3 resident: the
// pass reads the five chunks of x = 4 from their files and writes and drops the five of x = -2. The
// floor writes the very lines that pass prints, one write(2) each, to the same place (/dev/null),
// so the ratio is what the game adds to the cost its messages cannot avoid.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/world.h"

namespace {

struct Scratch {
    std::filesystem::path previous;
    std::filesystem::path dir;
};

Scratch enter_scratch() {
    Scratch s{std::filesystem::current_path(), {}};
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_streaming_XXXXXX";
    s.dir = mkdtemp(name.data());
    std::filesystem::current_path(s.dir);
    std::filesystem::create_directories("data/worlds");
    return s;
}

void leave_scratch(const Scratch& s) {
    std::filesystem::current_path(s.previous);
    std::filesystem::remove_all(s.dir);
}

// Points standard output somewhere else until restored; returns the old descriptor.
int redirect_stdout(const char* path) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    return saved;
}

void restore_stdout(int saved) {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

// The state before the pass: x = -2 to 3 resident, and a file for every chunk of x = 4.
void set_up_before_pass(World& world) {
    world.chunks.clear();
    for (int64_t x = -2; x <= 3; x++) {
        for (int64_t y = -2; y <= 2; y++)
            world.chunks.emplace(Vec2i{x, y}, generate_chunk(Vec2i{x, y}));
    }
}

void streaming_pass(World& world) {
    const Vector2 grid{64, 5};  // tile (64, 5): chunk (2, 0)
    load_nearby_chunks(world, grid);
    unload_far_chunks(world, world_pos_to_chunk_pos(grid));
}

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path.c_str(), "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, f)) > 0)
        lines.emplace_back(line, static_cast<std::size_t>(length));
    std::free(line);
    std::fclose(f);
    return lines;
}

void BM_StreamingPass(benchmark::State& state) {
    const Scratch scratch = enter_scratch();
    const int saved = redirect_stdout("/dev/null");
    World world = create_world("test_world");
    for (int64_t y = -2; y <= 2; y++) save_chunk(generate_chunk(Vec2i{4, y}), world);
    for (auto _ : state) {
        state.PauseTiming();
        set_up_before_pass(world);
        state.ResumeTiming();
        streaming_pass(world);
    }
    restore_stdout(saved);
    leave_scratch(scratch);
}
BENCHMARK(BM_StreamingPass)->Unit(benchmark::kMillisecond);

// The same lines the pass prints, captured once, then written to /dev/null with one write(2) each.
void BM_StreamingTraceFloor(benchmark::State& state) {
    const Scratch scratch = enter_scratch();
    const int saved = redirect_stdout("trace.txt");
    World world = create_world("test_world");
    for (int64_t y = -2; y <= 2; y++) save_chunk(generate_chunk(Vec2i{4, y}), world);
    restore_stdout(saved);
    const int again = redirect_stdout("trace.txt");
    set_up_before_pass(world);
    streaming_pass(world);
    restore_stdout(again);
    const std::vector<std::string> lines = lines_of("trace.txt");

    const int sink = open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(write(sink, line.data(), line.size()));
    }
    close(sink);
    state.counters["lines"] = static_cast<double>(lines.size());
    leave_scratch(scratch);
}
BENCHMARK(BM_StreamingTraceFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
