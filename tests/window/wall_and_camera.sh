#!/usr/bin/env bash
# A wall stops the player and the camera keeps the player in the middle of the window. Chunk (0, 0)
# is written beforehand with a WALL at tile (8, 5); holding D from the start tile (5, 5) walks to
# (7, 5) and no farther. The screenshots show the player's sprite at the window's centre both times
# and the wall three tiles to its right before the walk and right beside it after.
source "$(dirname "$0")/lib.sh"

# A tile is 32 x 32 window pixels; the player's tile spans x 624 to 655 and y 344 to 375. The areas
# below are the middles of the tiles one and three to its right.
readonly RIGHT_1="24x24+660+348"
readonly RIGHT_3="24x24+724+348"
readonly FAR_AWAY="200x200+1000+450"

make_scratch tiles
mkdir -p data/worlds
"$WALL_CHUNK" 8 5 >run/helper.out
cp "$CHUNK_DIR/0_0.chunk" run/wall.chunk
start_x

start_game
wait_for_lines '^Writing chunk data' 25
wait_first_frame
screenshot run/before.png
start_lines=$(game_lines "$OUT" | wc -l)
xdotool keydown d
wait_until "the wall to be beside the player" shows count_grey "$RIGHT_1" 500
sleep 1  # time for several more steps, were the wall to let them through
xdotool keyup d
screenshot run/after.png
press_escape
expect_status 0

# Start-up read the prepared chunk and generated the others, in the order of the 5 x 5 walk, and
# nothing was printed after it: no step crossed a chunk border.
game_lines "$OUT" >run/game
{
    start_positions | while read -r x y; do
        if [[ "$x $y" == "0 0" ]]; then
            expect_read_lines
        else
            expect_generated_lines <<<"$x $y"
        fi
    done
    echo "Saving world data/worlds/test_world"
    while read -r x y; do expect_save_lines "$x" "$y"; done < <(saved_positions <run/game)
} >run/expected
expect_same run/game run/expected "the game's lines"
(($(wc -l <run/game) == start_lines)) || fail "lines were printed after start-up"
cmp -s "$CHUNK_DIR/0_0.chunk" run/wall.chunk ||
    fail "the chunk with the wall was not written back as it was read"

for shot in before after; do
    png="run/$shot.png"
    (($(count_player "$png" "$PLAYER_AREA") >= 64)) ||
        fail "$shot: the player's sprite is not at the window's centre"
    (($(count_red "$png" "$HUD_AREA") > 0)) || fail "$shot: no head-up line"
    (($(count_foliage "$png" "$FAR_AWAY") > 20000)) || fail "$shot: no foliage away from the player"
done
# Before: the wall three tiles right of the player, foliage between.
(($(count_grey run/before.png "$RIGHT_3") > 500)) ||
    fail "before: no wall three tiles right of the player"
(($(count_foliage run/before.png "$RIGHT_1") > 300)) ||
    fail "before: the tile right of the player is not foliage"
# After: the player stands at (7, 5), right against the wall, and the camera has followed it.
(($(count_grey run/after.png "$RIGHT_1") > 500)) ||
    fail "after: the wall is not right beside the player"
(($(count_foliage run/after.png "$RIGHT_3") > 300)) ||
    fail "after: the tile three right of the player is not foliage"
