#pragma once

#include "host/records.h"

#include <string>

namespace nivora {

// The name, unless it is empty or one of the two "no name chosen" texts; then the file name
// without its last extension; then the fallback.
std::string displayName(const Project& project, const std::string& fallback);

} // namespace nivora
