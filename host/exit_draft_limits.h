#pragma once

#include <cstddef>

namespace nivora {

// The exit-draft store's limits; the host enforces them and the interface measures against the
// same figures so that it refuses first.
inline constexpr std::size_t kMaxExitDraftProjects = 20;
inline constexpr std::size_t kMaxExitDraftPayloadBytes = 1024 * 1024;

} // namespace nivora
