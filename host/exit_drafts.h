/*
 * Stashes unsaved projects in one store that each successful save replaces; saving an empty list
 * removes the store.
 */
#pragma once

#include "host/exit_draft_limits.h"
#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"

#include <vector>

namespace nivora {

Result<void> saveExitDrafts(const HostContext& context, const std::vector<Project>& projects);
Result<std::vector<Project>> loadExitDrafts(const HostContext& context);
Result<void> clearExitDrafts(const HostContext& context);

} // namespace nivora
