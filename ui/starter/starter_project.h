#pragma once

#include "host/records.h"
#include "ui/model/node_factory.h"
#include "ui/model/workspace.h"

#include <string>
#include <string_view>

namespace nivora {

inline constexpr const char* kDefaultWorkspaceProjectName = "私のアウトライン";
inline constexpr const char* kUsageNodeIcon = "📖";

// The five starter nodes in `language`: welcome (with the emblem), usage, ideas with today below
// it, user guide. Not dirty, updatedAt now, the welcome node selected.
Project createStarterProject(std::string name = kUntitledProjectName, std::string_view language = "ja");

// The Japanese starter project "私のアウトライン", whatever the interface language.
Workspace createDefaultWorkspace();

// Exactly the usage title of one of the interface languages.
bool isUsageTitle(std::string_view title);

// A project of more than one node without a top-level usage node gets the Japanese one at
// position 1; dirty, updatedAt and selectedId stay. Returns the input when nothing is needed.
Project ensureUsageNode(const Project& project);

} // namespace nivora
