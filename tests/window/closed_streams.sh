#!/usr/bin/env bash
# Started with standard output closed, or all three standard streams, the game runs as usual: no
# line lands in the X connection, which would otherwise take the free descriptor and hang.
source "$(dirname "$0")/lib.sh"

make_scratch tiles
start_x

for closing in '>&-' '<&- >&- 2>&-'; do
    rm -rf data
    mkdir -p data/worlds
    start_game bash -c "exec \"\$0\" $closing" "$GAME"
    wait_first_frame
    press_escape
    expect_status 0
    start_positions | expect_chunk_files
done
