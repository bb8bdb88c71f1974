/*
 * Turns dropped file paths into content for the selected note. handleWindowFileDrop() checks the
 * node, planFileDrop() decides between pictures and Markdown, and the chosen files are read
 * through callbacks on the host. Pictures go through a chain of reads that ends in a single call
 * to the state; Markdown needs one read and then an import.
 */
#include "ui/shell/window_file_drop.h"

#include "host/ascii_case.h"
#include "ui/convert/markdown_import.h"
#include "ui/host_client/host_api.h"
#include "ui/model/workspace.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/workspace_state.h"

#include <QPointer>

#include <array>
#include <memory>

namespace nivora {

namespace {

// Reads the pictures one after another; the last answer hands them all on.
struct PictureReading {
    // References, not owned: the state, host and dialogs must live as long as the guard, whose end
    // stops the chain.
    WorkspaceState& state;
    const HostApi& host;
    DialogService& dialogs;
    QPointer<QObject> guard;
    std::vector<std::string> paths;
    QPoint point;
    // Its size is also the position in `paths`: with one of three read, paths[1] is next.
    std::vector<ImageFile> files;
};

// The callback holds the shared reading, which keeps it alive between reads. A failed read stops
// the chain, so pictures already read are not sent either.
void readNextPicture(std::shared_ptr<PictureReading> reading)
{
    if (reading->files.size() == reading->paths.size()) {
        reading->state.sendImageFileDrop({std::move(reading->files), reading->point});
        return;
    }
    const std::string& path = reading->paths[reading->files.size()];
    reading->host.readImageFile(QString::fromStdString(path), [reading, path](Result<QByteArray> bytes) {
        if (!reading->guard) return;
        if (!bytes) {
            reading->dialogs.showMessage(QString::fromStdString(bytes.error()));
            return;
        }
        reading->files.push_back({lastPathComponent(path, "image"), droppedImageMediaType(path), std::move(*bytes)});
        readNextPicture(reading);
    });
}

} // namespace

std::string droppedImageMediaType(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> types{{
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".gif", "image/gif"},
        {".bmp", "image/bmp"},
    }};
    // Only the end of the path counts: "A.JPG" gives image/jpeg, "notes.md" gives nothing.
    for (const auto& [extension, type] : types)
        if (endsWithIgnoringAsciiCase(path, extension)) return std::string(type);
    return {};
}

// One picture is enough to leave Markdown out: a.md with b.png plans only b.png.
FileDropPlan planFileDrop(const std::vector<std::string>& paths)
{
    FileDropPlan plan;
    for (const std::string& path : paths)
        if (!droppedImageMediaType(path).empty()) plan.imagePaths.push_back(path);
    if (!plan.imagePaths.empty()) return plan;
    for (const std::string& path : paths) {
        if (endsWithIgnoringAsciiCase(path, ".md")) {
            plan.markdownPath = path;
            break;
        }
    }
    return plan;
}

void handleWindowFileDrop(WorkspaceState& state, const HostApi& host, DialogService& dialogs,
                          const QStringList& paths, const QPoint& windowPoint, QObject* guard)
{
    const Project& project = state.activeProject();
    const OutlineNode* node = selectedNode(project);
    if (!node || node->locked) return;
    std::vector<std::string> dropped;
    for (const QString& path : paths) dropped.push_back(path.toStdString());
    FileDropPlan plan = planFileDrop(dropped);
    if (!plan.imagePaths.empty()) {
        readNextPicture(std::make_shared<PictureReading>(
            PictureReading{state, host, dialogs, guard, std::move(plan.imagePaths), windowPoint, {}}));
        return;
    }
    if (!plan.markdownPath) return;
    // Copied because the node belongs to a project that may change before the read answers; the
    // import is still addressed to the node selected at the drop.
    const std::string nodeId = node->id;
    const std::string path = *plan.markdownPath;
    QPointer<QObject> alive(guard);
    host.readTextFile(QString::fromStdString(path), [&state, &dialogs, alive, nodeId, path](Result<QString> text) {
        if (!alive) return;
        if (!text) {
            dialogs.showMessage(QString::fromStdString(text.error()));
            return;
        }
        state.importMarkdown(text->toStdString(), lastPathComponent(path, "Markdown.md"), nodeId);
        state.setSaveStateText(kMarkdownImportedState);
    });
}

} // namespace nivora
