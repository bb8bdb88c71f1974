/*
 * Carries a Markdown export from the chosen scope to the report of its result. The subject is
 * built as a project of its own first, then a path is asked for, and the text is produced while
 * the write runs. The result arrives in a callback that may run after exportMarkdown has returned.
 */
#include "ui/export/markdown_export_flow.h"

#include "ui/export/markdown_export.h"
#include "ui/text/safe_file_name.h"

namespace nivora {

std::string proposedMarkdownFileName(const Project& subject)
{
    return safeFileName(QString::fromStdString(subject.name)).toStdString() + ".md";
}

MarkdownExportRequest prepareMarkdownExport(const Project& activeProject, ExportScope scope)
{
    auto subject = std::make_shared<const Project>(exportSubject(activeProject, scope));
    // Must come before the move below, which empties `subject`.
    SaveDialogRequest dialog{"Markdown", "md", proposedMarkdownFileName(*subject)};
    return {std::move(subject), std::move(dialog)};
}

ExportPieces markdownPieces(std::shared_ptr<const Project> subject)
{
    // The closure shares ownership of the subject, so it lives as long as the write holds these
    // pieces.
    return [subject = std::move(subject)](const TextSink& sink) { writeProjectMarkdown(*subject, sink); };
}

ExportOutcome markdownExportOutcome(const Result<void>& written)
{
    if (written.ok()) return {kMarkdownExportedText, std::nullopt};
    return {std::nullopt, written.error()};
}

void exportMarkdown(const Project& activeProject, ExportScope scope, const MarkdownExportServices& services)
{
    MarkdownExportRequest request = prepareMarkdownExport(activeProject, scope);
    const std::optional<std::string> path = services.chooseSavePath(request.dialog);
    if (!path) return;
    // The callback copies the two functions instead of referring to `services`, which may be gone
    // when the host answers.
    services.writeExport(
        *path, markdownPieces(std::move(request.subject)),
        [setSaveStateText = services.setSaveStateText, showMessage = services.showMessage](Result<void> written) {
            const ExportOutcome outcome = markdownExportOutcome(written);
            if (outcome.saveStateText)
                setSaveStateText(*outcome.saveStateText);
            else if (outcome.errorMessage)
                showMessage(*outcome.errorMessage);
        });
}

} // namespace nivora
