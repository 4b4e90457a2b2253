#!/usr/bin/env bash
# Runs the chunk reader's fuzz target for a bounded time from a small seed corpus made on the spot.
#
# usage: run_fuzz.sh BINARY SECONDS
#
# The target's standard output (the reader's trace lines) goes to /dev/null. The fuzzer's own report
# is kept and shown whole when it finds anything; then the run fails and the input that did it stays
# in fuzz-artifacts/ beside the binary. Otherwise one line of the fuzzer's closing figures is
# printed.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BINARY SECONDS" >&2
  exit 2
fi
binary=$1
seconds=$2
if [[ ! -x $binary ]]; then
  echo "$0: $binary is not an executable" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_deserialize_chunk.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus
mkdir "$corpus"
artifacts="$(cd "$(dirname "$binary")" && pwd)/fuzz-artifacts/"
mkdir -p "$artifacts"

# Seed corpus: no bytes, a short header, a whole chunk file and one byte too many

# The file a save writes for the generated chunk at (-1, 2): its header, then 1024 foliage records.
saved_chunk() {
  printf '\377\377\377\377\002\000\000\000'
  local k
  for ((k = 0; k < 1024; k++)); do
    printf '\000\000\000\000\002\000\000\000\000\344\060\377\002\000\000\000\000\000\000\000\000\000\000\000'
  done
}

: > "$corpus/empty"
saved_chunk > "$corpus/saved_chunk"
head -c 7 "$corpus/saved_chunk" > "$corpus/short_header"
{ cat "$corpus/saved_chunk"; printf '\000'; } > "$corpus/one_byte_long"
if [[ $(stat -c %s "$corpus/saved_chunk") -ne 24584 ]]; then
  echo "$0: the seed chunk is not 24584 bytes" >&2
  exit 2
fi

# The run

log=$work/fuzzer.log
status=0
# halt_on_error turns every undefined-behaviour report into a finding the fuzzer stops on.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS} \
  "$binary" -max_total_time="$seconds" -max_len=30000 -timeout=30 -artifact_prefix="$artifacts" \
  "$corpus" > /dev/null 2> "$log" || status=$?

if [[ $status -ne 0 ]] || grep -qE '^==[0-9]+==ERROR|runtime error|deadly signal' "$log"; then
  cat "$log" >&2
  echo "$0: the fuzzer found a fault (status $status); inputs kept in $artifacts" >&2
  exit 1
fi

done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 || true)
stats_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | tr -s '[:space:]' ' ' | sed 's/ $//' || true)
echo "fuzz_deserialize_chunk: ${done_line:-no closing line} | ${stats_line:-no stats line}"
