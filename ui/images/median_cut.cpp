/*
 * Reduces a picture to a small RGBA palette in two passes. The first samples pixels into weighted
 * distinct colours, keeps splitting the box with the widest channel range, and averages each final
 * box into one palette entry. The second replaces every pixel by its nearest entry, remembering
 * answers per colour. Both passes use packed 32-bit colour keys and the same hash table, and box
 * order matters throughout because it settles ties.
 */
#include "ui/images/median_cut.h"

#include <algorithm>
#include <array>
#include <optional>

namespace nivora {

namespace {

std::uint32_t pack(Rgba c)
{
    // Fully transparent pixels share key 0 whatever their hidden RGB. Other colours have a nonzero
    // low byte, so none collides with it.
    if (c.a == 0) return 0;
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

Rgba unpack(std::uint32_t key)
{
    return {std::uint8_t(key >> 24), std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
}

// Colour → small number, open addressing. Pictures of many megapixels meet millions of
// distinct colours, where std::unordered_map's node allocations dominate.
class ColourTable {
public:
    explicit ColourTable(std::size_t expected)
    {
        // Capacity must stay a power of two because probing wraps with a mask. Expecting 180001
        // colours needs 360002 slots and gives 524288.
        std::size_t capacity = 1024;
        while (capacity < expected * 2) capacity *= 2;
        m_slots.assign(capacity, kEmpty);
    }

    // The value stored for `key`, or nullopt.
    std::optional<std::uint32_t> find(std::uint32_t key) const
    {
        // The loop ends because insert keeps at least half of the slots empty, so a missing key
        // reaches an empty one.
        for (std::size_t i = slotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
            const std::uint64_t slot = m_slots[i];
            if (slot == kEmpty) return std::nullopt;
            if (std::uint32_t(slot >> 32) == key) return std::uint32_t(slot);
        }
    }

    // The key must not be present yet: nothing here looks for duplicates, so callers try find
    // first.
    void insert(std::uint32_t key, std::uint32_t value)
    {
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        place(key, value);
        ++m_count;
    }

private:
    // Opaque white has the key 0xFFFFFFFF, but its slot still differs from this marker because
    // stored values are small indices, never 0xFFFFFFFF.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    std::size_t slotOf(std::uint32_t key) const
    {
        // The low bits of the product depend only on the key's low bits, mostly alpha; the shifted
        // key mixes the colour channels into them.
        return std::size_t((key * 0x9E3779B1u) ^ (key >> 15)) & (m_slots.size() - 1);
    }

    void place(std::uint32_t key, std::uint32_t value)
    {
        std::size_t i = slotOf(key);
        while (m_slots[i] != kEmpty) i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = (std::uint64_t(key) << 32) | value;
    }

    void grow()
    {
        std::vector<std::uint64_t> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, kEmpty);
        // A slot's position depends on the table size, so entries are placed again rather than
        // copied across. m_count stays right because place does not count.
        for (std::uint64_t slot : old)
            if (slot != kEmpty) place(std::uint32_t(slot >> 32), std::uint32_t(slot));
    }

    std::vector<std::uint64_t> m_slots;
    std::size_t m_count = 0;
};

struct WeightedColour {
    Rgba colour;
    std::uint64_t weight = 0;
};

std::uint8_t channel(const Rgba& c, int index)
{
    switch (index) {
        case 0: return c.r;
        case 1: return c.g;
        case 2: return c.b;
        default: return c.a;
    }
}

struct Box {
    std::vector<WeightedColour> colours;
    int spread = -1; // -1: fewer than two colours
    int splitChannel = 0;

    // Must run again whenever colours changes, since splitting relies on both results. On equal
    // ranges the earlier channel wins, in the order r, g, b, a.
    void measure()
    {
        spread = -1;
        if (colours.size() < 2) return;
        for (int ch = 0; ch < 4; ++ch) {
            int lo = 255, hi = 0;
            for (const WeightedColour& wc : colours) {
                const int v = channel(wc.colour, ch);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (hi - lo > spread) {
                spread = hi - lo;
                splitChannel = ch;
            }
        }
    }
};

std::vector<WeightedColour> sampleColours(std::span<const Rgba> pixels)
{
    const std::size_t n = pixels.size();
    // Rounded up so the sample stays within the target: 400000 pixels give a step of 3 and 133334
    // samples.
    const std::size_t step = std::max<std::size_t>(1, (n + kMedianCutSampleTarget - 1) / kMedianCutSampleTarget);
    std::vector<WeightedColour> colours;
    ColourTable indexOf(std::min(n, kMedianCutSampleTarget + 1));
    for (std::size_t i = 0; i < n; i += step) {
        const std::uint32_t key = pack(pixels[i]);
        if (const auto found = indexOf.find(key)) {
            // Each sample stands for step pixels.
            colours[*found].weight += step;
        } else {
            indexOf.insert(key, std::uint32_t(colours.size()));
            colours.push_back({unpack(key), step});
        }
    }
    // Transparent black is always represented, with weight 1 if no sample had it. This also keeps
    // the list nonempty, so weightedMean never divides by zero, even for an empty picture.
    if (!indexOf.find(0)) colours.push_back({Rgba{}, 1});
    return colours;
}

Rgba weightedMean(const std::vector<WeightedColour>& colours)
{
    std::array<std::uint64_t, 4> sums{};
    std::uint64_t total = 0;
    for (const WeightedColour& wc : colours) {
        for (int ch = 0; ch < 4; ++ch) sums[ch] += wc.weight * channel(wc.colour, ch);
        total += wc.weight;
    }
    // Round half up in integers: floor(sum / total + 1/2).
    auto mean = [&](int ch) { return std::uint8_t((2 * sums[ch] + total) / (2 * total)); };
    // Values 10 and 11 of equal weight 1 give (2 * 21 + 2) / 4 = 11.
    return {mean(0), mean(1), mean(2), mean(3)};
}

} // namespace

std::vector<Rgba> medianCutPalette(std::span<const Rgba> pixels)
{
    std::vector<Box> boxes(1);
    boxes[0].colours = sampleColours(pixels);
    boxes[0].measure();

    while (boxes.size() < std::size_t(kMaxPaletteColours)) {
        // The value boxes.size() means that no box can be split; the strict comparison below keeps
        // the first of equally wide boxes.
        std::size_t chosen = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].spread >= 0 && (chosen == boxes.size() || boxes[i].spread > boxes[chosen].spread)) chosen = i;
        if (chosen == boxes.size() || boxes[chosen].spread == 0) break;

        Box& box = boxes[chosen];
        const int ch = box.splitChannel;
        // A stable sort leaves equal channel values in their previous order, so the cut is
        // reproducible.
        std::stable_sort(box.colours.begin(), box.colours.end(),
                         [ch](const WeightedColour& x, const WeightedColour& y) {
                             return channel(x.colour, ch) < channel(y.colour, ch);
                         });
        std::uint64_t total = 0;
        for (const WeightedColour& wc : box.colours) total += wc.weight;
        // Smallest k with weight(first k) >= total / 2, but never emptying the second half.
        std::size_t k = 1;
        // Weights 5, 1, 1, 1 cut after the first colour, since 2 * 5 >= 8. Weights 1, 1, 1, 5 cut
        // after the third, where the size bound stops the loop.
        std::uint64_t running = box.colours[0].weight;
        while (k < box.colours.size() - 1 && 2 * running < total) running += box.colours[k++].weight;

        Box second;
        second.colours.assign(box.colours.begin() + std::ptrdiff_t(k), box.colours.end());
        box.colours.resize(k);
        box.measure();
        second.measure();
        // Inserting may reallocate and invalidate the box reference, so it comes last. Placing the
        // second half right after the first keeps the palette order that ties depend on.
        boxes.insert(boxes.begin() + std::ptrdiff_t(chosen) + 1, std::move(second));
    }

