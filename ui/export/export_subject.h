#pragma once

#include "host/records.h"

#include <string>

namespace nivora {

enum class ExportScope { Node, Whole };

// Exports name a project without a chosen name by this untranslated text, in every language.
inline constexpr const char* kExportFallbackName = "新規";

// The project handed to an export, built for the occasion and never stored: the whole project
// under its display name, or a one-node project of the selected node (children left out).
Project exportSubject(const Project& project, ExportScope scope);

} // namespace nivora
