#pragma once

#include "host/records.h"

#include <optional>
#include <string>

namespace nivora {

inline constexpr const char* kUntitledNodeTitle = "無題";
inline constexpr const char* kUntitledProjectName = "無題のアウトライン";

// A fresh node: new UUID, empty body, theme plain, createdAt == updatedAt == now.
OutlineNode createNode(std::string title, std::optional<std::string> parentId = std::nullopt,
                       std::int64_t orderIndex = 0);

// One top-level node "無題", selected; dirty, updatedAt now.
Project createBlankProject(std::string name = kUntitledProjectName);

} // namespace nivora
