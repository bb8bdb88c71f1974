#pragma once

#include "host/records.h"
#include "host/result.h"
#include "host/utility_commands.h"
#include "ui/export/export_subject.h"
#include "ui/host_client/host_api.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nivora {

// Source text of the save-state label after a written export (translated when shown).
inline constexpr const char* kMarkdownExportedText = "Markdownを書き出しました";

// What the native save dialog is opened with.
struct SaveDialogRequest {
    std::string filterName;
    std::string extension;
    std::string proposedName;
};

struct MarkdownExportRequest {
    // Rendered only while it is written: the project's text is never held twice.
    std::shared_ptr<const Project> subject;
    SaveDialogRequest dialog;
};

// Writes the subject's Markdown into the sink as it is produced.
ExportPieces markdownPieces(std::shared_ptr<const Project> subject);

// The subject's name with the characters file systems refuse replaced by "_", plus ".md".
std::string proposedMarkdownFileName(const Project& subject);

// Builds the subject of the scope; nothing is touched in the project.
MarkdownExportRequest prepareMarkdownExport(const Project& activeProject, ExportScope scope);

// After the write: either the save-state text to show, or the host's message as it came
// (untranslated, no prefix) for a modal message box.
struct ExportOutcome {
    std::optional<std::string> saveStateText;
    std::optional<std::string> errorMessage;
};
ExportOutcome markdownExportOutcome(const Result<void>& written);

// The services the main window lends to the export.
struct MarkdownExportServices {
    std::function<std::optional<std::string>(const SaveDialogRequest&)> chooseSavePath;
    // HostApi::writeExportAsProduced: the host answers later, on the interface thread.
    std::function<void(const std::string& path, ExportPieces content, HostDone<void> done)> writeExport;
    std::function<void(const std::string& sourceText)> setSaveStateText;
    std::function<void(const std::string& message)> showMessage;
};

// The whole flow: render, ask for a path (a cancel stops silently), write, report.
void exportMarkdown(const Project& activeProject, ExportScope scope, const MarkdownExportServices& services);

} // namespace nivora
