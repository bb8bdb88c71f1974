#include "ui/export/markdown_export_flow.h"

#include "ui/export/markdown_export.h"

#include <string_view>

namespace nivora {

std::string proposedMarkdownFileName(const Project& subject)
{
    static constexpr std::string_view refused = "\\/:*?\"<>|";
    std::string name = subject.name;
    for (char& c : name) {
        if (refused.find(c) != std::string_view::npos)
            c = '_';
    }
    name += ".md";
    return name;
}

MarkdownExportRequest prepareMarkdownExport(const Project& activeProject, ExportScope scope)
{
    const Project subject = exportSubject(activeProject, scope);
    return {projectToMarkdown(subject), {"Markdown", "md", proposedMarkdownFileName(subject)}};
}

boost::json::object writeExportArguments(const std::string& path, const std::string& content)
{
    boost::json::object arguments;
    arguments["path"] = path;
    arguments["content"] = content;
    return arguments;
}

ExportOutcome markdownExportOutcome(const Result<void>& written)
{
    if (written.ok())
        return {kMarkdownExportedText, std::nullopt};
    return {std::nullopt, written.error()};
}

void exportMarkdown(const Project& activeProject, ExportScope scope, const MarkdownExportServices& services)
{
    MarkdownExportRequest request = prepareMarkdownExport(activeProject, scope);
    const std::optional<std::string> path = services.chooseSavePath(request.dialog);
    if (!path)
        return;
    services.writeExport(writeExportArguments(*path, request.content),
                         [setSaveStateText = services.setSaveStateText,
                          showMessage = services.showMessage](Result<void> written) {
                             const ExportOutcome outcome = markdownExportOutcome(written);
                             if (outcome.saveStateText)
                                 setSaveStateText(*outcome.saveStateText);
                             else if (outcome.errorMessage)
                                 showMessage(*outcome.errorMessage);
                         });
}

} // namespace nivora
