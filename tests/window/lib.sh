# Shared by the window tests: a private X server, a scratch directory laid out like the repository
# root, the game started with its standard output going through a pipe into a file, keys and
# screenshots through xdotool and ImageMagick, and the checks on the game's output and files.
# Sourced by each test script, which is run as: SCRIPT GAME TILES_PNG WALL_CHUNK_HELPER. Every
# process started here is ended by the EXIT trap, and the scratch directory is removed unless the
# test failed or KEEP_SCRATCH=1.
set -Eeuo pipefail

readonly GAME=$1 TILES=$2 WALL_CHUNK=$3
readonly WINDOW_TITLE="Tarvel game"
readonly CHUNK_DIR="data/worlds/test_world/chunks"
readonly GAME_TIMEOUT=120  # seconds a game run may take before it is killed and the test fails
readonly WAIT_TIMEOUT=30   # seconds to wait for a line, a window or a frame

SCRATCH=""
XVFB_PID=""
GAME_PID=""
CAT_PID=""
GAME_STATUS=""
WINDOW_ID=""
RUN=0          # number of the current game run in this test; names its files
OUT=""         # the current run's standard output, as the game wrote it into the pipe
ERR=""         # the current run's standard error

# Failing and cleaning up

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cleanup() {
    local status=$?
    for pid in "$GAME_PID" "$CAT_PID" "$XVFB_PID"; do
        if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
    done
    wait 2>/dev/null || true
    if [[ -n "$SCRATCH" ]]; then
        if [[ $status -ne 0 || "${KEEP_SCRATCH:-0}" == 1 ]]; then
            echo "scratch directory kept: $SCRATCH" >&2
        else
            rm -rf "$SCRATCH"
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
# No command ends a test through `set -e` without a word.
trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: status $? from: $BASH_COMMAND" >&2' ERR

# wait_until WHAT COMMAND...: repeats the command until it succeeds, for WAIT_TIMEOUT seconds at
# most and only as long as a game that was started is running.
wait_until() {
    local what=$1 deadline=$((SECONDS + WAIT_TIMEOUT))
    shift
    until "$@"; do
        [[ -z "$GAME_PID" ]] || kill -0 "$GAME_PID" 2>/dev/null ||
            fail "the game ended before $what"
        ((SECONDS < deadline)) || fail "waited ${WAIT_TIMEOUT}s in vain for $what"
        sleep 0.05
    done
}

# Scratch directory and X server

# Makes a fresh working directory and enters it. With "tiles" the tile sheet is put in place.
make_scratch() {
    SCRATCH=$(mktemp -d -t window-test.XXXXXX)
    cd "$SCRATCH"
    mkdir -p run
    if [[ "${1:-}" == tiles ]]; then
        mkdir -p assets
        cp "$TILES" assets/tiles.png
    fi
}

x_listens() {
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat run/xvfb.log)"
    [[ -s run/display ]]
}

# Starts Xvfb on a display number it picks itself, and writes down once it takes clients.
start_x() {
    local tool
    for tool in Xvfb xdotool import convert timeout; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (make test installs it)"
    done
    # Without -noreset the server starts anew whenever its last client leaves, and drops one that is
    # just connecting.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>run/display >run/xvfb.log 2>&1 &
    XVFB_PID=$!
    wait_until "Xvfb to listen" x_listens
    # A GLFW that also knows Wayland would try that first.
    export DISPLAY=":$(<run/display)" XDG_SESSION_TYPE=x11
    unset WAYLAND_DISPLAY
}

# Starts the game in the working directory; its standard output goes through a pipe (as it would
# into a pager) and is copied into run/<n>.out, its standard error into run/<n>.err. A command given
# here is run in place of the game.
start_game() {
    RUN=$((RUN + 1))
    OUT="run/$RUN.out"
    ERR="run/$RUN.err"
    local pipe="run/$RUN.pipe"
    mkfifo "$pipe"
    : >"$OUT"
    cat <"$pipe" >"$OUT" &
    CAT_PID=$!
    # timeout passes the game's own exit status through, and ends a game that hangs.
    timeout "$GAME_TIMEOUT" "${@:-$GAME}" >"$pipe" 2>"$ERR" &
    GAME_PID=$!
}

# Waits for the game to end by itself and sets GAME_STATUS; the output file is complete afterwards.
wait_game() {
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
    GAME_PID=""
    wait "$CAT_PID" || true
    CAT_PID=""
    ((GAME_STATUS != 124)) || fail "the game was still running after ${GAME_TIMEOUT}s"
}

has_lines() { (($(grep -c -E -- "$1" "$OUT" || true) >= $2)); }

# wait_for_lines PATTERN COUNT: until the current run has printed that many lines which match the
# extended regular expression.
wait_for_lines() { wait_until "$2 lines /$1/" has_lines "$1" "$2"; }

find_window() { WINDOW_ID=$(xdotool search --limit 1 --name "^${WINDOW_TITLE}\$" 2>/dev/null); }

# shows COUNTER AREA MINIMUM: whether a count_* function finds that many pixels in the window now.
shows() { screenshot run/probe.png 2>/dev/null && (($("$1" run/probe.png "$2") >= $3)); }

# Waits until a frame has been presented, which shows by the head-up line's red text, and moves the
# pointer into the window: without a window manager the pointer gives the keyboard focus.
wait_first_frame() {
    wait_until "a window named '$WINDOW_TITLE'" find_window
    xdotool mousemove 640 360
    wait_until "a frame with a head-up line" shows count_red "$HUD_AREA" 1
}

