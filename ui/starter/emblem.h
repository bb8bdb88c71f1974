#pragma once

#include <string>

namespace nivora {

inline constexpr const char* kEmblemFileName = "Nivora Owl Icon.png";

// The program's emblem, a PNG of 186 × 182 pixels, as a data URL.
std::string emblemPicture();

} // namespace nivora
