#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace nivora {

// SHA-256 of the values a row holds, each with its kind and length, so that two rows have the
// same digest only when every column holds the same value of the same kind.
using Digest = std::array<unsigned char, 32>;

Digest digestOfText(std::string_view text);

// The values of one nodes row, in column order; the body by its digest.
struct NodeRowValues {
    std::string_view id;
    std::optional<std::string_view> parentId;
    std::int64_t orderIndex = 0;
    std::string_view title;
    std::optional<std::string_view> icon;
    Digest body{};
    std::string_view theme;
    std::string_view tags;
    std::int64_t collapsed = 0;
    std::int64_t locked = 0;
    std::string_view createdAt;
    std::string_view updatedAt;
};

Digest digestOfRow(const NodeRowValues& row);

} // namespace nivora
