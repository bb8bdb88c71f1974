/*
 * Connects the window's print command to a preview layer that lives in a separate library. Each
 * command first builds the page from the active project, then gets the layer and shows the page in
 * it. The layer is made once and reused, and it reaches downloads, messages and translations
 * through callbacks into the program.
 */
#include "app/print_preview_loader.h"

#include "ui/export/print_preview_page.h"
#include "ui/export/widgets/preview/print_preview_layer.h"
#include "ui/host_client/download_offer.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/widgets/window/window_view.h"
#include "ui/shell/workspace_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>

namespace nivora {

namespace {

constexpr const char* kLoadFailed = "印刷プレビューを開けませんでした";

// The view, state, downloads and dialogs are held by reference, so they must outlive every print
// command and every callback from the layer.
struct PreviewLoader {
    WindowView& view;
    WorkspaceState& state;
    DownloadOffer& downloads;
    DialogService& dialogs;
    QString folder;
    PrintPreviewLayer* layer = nullptr;

    // The layer, loading the library first; null (and reported) when it cannot be had.
    PrintPreviewLayer* load()
    {
        // Only a success is remembered. After a failed load the pointer is still null, so the next
        // print command tries again.
        if (layer) return layer;
        // Never unloaded: the layer's code lives in it until the program ends.
        QLibrary library(QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder)
                             .filePath(QString::fromLatin1(kPrintPreviewLibraryName)));
        // resolve() loads the library when needed. It gives null both for a library that cannot be
        // loaded and for a missing symbol, so one check covers both.
        const auto make = reinterpret_cast<MakePrintPreview>(library.resolve(kMakePrintPreviewSymbol));
        if (!make) {
            dialogs.showMessage(state.translate(kLoadFailed) + QStringLiteral(": ") + library.errorString());
            return nullptr;
        }
        PrintPreviewServices services;
        services.translate = state.translator();
        // These callbacks keep this loader's address, so it must not move or go while the layer
        // can still call them.
        services.offerPdf = [this](const QString& name, const QByteArray& pdf) {
            downloads.offerDownload(name, pdf, QStringLiteral("application/pdf"));
        };
        services.showMessage = [this](const QString& text) { dialogs.showMessage(text); };
        layer = make(&view, services);
        // With the layer's widget as context, Qt drops the connection when that widget is
        // destroyed, and the loader is not called for a layer that is gone.
        QObject::connect(&state, &WorkspaceState::languageChanged, layer->widget(), [this] { layer->retranslate(); });
        return layer;
    }

    void open(ExportScope scope)
    {
        // The page of this moment: later edits do not reach it.
        PrintPreviewPage page = printPreviewPage(state.activeProject(), scope);
        // Null needs no message here, as load() has already shown one.
        if (PrintPreviewLayer* shown = load())
            shown->showPage(QString::fromStdString(page.subjectName), std::move(page.html),
                            QString::fromStdString(page.pdfFileName));
    }
};

} // namespace

void installPrintPreview(WindowView& view, WorkspaceState& state, DownloadOffer& downloads, DialogService& dialogs,
                         const QString& libraryFolder)
{
    // Shared so that copies of the handler use one loader, and with it one layer, at a fixed
    // address.
    auto loader = std::make_shared<PreviewLoader>(PreviewLoader{view, state, downloads, dialogs, libraryFolder});
    view.setPrintHandler([loader](ExportScope scope) { loader->open(scope); });
}

} // namespace nivora
