#!/usr/bin/env bash
# Walking streams the chunks: A held from the start tile (5, 5) crosses into chunk -1 after 6 steps,
# which generates the column x = -3 and writes nothing, then into chunk -2 at tile -33 (38 steps),
# which generates the column x = -4 and writes and drops the five chunks of x = 2. The walk goes
# left because that reaches the second border in 38 steps instead of 59.
source "$(dirname "$0")/lib.sh"

make_scratch tiles
mkdir -p data/worlds
start_x

start_game
wait_for_lines '^Writing chunk data' 25
wait_first_frame
snapshot data >run/start
start_lines=$(game_lines "$OUT" | wc -l)

# Hold A until the step into chunk -2 has written its last chunk, then let go at once.
xdotool keydown a
wait_for_lines '^Chunk Vec2i\{x = -3, ' 5
(($(grep -c '^Writing chunk data' "$OUT") == 25)) || fail "a chunk was written on entering chunk -1"
wait_for_lines '^Writing chunk data' 30
xdotool keyup a
sleep 0.3  # the last steps' streaming, if any, is done
snapshot data >run/walked
screenshot run/walked.png
press_escape
expect_status 0
snapshot data >run/end
expect_same run/end run/walked "the world's files after Escape"

# The camera came along, and no dropped chunk left a hole: a band across the window has no black.
(($(count_player run/walked.png "$PLAYER_AREA") >= 64)) ||
    fail "the player left the window's centre"
(($(count_foliage run/walked.png 1280x8+0+500) == 1280 * 8)) ||
    fail "the ground has a hole after the walk"

# Everything the game printed after start-up, in order: the two new columns as they were generated,
# then the saves of the column x = 2, each chunk once.
game_lines "$OUT" | tail -n +"$((start_lines + 1))" >run/walk.game
saved_positions <run/walk.game >run/saved
sort run/saved >run/saved.sorted
for y in -2 -1 0 1 2; do echo "2 $y"; done | sort >run/expected.sorted
expect_same run/saved.sorted run/expected.sorted "the chunks written while walking"
{
    printf '%s\n' {-3,-4}' '{-2..2} | expect_generated_lines
    while read -r x y; do expect_save_lines "$x" "$y"; done <run/saved
} >run/walk.expected
expect_same run/walk.game run/walk.expected "the game's lines while walking"

# The new columns are resident only, not yet written; the column x = 2 was written again with the
# same bytes, and every other chunk file was left alone.
start_positions | expect_chunk_files
while read -r path type mode size _ mtime hash; do
    read -r _ _ mode2 size2 _ mtime2 hash2 < <(awk -v p="$path" '$1 == p' run/end)
    case "$type:$path" in
    f:*/chunks/2_*.chunk)
        [[ "$mode2 $size2 $hash2" == "$mode $size $hash" && "$mtime2" != "$mtime" ]] ||
            fail "$path was not written again with the same bytes"
        ;;
    f:*)
        [[ "$mode2 $size2 $mtime2 $hash2" == "$mode $size $mtime $hash" ]] ||
            fail "$path was changed"
        ;;
    esac
done <run/start
