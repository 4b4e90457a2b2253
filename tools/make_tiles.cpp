// Draws the game's tile sheet, 28 x 3 cells of 16 x 16 pixels, with raylib's image functions (no
// window needed): foliage, two walls and the player; every other cell stays transparent. Every run
// writes the same picture. Usage: make_tiles [OUTPUT], OUTPUT defaulting to assets/tiles.png.
//
// The game multiplies each cell by a tint, so all is drawn in greys. The tints and the text colours
// are fixed, which leaves the greys to make things readable: the ground is dark, because the
// frame-rate counter and the head-up line are drawn straight onto it, and the player is nearly all
// white, because its tint is dark.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <raylib.h>

constexpr int CELL_SIZE = 16;      // pixels on each edge of a cell
constexpr int SHEET_COLUMNS = 28;  // cells
constexpr int SHEET_ROWS = 3;      // cells
constexpr const char* DEFAULT_OUTPUT = "assets/tiles.png";

// Grey levels, 0 to 255, before the game's tint.
constexpr int GROUND = 33;
constexpr int SHADOW = 140;
constexpr int MID = 190;
constexpr int LIGHT = 222;
constexpr int WHITE_LEVEL = 255;

// Art: one character a pixel, each row after a line feed. '.' is left as it is, '0' is black, and
// '1' to '9' are ever lighter greys up to white.
constexpr std::string_view TUFTS_ART = R"(
................
.......4........
.....4.3.4......
.....2.3.2......
......222.......
................
................
................
................
.............3..
.............2.3
..............22
.....2..........
................
................
................)";

constexpr std::string_view PLAYER_ART = R"(
......9999......
.....999999.....
.....666666.....
..999999999999..
....55555555....
....99099099....
....99099099....
....99999999....
.....990099.....
...9999999999...
..999999999999..
..99.999999.99..
..99.559955.99..
.....999999.....
.....99..99.....
....999..999....)";

constexpr std::size_t ART_SIZE = CELL_SIZE * (1 + CELL_SIZE);
static_assert(TUFTS_ART.size() == ART_SIZE && PLAYER_ART.size() == ART_SIZE);

struct Cell {
    int column;
    int row;
};

constexpr Cell FOLIAGE_CELL{0, 2};
constexpr Cell BRICK_CELL{1, 2};
constexpr Cell STONE_CELL{2, 2};
constexpr Cell PLAYER_CELL{27, 0};

static Color grey(int level) {
    const auto v = static_cast<unsigned char>(std::clamp(level, 0, 255));
    return Color{v, v, v, 255};
}

// hash: a well-mixed 32-bit value for a pixel and a seed.
static std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// jitter: a value from -amount to amount that depends only on the pixel and the seed.
static int jitter(int x, int y, std::uint32_t seed, int amount) {
    const auto span = static_cast<std::uint32_t>(2 * amount + 1);
    return static_cast<int>(hash(x, y, seed) % span) - amount;
}

static void put(Image& sheet, Cell cell, int x, int y, Color colour) {
    ImageDrawPixel(&sheet, cell.column * CELL_SIZE + x, cell.row * CELL_SIZE + y, colour);
}

static void draw_art(Image& sheet, Cell cell, std::string_view art) {
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            const char pixel = art[static_cast<std::size_t>(y * (1 + CELL_SIZE) + 1 + x)];
            if (pixel != '.') put(sheet, cell, x, y, grey((pixel - '0') * WHITE_LEVEL / 9));
        }
    }
}

// draw_foliage: an even ground with a faint grain, and a few tufts of grass on it.
static void draw_foliage(Image& sheet, Cell cell) {
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x)
            put(sheet, cell, x, y, grey(GROUND + jitter(x, y, 1, 2)));
    }
    draw_art(sheet, cell, TUFTS_ART);
}

// draw_bricks: courses of 7 x 3 bricks in grey mortar, each other course shifted by half a
// brick; a brick is lit along its top and shaded along its bottom.
static void draw_bricks(Image& sheet, Cell cell) {
    constexpr int COURSE = 4;  // pixels: three of brick, one of mortar
    constexpr int BRICK = 8;   // pixels: seven of brick, one of mortar
    for (int y = 0; y < CELL_SIZE; ++y) {
        const int course = y / COURSE;
        const int in_course = y % COURSE;
        const int shift = (course % 2) * (BRICK / 2);
        for (int x = 0; x < CELL_SIZE; ++x) {
            const int in_brick = (x + shift) % BRICK;
            const int brick = (x + shift) / BRICK + 2 * course;
            int level = SHADOW;
            if (in_course != COURSE - 1 && in_brick != BRICK - 1) {
                level = LIGHT - 8 + jitter(brick, 0, 5, 10) + jitter(x, y, 6, 5);
                if (in_course == 0) level += 24;
                if (in_course == COURSE - 2) level -= 18;
            }
            put(sheet, cell, x, y, grey(level));
        }
    }
}

// draw_stones: large squared stones, 8 x 8 with the rows offset, bevelled: lit on the top and left
// edges, shaded on the bottom and right, with a little grain.
static void draw_stones(Image& sheet, Cell cell) {
    constexpr int STONE = 8;
    for (int y = 0; y < CELL_SIZE; ++y) {
        const int band = y / STONE;
        const int in_y = y % STONE;
        const int shift = (band % 2) * (STONE / 2);
        for (int x = 0; x < CELL_SIZE; ++x) {
            const int in_x = (x + shift) % STONE;
            const int stone = (x + shift) / STONE + 2 * band;
            int level = MID + 6 + jitter(stone, 0, 7, 8) + jitter(x, y, 8, 6);
            if (in_y == 0 || in_x == 0) level = WHITE_LEVEL - 10;
            if (in_y == STONE - 1 || in_x == STONE - 1) level = SHADOW;
            if (hash(x, y, 9) % 13 == 0 && in_x > 0 && in_y > 0) level -= 30;
            put(sheet, cell, x, y, grey(level));
        }
    }
}

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : DEFAULT_OUTPUT;
    // The library's log lines would land on standard output; a failure is reported below.
    SetTraceLogLevel(LOG_NONE);

    Image sheet = GenImageColor(SHEET_COLUMNS * CELL_SIZE, SHEET_ROWS * CELL_SIZE, BLANK);
    draw_foliage(sheet, FOLIAGE_CELL);
    draw_bricks(sheet, BRICK_CELL);
    draw_stones(sheet, STONE_CELL);
    draw_art(sheet, PLAYER_CELL, PLAYER_ART);

    const bool written = ExportImage(sheet, output);
    UnloadImage(sheet);
    if (!written) {
        std::fprintf(stderr, "make_tiles: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
