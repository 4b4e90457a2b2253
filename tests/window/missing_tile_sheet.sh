#!/usr/bin/env bash
# No tile sheet: the library reports the failed load, the game starts and saves its world all the
# same, and its frames show only the black background, the frame counter and the head-up line;
# Escape ends it with status 0.
source "$(dirname "$0")/lib.sh"

make_scratch
mkdir -p data/worlds
start_x

start_game
wait_for_lines '^Writing chunk data' 25
wait_first_frame
sleep 0.3
screenshot run/shot.png
press_escape
expect_status 0

grep -q -E '^WARNING: FILEIO: \[assets/tiles\.png\] Failed to open file' "$OUT" ||
    fail "the library did not report the missing sheet"
! grep -q -E 'Texture loaded successfully \(448x48' "$OUT" || fail "a tile sheet was loaded"
(($(grep -c '^Writing chunk data: 24584 bytes$' "$OUT") == 25)) ||
    fail "the start-up save did not write 25 chunks"
start_positions | expect_chunk_files

# Neither the world nor the player is drawn: the centre and a corner far from the text stay black.
(($(count_black run/shot.png "$PLAYER_AREA") == 256)) ||
    fail "something is drawn at the window's centre"
(($(count_black run/shot.png 200x200+1000+450) == 40000)) ||
    fail "something is drawn where the world would be"
(($(count_red run/shot.png "$HUD_AREA") > 0)) || fail "no head-up line"
