#pragma once

#include "host/records.h"
#include "host/result.h"
#include "ui/host_client/host_api.h"
#include "ui/model/settings_store.h"
#include "ui/model/workspace.h"

#include <functional>
#include <vector>

namespace nivora {

// Written by other programs that share the store; the desktop program only reads them.
inline constexpr const char* kWorkspaceSettingsKey = "nivora-outline-workspace-v1";
inline constexpr const char* kLocalExitDraftsSettingsKey = "nivora-outline-exit-drafts-v1";
inline constexpr const char* kFirstRunSettingsKey = "nivora-outline-first-run-v1";

// The stored workspace with its nodes normalised and usage nodes repaired; the default
// workspace when nothing usable is stored. Never fails.
Workspace loadWorkspace(const SettingsStore& store);

// Each draft, marked dirty, takes the place of the base project with its id or is appended.
// The base is the workspace's projects when the store holds a workspace, else nothing.
std::vector<Project> mergeDrafts(const Workspace& workspace, const SettingsStore& store,
                                 const std::vector<Project>& drafts);

// What can be decided before the host answers: the stored workspace, the local exit drafts,
// the usage-node repair of every project.
Workspace assembleLocalWorkspace(const SettingsStore& store);

// The host's exit drafts (or its failure), then the first-run rule; stores the marker.
Workspace settleWorkspace(Workspace workspace, SettingsStore& store, const Result<std::vector<Project>>& hostDrafts);

// Asks the host for its exit drafts without waiting; the answer comes once, later. Built from
// HostApi::loadExitDrafts.
using LoadExitDrafts = std::function<void(HostDone<std::vector<Project>> done)>;

// The whole start-up: returns the workspace to show at once and calls `settled` exactly once
// with the final one when the host has answered (at once when `loadExitDrafts` is empty: no
// host). Stashing drafts must wait for that moment. The store must outlive the answer.
Workspace startWorkspace(SettingsStore& store, const LoadExitDrafts& loadExitDrafts,
                         std::function<void(Workspace)> settled);

} // namespace nivora
