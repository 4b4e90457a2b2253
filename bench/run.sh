#!/usr/bin/env bash
# Prints the benchmark figures: chunk files and streaming through real files, then the frame cost in
# a real window under Xvfb. Usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$build/bin/bench_chunk_files"
"$build/bin/bench_streaming"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/bin/bench_frame"
