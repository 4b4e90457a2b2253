#!/usr/bin/env bash
# "data/worlds" missing: the window opens and the chunks are generated, then the first save of the
# world stops the game with one fatal line on standard error and status 1, before anything is saved
# and without making any directory.
source "$(dirname "$0")/lib.sh"

make_scratch tiles
mkdir data
start_x

start_game
wait_game
expect_status 1

mapfile -t errors <"$ERR"
((${#errors[@]} == 1)) ||
    fail "expected one line on standard error, got ${#errors[@]}: $(head -c 500 "$ERR")"
[[ "${errors[0]}" =~ ^game/world\.cpp\([0-9]+:[0-9]+\)\ panic:\ World\ has\ invalid\ data_path$ ]] ||
    fail "standard error: '${errors[0]}'"

grep -q -F 'INFO: Initializing raylib' "$OUT" || fail "the window was not opened first"
grep -q -F 'INFO: FILEIO: [assets/tiles.png] File loaded successfully' "$OUT" ||
    fail "the tile sheet was not loaded first"
game_lines "$OUT" >run/game
{
    echo "Data dir: data/worlds/test_world does not exist"
    start_positions | expect_generated_lines
} >run/expected
expect_same run/game run/expected "the game's lines before the stop"
[[ -z "$(ls -A data)" ]] || fail "the game made: $(find data -mindepth 1)"
