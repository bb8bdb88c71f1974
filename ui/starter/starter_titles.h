#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace nivora {

// Welcome, usage, ideas, things to consider today, user guide — the order of the starter nodes.
using StarterTitles = std::array<std::string_view, 5>;

inline constexpr std::size_t kUsageTitleIndex = 1;
inline constexpr std::size_t kUserGuideTitleIndex = 4;

// The titles of a language code; Japanese for anything that is not one of the 18 codes.
StarterTitles starterTitles(std::string_view language);

} // namespace nivora
