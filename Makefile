# Front door: `make run` plays the game, `make test` runs every test. Each target installs what it
# needs and the machine lacks, and nothing more.
JOBS         := $(shell nproc)
FUZZ_SECONDS ?= 30
CLANG_FORMAT ?= $(shell command -v clang-format-14 || echo clang-format)
SOURCES       = $(shell find bench common game rawrecord tests tools -name '*.cpp' -o -name '*.h')
STAGE        := bash tools/stage.sh
STRICT       := -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
TESTING      := $(STRICT) -DBUILD_TESTING=ON

# $(call compile,WHAT,FOLDER,CMAKE OPTIONS[,TARGET])
compile = $(STAGE) "Building $(1) in $(2)/" sh -c \
    'cmake -S . -B $(2) $(3) && cmake --build $(2) -j$(JOBS) --target $(or $(4),all)'

MAKEFLAGS += --silent
.NOTPARALLEL:
.PHONY: build run test test-main test-asan test-fuzz bench tiles format check-format clean

build: deps-play
	$(call compile,the game and the record tool,build,-DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF)

run: build
	mkdir -p data/worlds
	echo "==> Starting the game" >&2
	build/bin/game

test: deps-test build test-main test-asan test-fuzz

# The benchmarks are compiled here too, so that they cannot rot unseen.
test-main: deps-test
	$(call compile,the tests,build-test,$(TESTING) -DBUILD_BENCHMARKS=ON)
	ctest --test-dir build-test --output-on-failure -j$(JOBS)

test-asan: deps-test
	$(call compile,sanitized tests,build-asan,$(TESTING) -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
	ctest --test-dir build-asan --output-on-failure -j$(JOBS) -LE window

test-fuzz: deps-test
	CXX=clang++ $(call compile,the fuzzer,build-fuzz,$(STRICT) -DFUZZ=ON,fuzz_deserialize_chunk)
	echo "==> Fuzzing the chunk reader for $(FUZZ_SECONDS) s" >&2
	bash tests/fuzz/run_fuzz.sh build-fuzz/bin/fuzz_deserialize_chunk $(FUZZ_SECONDS)

bench: deps-bench
	$(call compile,the benchmarks,build-bench,-DBUILD_BENCHMARKS=ON)
	build-bench/bin/bench_files
	XDG_SESSION_TYPE=x11 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" build-bench/bin/bench_frame

tiles: deps-play
	$(call compile,make_tiles,build,,make_tiles)
	$(STAGE) "Drawing assets/tiles.png" build/bin/make_tiles

format: deps-format
	$(STAGE) "Formatting the sources" $(CLANG_FORMAT) -i $(SOURCES)

check-format: deps-format
	$(STAGE) "Checking the format (make format mends it)" $(CLANG_FORMAT) --dry-run -Werror $(SOURCES)

clean:
	rm -rf build build-test build-asan build-fuzz build-bench

deps-%:
	bash tools/deps.sh $*
