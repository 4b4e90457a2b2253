// The tile sheet as a player sees it under the game's tints: texts, player and walls stand out from
// the ground. Contrast is the WCAG ratio, from 1 (none) to 21 (white on black).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <raylib.h>

#include "tests/support/capture.h"
#include "tests/support/scratch.h"

namespace {

// Undoes the sRGB transfer curve for a channel from 0 to 1, since luminance is a weighted sum of
// linear light; near black the curve is a straight line.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The tint multiplies each channel, so dividing by 255 * 255 brings the product back to 0 to 1:
// grey 33 under a tint channel of 228 gives 7524 / 65025, about 0.116. The default WHITE changes
// nothing.
double luminance(Color c, Color tint = WHITE) {
    constexpr double FULL = 255.0 * 255;
    return 0.2126 * linear(c.r * tint.r / FULL) + 0.7152 * linear(c.g * tint.g / FULL) +
           0.0722 * linear(c.b * tint.b / FULL);
}

// The order of the arguments does not matter, and the 0.05 keeps the divisor above zero for black.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The luminance of each pixel that a cell shows under a tint.
std::vector<double> tinted_cell(int column, int row, Color tint) {
    const Image sheet = LoadImage(TILE_SHEET);
    std::vector<double> pixels;
    for (int i = 0; i < 16 * 16; i++) {
        const Color c = GetImageColor(sheet, 16 * column + i % 16, 16 * row + i / 16);
        // Transparent pixels are left out, so the size of the result counts the opaque ones, which
        // the tests below rely on.
        if (c.a != 0) pixels.push_back(luminance(c, tint));
    }
    UnloadImage(sheet);
    return pixels;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values) sum += value;
    return sum / static_cast<double>(values.size());
}

// The share of the pixels, from 0 to 1, that have at least this contrast with a luminance.
double share_apart(const std::vector<double>& pixels, double other, double ratio) {
    double count = 0;
    for (const double pixel : pixels) count += contrast(pixel, other) >= ratio;
    return count / static_cast<double>(pixels.size());
}

Bytes rgba_of(const char* path) {
    Image image = LoadImage(path);
    // Fixes the layout at four bytes a pixel, which the length below assumes; a loaded PNG may
    // have another format.
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const auto* data = static_cast<const uint8_t*>(image.data);
    const Bytes bytes(data, data + 4 * image.width * image.height);
    UnloadImage(image);
    return bytes;
}

struct TileSheet : testing::Test {
    std::vector<double> ground = tinted_cell(0, 2, GREEN);
};

TEST_F(TileSheet, BothTextsCanBeReadOnTheGround) {
    // Of 256 ground pixels at least 205 must pass, which leaves room for some lighter ones.
    EXPECT_GE(share_apart(ground, luminance(RED), 3), 0.8) << "the head-up line";
    EXPECT_GE(share_apart(ground, luminance(LIME), 3), 0.8) << "the frame-rate counter";
}

TEST_F(TileSheet, GroundHasNoHolesShowsPlantsAndIsNotTheBlackOfAnEmptyChunk) {
    ASSERT_EQ(ground.size(), 256u);
    // At least 6 of the 256 pixels must differ this much from the mean.
    EXPECT_GE(share_apart(ground, mean(ground), 1.5), 0.02);
    EXPECT_EQ(share_apart(ground, luminance(BLACK), 1.1), 1);
}

TEST_F(TileSheet, PlayerAndWallsStandOutFromTheGround) {
    const std::vector<double> player = tinted_cell(27, 0, DARKBLUE);
    EXPECT_GE(contrast(mean(player), mean(ground)), 2);
    EXPECT_LT(player.size(), 200u) << "a figure, not a square";
    EXPECT_GT(share_apart(player, mean(player), 2), 0) << "with a face";
    for (const int wall_column : {1, 2}) {
        EXPECT_GE(share_apart(tinted_cell(wall_column, 2, GRAY), mean(ground), 2), 0.6);
    }
}

TEST_F(TileSheet, IsWhatMakeTilesDraws) {
    const ScratchDir scratch;
    const Child child = fork_child();
    // execl returns only on failure; _exit then ends the child with a nonzero status, before it
    // can run on through the parent's tests.
    if (child.pid == 0) _exit(execl(MAKE_TILES_BINARY, "make_tiles", "drawn.png", nullptr));
    ASSERT_EQ(wait_for(child).status, 0);
    // Compares decoded pixels, so a different PNG compression does not matter.
    EXPECT_TRUE(rgba_of("drawn.png") == rgba_of(TILE_SHEET)) << "run `make tiles`";
}

}  // namespace
