#pragma once

// Files dropped on the note: pictures go into the note at the drop point, else the first
// Markdown file replaces the note's body.

#include "ui/images/image_conversion.h"

#include <QPoint>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace nivora {

class DialogService;
class HostApi;
class WorkspaceState;

// The media type of a dropped picture by its extension (png, jpg, jpeg, webp, gif, bmp in any
// case), or empty for any other file.
std::string droppedImageMediaType(std::string_view path);

struct FileDropPlan {
    std::vector<std::string> imagePaths; // in drop order
    std::optional<std::string> markdownPath; // only when no picture was dropped
};
FileDropPlan planFileDrop(const std::vector<std::string>& paths);

// Acts on a drop over the selected node's note: ignored without a selected node or for a
// locked one. Pictures are read one after another and handed on as nivora-image-file-drop
// with the drop point; a Markdown file replaces the body (one undoable step in the open
// editor) and the save state says so. A failed read is shown as a message. `guard` ends the
// work when it is gone.
void handleWindowFileDrop(WorkspaceState& state, const HostApi& host, DialogService& dialogs,
                          const QStringList& paths, const QPoint& windowPoint, QObject* guard);

} // namespace nivora
