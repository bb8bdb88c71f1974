/*
 * Connects the image gallery to the workspace, the dialogs and the download offer. open() builds a
 * gallery over the host widget and routes its requests: edits go through book() into the active
 * project, downloads to the offer, and questions to confirm(). Changes come back through the
 * workspace's signals to refresh(), which hands the gallery the new project, so the gallery's view
 * follows the workspace and not its own requests.
 */
#include "ui/shell/widgets/gallery/gallery_binding.h"

#include "ui/images/gallery/gallery_changes.h"
#include "ui/images/widgets/gallery/image_gallery.h"
#include "ui/outline/delete_request.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/settings.h"
#include "ui/shell/widgets/prompt/prompt_overlay.h"
#include "ui/shell/workspace_state.h"

namespace nivora {

GalleryBinding::GalleryBinding(QWidget* host, Services services, QObject* parent)
    : QObject(parent), m_host(host), m_services(services)
{
    WorkspaceState& state = m_services.state;
    // Connected for the binding's whole life, not per gallery; refresh() does nothing while none
    // is open.
    connect(&state, &WorkspaceState::projectsEdited, this, &GalleryBinding::refresh);
    connect(&state, &WorkspaceState::activeProjectChanged, this, &GalleryBinding::refresh);
    connect(&state, &WorkspaceState::workspaceReplaced, this, &GalleryBinding::refresh);
}

ImageGallery* GalleryBinding::gallery() const
{
    return m_gallery;
}

void GalleryBinding::open()
{
    // The guarded pointer becomes null when the gallery is deleted, so one gallery exists at a
    // time and a call before that does nothing.
    if (m_gallery) return;
    WorkspaceState& state = m_services.state;
    auto* gallery = new ImageGallery(m_host, state.translator());
    m_gallery = gallery;
    // The quality is handed over once here; a setting changed later reaches the next gallery
    // opened.
    gallery->setJpegQuality(state.settings().jpegQuality());
    gallery->setConfirm([this](const QString& title, const QString& question, std::function<void()> accepted) {
        confirm(title, question, std::move(accepted));
    });
    connect(gallery, &ImageGallery::renameRequested, this, [this](const ImageAsset& asset, const QString& name) {
        book([&](const Project& project) { return renameImage(project, asset, name.toStdString()); });
    });
    connect(gallery, &ImageGallery::deleteRequested, this, [this](const std::vector<ImageAsset>& assets) {
        book([&](const Project& project) { return deleteImages(project, assets); });
    });
    connect(gallery, &ImageGallery::applyRequested, this, [this](const std::vector<ResizedImage>& results) {
        book([&](const Project& project) { return applyResizedImages(project, results); });
    });
    connect(gallery, &ImageGallery::downloadRequested, this, [this](const ImageDownload& download) {
        offerImageDownload(m_services.downloads, download);
    });
    // Everything the gallery held goes with it.
    connect(gallery, &ModalLayer::dismissed, gallery, &QObject::deleteLater);
    // Set before opening, because refresh() skips a gallery that is not open yet.
    gallery->setProject(state.activeProject());
    gallery->open();
}

// Runs `accepted` on a yes and does nothing on a no. The dialog service answers on the spot,
// whereas with a prompt the answer comes through a button's callback, so callers must put what
// depends on it into `accepted`.
void GalleryBinding::confirm(const QString& title, const QString& question, std::function<void()> accepted)
{
    PromptOverlay* prompt = m_services.prompt;
    if (!prompt) {
        if (m_services.dialogs.confirm(question)) accepted();
        return;
    }
    const WorkspaceState& state = m_services.state;
    PromptContent content{title, question, QStringLiteral("trash-2"), {}};
    content.buttons = {{state.translate(kDeleteConfirmAccept),
                        [prompt, accepted] {
                            // Closed before the action runs, so that a prompt raised by the action
                            // is not the one being closed.
                            prompt->closePrompt();
                            accepted();
                        }},
                       {state.translate(kDeleteConfirmCancel), [prompt] { prompt->closePrompt(); }}};
    prompt->showPrompt(content);
}

void GalleryBinding::refresh()
{
    // A dismissed gallery lives on until the event loop deletes it, so the pointer alone does not
    // show that it is open.
    if (m_gallery && m_gallery->isOpen()) m_gallery->setProject(m_services.state.activeProject());
}

// Applies a change, a function from the project to its edited form, to the active project. The
// content refresh is raised only if the workspace reports the update as made; otherwise an open
// note is left as it is.
template <class Change>
void GalleryBinding::book(Change&& change)
{
    WorkspaceState& state = m_services.state;
    // The gallery shows what the booking announces; the note reloads the rewritten body.
    if (state.updateActiveProject(std::forward<Change>(change))) state.raiseContentRefresh();
}

} // namespace nivora
