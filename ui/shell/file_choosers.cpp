/*
 * Opens the file dialogs for outline and Markdown files through the DialogService. Each function
 * passes a single filter and runs the answer through nonEmpty, so callers have just one "nothing"
 * case to test.
 */
#include "ui/shell/file_choosers.h"

#include "ui/text/safe_file_name.h"

namespace nivora {

namespace {

const FileDialogFilter kOutlineFilter{QStringLiteral("Nivora Outline File"), {QStringLiteral("nvx")}};
const FileDialogFilter kMarkdownFilter{QStringLiteral("Markdown"), {QStringLiteral("md")}};

// An empty path counts as cancelled; without this a caller would try to open or save a file with
// no name.
std::optional<QString> nonEmpty(std::optional<QString> path)
{
    if (path && path->isEmpty()) return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> chooseOutlineFileToOpen(DialogService& dialogs)
{
    return nonEmpty(dialogs.chooseFileToOpen({kOutlineFilter}));
}

std::optional<QString> chooseOutlineFileToSave(DialogService& dialogs, const QString& name)
{
    // The extension is added after the name is made safe, so a name that stays "Plan" is proposed
    // as "Plan.nvx".
    return nonEmpty(dialogs.chooseFileToSave({kOutlineFilter}, safeFileName(name) + QStringLiteral(".nvx")));
}

std::optional<QString> chooseMarkdownFileToOpen(DialogService& dialogs)
{
    return nonEmpty(dialogs.chooseFileToOpen({kMarkdownFilter}));
}

std::optional<QString> chooseMarkdownFileToSave(DialogService& dialogs, const QString& name)
{
    return nonEmpty(dialogs.chooseFileToSave({kMarkdownFilter}, safeFileName(name) + QStringLiteral(".md")));
}

} // namespace nivora
