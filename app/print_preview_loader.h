#pragma once

#include <QString>

namespace nivora {

class DialogService;
class DownloadOffer;
class WindowView;
class WorkspaceState;

// Makes the window's print command open the print preview over the view. The preview library
// (and the web engine with it) is loaded at the first command, from `libraryFolder` (the
// program's own folder when empty). Each command takes the page of the active project as it is
// at that moment; a library that cannot be loaded is reported in a message box.
void installPrintPreview(WindowView& view, WorkspaceState& state, DownloadOffer& downloads, DialogService& dialogs,
                         const QString& libraryFolder = {});

} // namespace nivora
