#pragma once

#include "ui/i18n/translate.h"
#include "ui/images/image_conversion.h"
#include "ui/outline/node_links.h"
#include "ui/shell/notifications.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace nivora {

class DialogService;
class DownloadOffer;
class EditorEngine;
class NoteBodyView;
class NodeLinkPicker;
class WebLinkPicker;
class WorkspaceState;

// What a note does with its pictures: a click follows the picture's link or shows it at its
// own size, a right-click opens the image menu (copy, save, links, removal), the link dialogs
// set the picture's links. Clicks and menus travel as the window's notifications, so that
// whoever shows a picture or a menu need not know the note.
class NoteImageActions : public QObject {
    Q_OBJECT

public:
    struct Parts {
        WorkspaceState& state;
        EditorEngine& engine;
        NoteBodyView& body;
        WebLinkPicker& webLinkDialog;
        NodeLinkPicker& nodeLinkDialog;
    };
    struct Handlers {
        std::function<void(const QString& address)> openExternal;
        std::function<void(const ImagePreviewNotice& notice)> showOriginal;
        // Dropped pictures into the note at a document position.
        std::function<void(std::vector<ImageFile> files, int position)> insertImages;
        std::function<std::vector<LinkTarget>()> linkTargets;
        // After a command changed the note.
        std::function<void()> changed;
    };
    NoteImageActions(Parts parts, Handlers handlers, QWidget* pane);

    void setServices(DialogService* dialogs, DownloadOffer* downloads)
    {
        m_dialogs = dialogs;
        m_downloads = downloads;
    }
    QMenu* menu() const { return m_menu.data(); }

private:
    void click(int blockPosition);
    void requestMenu(int blockPosition, const QPoint& viewportPoint);
    void openMenu(const ImageContextMenuNotice& notice);
    void copyImage(int blockPosition);
    void saveImage(int blockPosition);
    void run(bool applied);

    Parts m_parts;
    Handlers m_handlers;
    QWidget* m_pane;
    Translate m_translate;
    DialogService* m_dialogs = nullptr;
    DownloadOffer* m_downloads = nullptr;
    QPointer<QMenu> m_menu;
};

} // namespace nivora
