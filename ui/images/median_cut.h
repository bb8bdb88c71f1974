#pragma once

// Colour reduction of transparent pictures to at most 256 RGBA colours: median cut over a
// sample of at most about 180,000 pixels, then every pixel mapped to its nearest palette
// colour. No dithering. The steps and tie rules are fixed so that results are reproducible.

#include <cstdint>
#include <span>
#include <vector>

namespace nivora {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};
static_assert(sizeof(Rgba) == 4);

inline constexpr int kMaxPaletteColours = 256;
inline constexpr std::size_t kMedianCutSampleTarget = 180000;

// The palette for `pixels` (row by row from the top left), in box order.
std::vector<Rgba> medianCutPalette(std::span<const Rgba> pixels);

// Replaces every pixel by its nearest palette colour (dr² + dg² + db² + 2·da², first on ties).
// Fully transparent pixels are taken as (0, 0, 0, 0).
void mapToPalette(std::span<Rgba> pixels, std::span<const Rgba> palette);

// Both steps in place.
void quantizeMedianCut(std::span<Rgba> pixels);

} // namespace nivora
