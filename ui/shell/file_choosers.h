#pragma once

#include "ui/shell/dialog_service.h"

#include <QString>

#include <optional>

namespace nivora {

// The window's file dialogs for outline files (.nvx) and Markdown (.md). A save dialog proposes
// the name made safe for a file system plus the extension. A cancelled dialog, or one that
// answers no text, gives nothing.
std::optional<QString> chooseOutlineFileToOpen(DialogService& dialogs);
std::optional<QString> chooseOutlineFileToSave(DialogService& dialogs, const QString& name);
std::optional<QString> chooseMarkdownFileToOpen(DialogService& dialogs);
std::optional<QString> chooseMarkdownFileToSave(DialogService& dialogs, const QString& name);

} // namespace nivora
