#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace nivora {

class DialogService;
class DownloadOffer;
class ImageGallery;
class WorkspaceState;

// The image gallery as the window uses it: opened over the window on the active project,
// following every change of it while open; its renames, deletions and applied shrinks are
// booked on the active project (no outline undo step) and make an open note reload; its
// downloads go through the download offer; its question is asked through the dialogs.
class GalleryBinding : public QObject {
    Q_OBJECT
public:
    struct Services {
        WorkspaceState& state;
        DialogService& dialogs;
        DownloadOffer& downloads;
    };

    GalleryBinding(QWidget* host, Services services, QObject* parent = nullptr);

    void open();
    // The open gallery, or null.
    ImageGallery* gallery() const { return m_gallery; }

private:
    void refresh();
    template <class Change>
    void book(Change&& change);

    QWidget* m_host = nullptr;
    Services m_services;
    QPointer<ImageGallery> m_gallery;
};

} // namespace nivora
