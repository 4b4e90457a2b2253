// Draws the game's tile sheet, a grid of 16 x 16 cells, 28 columns by 3 rows, with raylib's image
// functions (no window needed): foliage at cell (0, 2), two walls at (1, 2) and (2, 2), and the
// player at (27, 0); every other cell stays transparent. The game multiplies each cell by a tint
// colour (foliage by green, the player by dark blue), so everything is drawn in light greys and the
// tint alone gives the colour. The textures are made from a fixed hash, so every run writes the
// same picture, and they wrap around their cell edges so that neighbouring tiles join up.
// Usage: make_tiles [OUTPUT], OUTPUT defaulting to assets/tiles.png.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include <raylib.h>

constexpr int CELL_SIZE = 16;      // pixels on each edge of a cell
constexpr int SHEET_COLUMNS = 28;  // cells
constexpr int SHEET_ROWS = 3;      // cells
constexpr const char* DEFAULT_OUTPUT = "assets/tiles.png";

// Grey levels of the drawing, 0 to 255, before the game's tint.
constexpr int OUTLINE = 88;
constexpr int SHADOW = 140;
constexpr int MID = 190;
constexpr int LIGHT = 222;
constexpr int WHITE_LEVEL = 255;

// The player seen from above and in front, one character a pixel: '.' transparent, 'o' outline,
// 'm' mid (hair, trousers), 'l' light (shirt), 'w' white (skin, the brightest under the tint).
constexpr std::string_view PLAYER_ART[CELL_SIZE] = {
    "................", "......oooo......", ".....ommmmo.....", "....ommmmmmo....",
    "....omwwwwmo....", "....owowwowo....", "....owwwwwwo....", ".....oowwoo.....",
    "...oolllllloo...", "..olllwllwlllo..", "..ollollllollo..", "..owoolllloowo..",
    "...ooommmmooo...", "....ommoommo....", "....ommoommo....", "....ooo..ooo....",
};

struct Cell {
    int column;
    int row;
};

constexpr Cell FOLIAGE_CELL{0, 2};
constexpr Cell BRICK_CELL{1, 2};
constexpr Cell STONE_CELL{2, 2};
constexpr Cell PLAYER_CELL{27, 0};

consteval bool art_is_square(const std::string_view (&art)[CELL_SIZE]) {
    for (std::string_view line : art) {
        if (line.size() != CELL_SIZE) return false;
    }
    return true;
}
static_assert(art_is_square(PLAYER_ART), "every line of the player art is one cell wide");

static Color grey(int level) {
    const int clamped = level < 0 ? 0 : (level > 255 ? 255 : level);
    const auto v = static_cast<unsigned char>(clamped);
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

static int wrap(int v) { return ((v % CELL_SIZE) + CELL_SIZE) % CELL_SIZE; }

// put: one pixel of a cell, at a position within it that wraps around the cell's edges.
static void put(Image& sheet, Cell cell, int x, int y, Color colour) {
    ImageDrawPixel(&sheet, cell.column * CELL_SIZE + wrap(x), cell.row * CELL_SIZE + wrap(y),
                   colour);
}

// draw_foliage: a grass ground with tufts of blades, each blade lit at its tip and shaded at
// its root.
static void draw_foliage(Image& sheet, Cell cell) {
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            int level = MID - 14 + jitter(x, y, 1, 10);
            if (hash(x, y, 2) % 16 == 0) level = SHADOW;
            put(sheet, cell, x, y, grey(level));
        }
    }
    constexpr int TUFTS = 8;
    for (int t = 0; t < TUFTS; ++t) {
        // Tufts sit on a jittered grid of 4 x 2, each other column staggered by half a row,
        // so they spread over the cell without forming lines when tiles repeat.
        const int column = t % 4;
        const int root_x = column * 4 + 1 + jitter(t, 0, 3, 1);
        const int root_y = (t / 4) * 8 + (column % 2) * 4 + 3 + jitter(t, 1, 3, 2);
        const int first = -static_cast<int>(hash(t, 2, 3) % 2);  // two or three blades
        for (int blade = first; blade <= 1; ++blade) {
            const int height = 2 + static_cast<int>(hash(t, blade, 4) % 3);
            const int x = root_x + blade;
            put(sheet, cell, x, root_y + 1, grey(SHADOW - 10));
            for (int i = 0; i < height; ++i) {
                const bool tip = i == height - 1;
                // Outer blades lean outwards at the tip.
                const int lean = tip ? blade : 0;
                put(sheet, cell, x + lean, root_y - i, grey(tip ? WHITE_LEVEL : LIGHT));
            }
        }
    }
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

static Color art_colour(char c) {
    switch (c) {
        case 'o':
            return grey(OUTLINE);
        case 'm':
            return grey(MID - 30);
        case 'l':
            return grey(LIGHT);
        case 'w':
            return grey(WHITE_LEVEL);
        default:
            return BLANK;
    }
}

static void draw_art(Image& sheet, Cell cell, const std::string_view (&art)[CELL_SIZE]) {
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            put(sheet, cell, x, y, art_colour(art[y][static_cast<std::size_t>(x)]));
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