# Presses Escape, the library's exit key, and waits for the game to end.
press_escape() {
    xdotool keydown Escape
    sleep 0.1
    xdotool keyup Escape
    wait_game
}

expect_status() {
    [[ "$GAME_STATUS" == "$1" ]] ||
        fail "exit status $GAME_STATUS, expected $1; stderr: $(head -c 2000 "$ERR")"
}

# Screenshots and pixels

readonly HUD_AREA="300x16+5+28"     # the head-up line under the frame counter (font size 20 at y 25)
readonly PLAYER_AREA="16x16+632+352" # the middle of the player's 32 x 32 sprite at the window's centre

screenshot() { timeout "$WAIT_TIMEOUT" import -window "$WINDOW_ID" "$1"; }

# Prints the pixels of an area (WxH+X+Y) of an image, one "r g b" line each.
pixels() {
    convert "$1" -crop "$2" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p'
}

# Counts the pixels of an area for which an awk condition on r, g and b holds.
count_where() { pixels "$1" "$2" | awk "{ r = \$1; g = \$2; b = \$3 } ($3) { n++ } END { print n + 0 }"; }

# The tints at work: the head-up line is RED (230, 41, 55); foliage is dark grey times GREEN
# (0, 228, 48); the player near white times DARKBLUE (0, 82, 172); the test's wall is untinted grey.
count_red() { count_where "$1" "$2" 'r > 150 && g < 90 && b < 100'; }
count_foliage() { count_where "$1" "$2" 'r < 20 && g > 20 && g > 2 * b'; }
count_player() { count_where "$1" "$2" 'r < 20 && b > 80 && b > g'; }
count_grey() { count_where "$1" "$2" 'r > 60 && r - g < 20 && g - r < 20 && r - b < 20 && b - r < 20'; }
count_black() { count_where "$1" "$2" 'r + g + b < 10'; }

# Output and files

# The game's own lines of an output file: everything but the library's log lines.
game_lines() { grep -v -E '^(INFO|WARNING|ERROR|DEBUG|TRACE): ' "$1" || true; }

# Checks that an output file is the library's start-up log, then the game's own lines as one block,
# then at most more log lines.
expect_layout() {
    local layout
    layout=$(awk '{ k = ($0 ~ /^(INFO|WARNING|ERROR|DEBUG|TRACE): /) ? "L" : "G"; if (k != last) { s = s k; last = k } } END { print s }' "$1")
    [[ "$layout" == LG || "$layout" == LGL ]] ||
        fail "$1: log and game lines interleave as '$layout'"
}

# The lines of one chunk save with the chunk's position X Y.
expect_save_lines() {
    awk 'BEGIN { for (k = 0; k < 1024; k++) print "Serialized tile size: 24" }'
    echo "Serialized chunk size: 24584"
    echo "Before serialization, Chunk position: Vec2i{x = $1, y = $2}"
    echo "Writing chunk data: 24584 bytes"
}

# The lines of one read of a whole chunk file.
expect_read_lines() {
    awk 'BEGIN { for (k = 0; k < 1024; k++) printf "Start:%d, End:%d\n", 8 + 24 * k, 32 + 24 * k }'
    echo "Expected chunk size: 45072 | Serialized chunk data size: 24584"
}

# The positions "X Y" of the chunks saved in a stretch of game lines, in the order saved.
saved_positions() { sed -n 's/^Before serialization, Chunk position: Vec2i{x = \(-\?[0-9]*\), y = \(-\?[0-9]*\)}$/\1 \2/p'; }

# The 25 positions around chunk (0, 0), x outer, y inner.
start_positions() {
    local x y
    for x in -2 -1 0 1 2; do for y in -2 -1 0 1 2; do echo "$x $y"; done; done
}

# The line for each chunk ("X Y" lines on standard input) that had no file and was generated.
expect_generated_lines() {
    local x y
    while read -r x y; do echo "Chunk Vec2i{x = $x, y = $y} file does not exist, creating new chunk"; done
}

# Compares a file of lines with the expected ones, showing the first differences.
expect_same() {
    local actual=$1 expected=$2 what=$3
    if ! cmp -s "$actual" "$expected"; then
        diff "$expected" "$actual" | head -n 20 >&2 || true
        fail "$what differs from what was expected (< expected, > actual)"
    fi
}

# One line per file under a directory: path, type, mode, size, inode, mtime, and the contents' hash.
snapshot() {
    find "$1" -printf '%p %y %m %s %i %T@\n' | sort | while read -r path type rest; do
        if [[ "$type" == f ]]; then
            echo "$path $type $rest $(sha256sum <"$path" | cut -c1-16)"
        else
            echo "$path $type $rest"
        fi
    done
}

# Checks that the chunk directory holds exactly the chunk files of the given positions ("X Y" lines
# on standard input), each 24584 bytes with mode 0644, and nothing else.
expect_chunk_files() {
    local expected actual
    expected=$(while read -r x y; do echo "${x}_${y}.chunk 644 24584"; done | sort)
    actual=$(find "$CHUNK_DIR" -mindepth 1 -printf '%f %m %s\n' | sort)
    [[ "$actual" == "$expected" ]] || fail "chunk directory: expected
$expected
found
$actual"
}
