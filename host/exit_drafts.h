#pragma once

#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"

#include <cstddef>
#include <vector>

namespace nivora {

inline constexpr std::size_t kMaxExitDraftProjects = 20;
inline constexpr std::size_t kMaxExitDraftPayloadBytes = 1024 * 1024;

Result<void> saveExitDrafts(const HostContext& context, const std::vector<Project>& projects);
Result<std::vector<Project>> loadExitDrafts(const HostContext& context);
Result<void> clearExitDrafts(const HostContext& context);

} // namespace nivora
