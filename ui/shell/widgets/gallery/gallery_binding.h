#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace nivora {

class DialogService;
class DownloadOffer;
class ImageGallery;
class PromptOverlay;
class WorkspaceState;

// The image gallery as the window uses it: opened over the window on the active project,
// following every change of it while open; its renames, deletions and applied shrinks are
// booked on the active project (no outline undo step) and make an open note reload; its
// downloads go through the download offer; its question is asked in the window's prompt.
class GalleryBinding : public QObject {
    Q_OBJECT
public:
    struct Services {
        WorkspaceState& state;
        DialogService& dialogs;
        DownloadOffer& downloads;
        // The window's prompt, for the gallery's question (the dialogs' confirmation without one).
        PromptOverlay* prompt = nullptr;
    };

    GalleryBinding(QWidget* host, Services services, QObject* parent = nullptr);

    void open();
    // The open gallery, or null.
    ImageGallery* gallery() const;

private:
    void confirm(const QString& title, const QString& question, std::function<void()> accepted);
    void refresh();
    template <class Change>
    void book(Change&& change);

    QWidget* m_host = nullptr;
    Services m_services;
    QPointer<ImageGallery> m_gallery;
};

} // namespace nivora
