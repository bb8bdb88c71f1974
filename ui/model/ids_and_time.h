#pragma once

#include <string>

namespace nivora {

// A random version-4 UUID, 36 lower-case characters.
std::string newUuid();

// The current time in UTC as YYYY-MM-DDTHH:MM:SS.mmmZ.
std::string nowIso();

} // namespace nivora
