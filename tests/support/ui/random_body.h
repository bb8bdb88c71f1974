#pragma once

// Valid note bodies made from a seed, for round-trip and command tests: every element and mark
// type nested in every allowed way, in canonical form (what an editor would write back).

#include <boost/json/value.hpp>

#include <cstdint>

namespace nivora {

struct RandomBodyOptions {
    // Container levels (quotation, list item, table cell) below the document; 0 gives only
    // text blocks, rules and images.
    int maxDepth = 3;
    // Blocks in one container, list items in one list, rows and cells in one table (at least 1).
    int maxBlocks = 4;
    // Inline elements in one text block.
    int maxInlines = 6;
    // Quotations, list items, table cells and the document may then be left without content,
    // as the image gallery can leave them.
    bool allowEmptyContainers = false;
};

// The same seed and options always give the same body (the generator draws only raw
// std::mt19937 numbers, never a library distribution).
boost::json::value randomValidBody(std::uint32_t seed, const RandomBodyOptions& options = {});

} // namespace nivora
