#!/usr/bin/env bash
# A first start in an empty "data/worlds", then a second start in the same directory: what the game
# prints and in which order, the files and directories it leaves, and that Escape ends each run with
# status 0 without writing anything after start-up.
source "$(dirname "$0")/lib.sh"

make_scratch tiles
mkdir -p data/worlds
umask 002  # lets the directories show their own 0775; a file made 0664 instead of 0644 would show too
start_x

# Runs the game until its first frame is on the screen, then presses Escape; snapshots of the
# world's files as they were at the first frame and after the end go to run/<n>.frame and
# run/<n>.end.
run_to_first_frame_and_escape() {
    start_game
    wait_for_lines '^Writing chunk data' 25
    wait_first_frame
    snapshot data >"run/$RUN.frame"
    sleep 0.3  # a few frames more, in which nothing may be written
    press_escape
    expect_status 0
    snapshot data >"run/$RUN.end"
    expect_same "run/$RUN.end" "run/$RUN.frame" "run $RUN: the world's files after Escape"
}

# line_number FILE TEXT: of the first line that holds the text.
line_number() { grep -n -m1 -F "$2" "$1" | cut -d: -f1 || fail "$1: no line with '$2'"; }

# The library's log comes first, in the order of start-up: the window, the frame target, the sheet.
expect_log_before_game_lines() {
    local first_game window timer sheet texture
    first_game=$(line_number "$1" "$(game_lines "$1" | sed -n 1p)")
    window=$(line_number "$1" 'INFO: Initializing raylib')
    timer=$(line_number "$1" 'INFO: TIMER: Target time per frame: 16.667 milliseconds')
    sheet=$(line_number "$1" 'INFO: FILEIO: [assets/tiles.png] File loaded successfully')
    texture=$(line_number "$1" '] Texture loaded successfully (448x48 ')
    ((window == 1 && window < timer && timer < sheet && sheet < texture && texture < first_game)) ||
        fail "$1: log lines out of order: window $window, frame target $timer, sheet $sheet, texture $texture, first game line $first_game"
}

# The saves of start-up: "Saving world", then the 25 start chunks, each once, in the map's order.
expect_world_save() {
    echo "Saving world data/worlds/test_world"
    saved_positions <"$1" >run/saved
    sort run/saved >run/saved.sorted
    start_positions | sort >run/start.sorted
    expect_same run/saved.sorted run/start.sorted "the chunks saved at start-up"
    local x y
    while read -r x y; do expect_save_lines "$x" "$y"; done <run/saved
}

# First start: the world's directories are made and 25 chunks generated, then all written.

run_to_first_frame_and_escape
first=$OUT
expect_layout "$first"
expect_log_before_game_lines "$first"
game_lines "$first" >run/first.game
{
    echo "Data dir: data/worlds/test_world does not exist"
    start_positions | expect_generated_lines
    expect_world_save run/first.game
} >run/first.expected
expect_same run/first.game run/first.expected "first start: the game's lines"
[[ ! -s "$ERR" ]] || fail "first start wrote to standard error: $(head -c 500 "$ERR")"

[[ "$(stat -c %a data/worlds/test_world)" == 775 ]] ||
    fail "world directory mode $(stat -c %a data/worlds/test_world)"
[[ "$(stat -c %a "$CHUNK_DIR")" == 775 ]] || fail "chunk directory mode $(stat -c %a "$CHUNK_DIR")"
[[ "$(ls -A data/worlds/test_world)" == chunks ]] ||
    fail "world directory holds: $(ls -A data/worlds/test_world)"
start_positions | expect_chunk_files
first_files=run/1.end

# Second start: the 25 chunks are read from their files, then all written again.

sleep 0.05  # a rewritten file must show a later modification time
run_to_first_frame_and_escape
second=$OUT
expect_layout "$second"
expect_log_before_game_lines "$second"
game_lines "$second" >run/second.game
{
    for _ in $(seq 25); do expect_read_lines; done
    expect_world_save run/second.game
} >run/second.expected
expect_same run/second.game run/second.expected "second start: the game's lines"
[[ ! -s "$ERR" ]] || fail "second start wrote to standard error: $(head -c 500 "$ERR")"

start_positions | expect_chunk_files
# Every chunk file was replaced (a new modification time) by the same bytes.
while read -r path type mode size _ mtime hash; do
    [[ "$type" == f ]] || continue
    read -r _ _ mode2 size2 _ mtime2 hash2 < <(awk -v p="$path" '$1 == p' "run/$RUN.end")
    [[ "$mode2 $size2 $hash2" == "$mode $size $hash" ]] ||
        fail "$path changed from '$mode $size $hash' to '$mode2 $size2 $hash2'"
    [[ "$mtime2" != "$mtime" ]] || fail "$path was not written again by the second start"
done <"$first_files"
