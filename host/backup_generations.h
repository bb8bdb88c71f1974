#pragma once

#include "host/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace nivora {

inline constexpr std::size_t kBackupGenerations = 10;

// <folder of the file>/.nivora-backups/<stem>; "outline" stands in for a stem that is missing
// or not valid UTF-8, and the current folder for a path without a folder part.
std::filesystem::path backupFolderFor(const std::string& outlinePath);

// Copies the outline file into its backup folder as <stem>-<millis>.nvx (the first free
// millisecond value from nowMillis on), then deletes the oldest *.nvx entries (any ASCII case)
// beyond ten, by code-point order of their names. Other entries are never touched.
Result<std::filesystem::path> backupBeforeSave(const std::string& outlinePath, std::int64_t nowMillis);

} // namespace nivora
