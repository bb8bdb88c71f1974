#include "ui/images/median_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace nivora {
namespace {

std::vector<Rgba> sorted(std::vector<Rgba> colours)
{
    auto key = [](const Rgba& c) { return std::tuple(c.r, c.g, c.b, c.a); };
    std::sort(colours.begin(), colours.end(), [&](const Rgba& x, const Rgba& y) { return key(x) < key(y); });
    return colours;
}

TEST(MedianCut, FewColoursStayExceptTransparentPixelsBecomeZero)
{
    std::mt19937 random(7);
    std::vector<Rgba> colours;
    for (int i = 0; i < 255; ++i)
        colours.push_back(
            {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(1 + random() % 255)});
    std::vector<Rgba> pixels;
    for (int i = 0; i < 400 * 300; ++i) {
        if (i % 7 == 3)
            pixels.push_back({std::uint8_t(i), 9, 200, 0}); // transparent with colour left in it
        else
            pixels.push_back(colours[random() % colours.size()]);
    }
    std::vector<Rgba> expected = pixels;
    for (Rgba& p : expected)
        if (p.a == 0) p = Rgba{};

    quantizeMedianCut(pixels);
    EXPECT_EQ(pixels, expected);
}

TEST(MedianCut, ABoxIsNeverSplitEmptyWhenOneColourDominates)
{
    // White outweighs everything and sorts last on every channel: a plain median would put
    // all colours in the first half.
    std::vector<Rgba> pixels(5000, Rgba{255, 255, 255, 255});
    const std::vector<Rgba> others = {{0, 0, 0, 200}, {10, 20, 30, 255}, {40, 10, 90, 128}, {90, 90, 90, 255}};
    for (std::size_t i = 0; i < others.size(); ++i) pixels[i * 100] = others[i];

    const std::vector<Rgba> palette = medianCutPalette(pixels);
    std::vector<Rgba> expected = others;
    expected.push_back({255, 255, 255, 255});
    expected.push_back({0, 0, 0, 0}); // added when the picture has none
    EXPECT_EQ(sorted(palette), sorted(expected));
}

TEST(MedianCut, SplitOrderTiesAndRoundingHalfUp)
{
    // One transparent pixel, then reds 0…255: 257 colours of weight 1 for 256 boxes. Halving
    // leaves runs of two; the equal spreads split first-in-list first, so the last pair
    // (254, 255) is the one left, and its mean 254.5 rounds up.
    std::vector<Rgba> pixels = {{0, 0, 0, 0}};
    for (int r = 0; r < 256; ++r) pixels.push_back({std::uint8_t(r), 0, 0, 255});

    const std::vector<Rgba> palette = medianCutPalette(pixels);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[0], (Rgba{0, 0, 0, 0}));
    for (int r = 0; r <= 253; ++r) EXPECT_EQ(palette[std::size_t(r) + 1], (Rgba{std::uint8_t(r), 0, 0, 255})) << r;
    EXPECT_EQ(palette[255], (Rgba{255, 0, 0, 255}));
}

TEST(MedianCut, SamplesEveryStepthPixelOfLargePictures)
{
    // 180,001 pixels: step 2, so only the red pixels at even indices are counted, and blue is
    // mapped to the nearest of red and the added transparent colour (which sorts first on r).
    std::vector<Rgba> pixels(180001);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 2 == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    const std::vector<Rgba> palette = medianCutPalette(pixels);
    EXPECT_EQ(palette, (std::vector<Rgba>{{0, 0, 0, 0}, {255, 0, 0, 255}}));

    quantizeMedianCut(pixels);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](Rgba p) { return p == Rgba{255, 0, 0, 255}; }));
}

TEST(MedianCut, NearestColourWeighsAlphaTwiceAndKeepsTheFirstOnTies)
{
    struct Row {
        const char* what;
        Rgba pixel;
        std::vector<Rgba> palette;
        Rgba expected;
    };
    const std::vector<Row> rows = {
        {"alpha counts double", {20, 0, 0, 255}, {{0, 0, 0, 255}, {20, 0, 0, 240}}, {0, 0, 0, 255}},
        {"colour nearer", {20, 0, 0, 255}, {{0, 0, 0, 255}, {20, 0, 0, 245}}, {20, 0, 0, 245}},
        {"tie: first entry", {20, 0, 0, 255}, {{10, 0, 0, 255}, {30, 0, 0, 255}}, {10, 0, 0, 255}},
        {"transparent is (0,0,0,0)", {200, 100, 50, 0}, {{150, 100, 50, 10}, {0, 0, 0, 0}}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        std::vector<Rgba> pixels = {row.pixel};
        mapToPalette(pixels, row.palette);
        EXPECT_EQ(pixels[0], row.expected) << row.what;
    }
}

} // namespace
} // namespace nivora