    std::vector<Rgba> palette;
    palette.reserve(boxes.size());
    for (const Box& box : boxes) palette.push_back(weightedMean(box.colours));
    return palette;
}

void mapToPalette(std::span<Rgba> pixels, std::span<const Rgba> palette)
{
    if (palette.empty()) return;
    auto nearest = [&](Rgba c) {
        std::uint32_t best = 0;
        int bestDistance = -1;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const int dr = int(c.r) - palette[i].r;
            const int dg = int(c.g) - palette[i].g;
            const int db = int(c.b) - palette[i].b;
            const int da = int(c.a) - palette[i].a;
            // Alpha counts double; the largest possible distance, 5 * 255², is 325125 and fits an
            // int.
            const int distance = dr * dr + dg * dg + db * db + 2 * da * da;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = std::uint32_t(i);
            }
        }
        return best;
    };

    ColourTable answers(4096);
    std::uint32_t lastKey = 0;
    std::uint32_t lastAnswer = 0;
    bool haveLast = false;
    for (Rgba& pixel : pixels) {
        const std::uint32_t key = pack(pixel);
        // Neighbouring pixels repeat colours; the table lookup is the cost to skip.
        if (!haveLast || key != lastKey) {
            if (const auto found = answers.find(key)) {
                lastAnswer = *found;
            } else {
                // Searching with the unpacked key rather than the pixel ignores the hidden RGB of
                // transparent pixels.
                lastAnswer = nearest(unpack(key));
                answers.insert(key, lastAnswer);
            }
            lastKey = key;
            haveLast = true;
        }
        pixel = palette[lastAnswer];
    }
}

void quantizeMedianCut(std::span<Rgba> pixels)
{
    // The palette holds its own colours, so the pixels it was computed from can be overwritten in
    // place.
    const std::vector<Rgba> palette = medianCutPalette(pixels);
    mapToPalette(pixels, palette);
}

} // namespace nivora
