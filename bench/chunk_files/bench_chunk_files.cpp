// What one chunk save and one chunk load cost through real files, each beside the floor that its
// trace lines impose: the same lines, of the same lengths, written to /dev/null with one write(2)
// each. Standard output goes to /dev/null while anything runs, as the trace lines would in a game
// whose output nobody reads. At the end, each operation's time over its floor is printed on stderr.
//
// Saves come in two kinds: the same chunk again (what streaming does, since tiles never change once
// made) and a chunk whose bytes differ from its file's each time. The scratch directory lies in
// $TMPDIR (default /tmp), so the cost of the file system itself can be compared.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "game/world.h"

namespace {

// Standard output sent to /dev/null for the scope, put back at its end.
struct QuietStdout {
    int saved = -1;
    QuietStdout() {
        std::cout.flush();
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            close(null_fd);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
};

// Nanoseconds per iteration of each case's last run (the run that benchmark reports); 0 until run.
struct Timings {
    double save = 0;
    double save_changed = 0;
    double load = 0;
    double save_floor = 0;
    double load_floor = 0;
};

World bench_world;
Chunk bench_chunk;
Chunk other_chunk;                    // at the same position as bench_chunk, with other tiles
std::vector<std::string> save_lines;  // exactly what one save prints, line by line
std::vector<std::string> load_lines;  // exactly what one load of the saved file prints
Timings timings;

// Walls among the foliage, so that the bytes are not uniform.
Chunk make_chunk() {
    Chunk chunk = generate_chunk(Vec2i{3, -4});
    for (int64_t x = 0; x < CHUNK_SIZE; x++) {
        for (int64_t y = 0; y < CHUNK_SIZE; y++) {
            if ((x + y) % 3 == 0) {
                chunk.tiles[x][y] = Tile{Vec2i{x, -y}, Color{200, 10, 30, 255}, WALL, x * y, -x};
            }
        }
    }
    return chunk;
}

// Standard output caught in a file between start_catching and lines_caught.
struct Caught {
    int saved = -1;
    FILE* sink = nullptr;
};

Caught start_catching() {
    std::fflush(stdout);
    Caught caught{dup(STDOUT_FILENO), std::tmpfile()};
    if (caught.saved >= 0 && caught.sink != nullptr) dup2(fileno(caught.sink), STDOUT_FILENO);
    return caught;
}

std::vector<std::string> lines_caught(Caught& caught) {
    std::vector<std::string> lines;
    std::fflush(stdout);
    if (caught.saved < 0 || caught.sink == nullptr) return lines;
    dup2(caught.saved, STDOUT_FILENO);
    close(caught.saved);
    std::rewind(caught.sink);
    std::string line;
    for (int c; (c = std::fgetc(caught.sink)) != EOF;) {
        line += static_cast<char>(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    std::fclose(caught.sink);
    return lines;
}

double nanoseconds_per_iteration(std::chrono::steady_clock::duration elapsed,
                                 benchmark::IterationCount n) {
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
           static_cast<double>(n);
}

void BM_save_chunk(benchmark::State& state) {
    QuietStdout quiet;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) save_chunk(bench_chunk, bench_world);
    timings.save =
        nanoseconds_per_iteration(std::chrono::steady_clock::now() - start, state.iterations());
}

void BM_save_changed_chunk(benchmark::State& state) {
    QuietStdout quiet;
    bool other = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        save_chunk(other ? other_chunk : bench_chunk, bench_world);
        other = !other;
    }
    timings.save_changed =
        nanoseconds_per_iteration(std::chrono::steady_clock::now() - start, state.iterations());
}

void BM_load_chunk(benchmark::State& state) {
    QuietStdout quiet;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Chunk chunk = load_chunk(bench_chunk.position, bench_world);
        benchmark::DoNotOptimize(chunk);
    }
    timings.load =
        nanoseconds_per_iteration(std::chrono::steady_clock::now() - start, state.iterations());
}

void write_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        benchmark::DoNotOptimize(write(STDOUT_FILENO, line.data(), line.size()));
    }
}

void BM_save_floor(benchmark::State& state) {
    QuietStdout quiet;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) write_lines(save_lines);
    timings.save_floor =
        nanoseconds_per_iteration(std::chrono::steady_clock::now() - start, state.iterations());
    state.counters["lines"] = static_cast<double>(save_lines.size());
}

void BM_load_floor(benchmark::State& state) {
    QuietStdout quiet;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) write_lines(load_lines);
    timings.load_floor =
        nanoseconds_per_iteration(std::chrono::steady_clock::now() - start, state.iterations());
    state.counters["lines"] = static_cast<double>(load_lines.size());
}

BENCHMARK(BM_save_chunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save_changed_chunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save_floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_chunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_floor)->Unit(benchmark::kMicrosecond);

void print_ratio(const char* name, double cost, double floor) {
    if (cost <= 0 || floor <= 0) return;
    std::fprintf(stderr, "%-27s %.1f us per call, floor %.1f us, ratio %.2f (goal <= 1.5)\n", name,
                 cost / 1000, floor / 1000, cost / floor);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    char cwd[PATH_MAX];
    const char* tmpdir = std::getenv("TMPDIR");
    std::string scratch_name = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
                               "/bench_chunk_files.XXXXXX";
    char* scratch = scratch_name.data();
    if (getcwd(cwd, sizeof cwd) == nullptr || mkdtemp(scratch) == nullptr || chdir(scratch) != 0 ||
        mkdir("data", 0755) != 0 || mkdir("data/worlds", 0755) != 0) {
        std::perror("bench_chunk_files: scratch directory");
        return 1;
    }
    bench_chunk = make_chunk();
    other_chunk = generate_chunk(bench_chunk.position);
    Caught caught = start_catching();
    bench_world = create_world("test_world");
    (void)lines_caught(caught);
    caught = start_catching();
    save_chunk(bench_chunk, bench_world);
    save_lines = lines_caught(caught);
    caught = start_catching();
    (void)load_chunk(bench_chunk.position, bench_world);
    load_lines = lines_caught(caught);
    if (save_lines.size() != 1027 || load_lines.size() != 1025) {
        std::fprintf(
            stderr,
            "bench_chunk_files: a save printed %zu lines and a load %zu (expected 1027, 1025)\n",
            save_lines.size(), load_lines.size());
    }

    benchmark::RunSpecifiedBenchmarks();
    print_ratio("save_chunk, same chunk", timings.save, timings.save_floor);
    print_ratio("save_chunk, changed chunk", timings.save_changed, timings.save_floor);
    print_ratio("load_chunk", timings.load, timings.load_floor);
    benchmark::Shutdown();

    (void)chdir(cwd);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
