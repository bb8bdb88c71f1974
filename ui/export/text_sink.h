#pragma once

#include <functional>
#include <string_view>

namespace nivora {

// Where an export writes its text, piece by piece as it is produced: a big project's export
// never has to exist as one whole string.
using TextSink = std::function<void(std::string_view)>;

} // namespace nivora
