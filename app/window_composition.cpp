/*
 * Builds the window with its services, state and file workflows, and ties them together.
 * Everything lives in one Parts object, whose member order fixes construction and destruction. The
 * start workspace may be settled later by an answer from the host; until then, files to open wait
 * in a list. Settling replaces the workspace, tells the workflows, and only then opens those
 * files.
 */
#include "app/window_composition.h"

#include "app/print_preview_loader.h"
#include "host/command_bridge.h"
#include "host/command_worker.h"
#include "host/host_context.h"
#include "ui/host_client/host_api.h"
#include "ui/i18n/localisation.h"
#include "ui/look/widgets/fonts.h"
#include "ui/model/ids_and_time.h"
#include "ui/model/qsettings_store.h"
#include "ui/outline/template_library.h"
#include "ui/shell/file_workflows.h"
#include "ui/shell/save_dialog_downloads.h"
#include "ui/shell/settings.h"
#include "ui/shell/widgets/gallery/gallery_binding.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/shell/widgets/menus/window_menus.h"
#include "ui/shell/widgets/platform/system_color_scheme_source.h"
#include "ui/shell/widgets/qt_dialog_service.h"
#include "ui/shell/widgets/window/status_line.h"
#include "ui/shell/widgets/window/window_keys.h"
#include "ui/shell/widgets/window/window_view.h"
#include "ui/shell/workspace_state.h"
#include "ui/starter/startup_workspace.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace nivora {

namespace {

// Returns a value only so that it can initialize a member and so run at a set point of the
// construction.
bool waitForInterfaceFonts()
{
    loadInterfaceFonts();
    QApplication::setFont(interfaceFont(13));
    return true;
}

} // namespace

// Members are built in the order of their declaration, not of the initializer list, and go in
// reverse. Several take references or pointers to earlier ones, so moving a declaration can hand
// out a part that does not exist yet.
struct WindowComposition::Parts {
    // The host's two callbacks send commands and tasks to the worker, which is declared before it.
    // The system locale is a fallback given with a hyphen: "de_DE" becomes "de-DE".
    explicit Parts(const HostContext& context)
        : worker(context, runHostCommand),
          host([this](std::string command, boost::json::value arguments,
                      HostAnswerHandler answer) { worker.submit(std::move(command), std::move(arguments), std::move(answer)); },
               [this](std::string name, HostTask task, HostAnswerHandler answer) {
                   worker.submitTask(std::move(name), std::move(task), std::move(answer));
               }),
          settings(store),
          localisation(store, QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')),
                       [this](HostDone<QString> done) { host.systemLocale(std::move(done)); }),
          templates(store),
          colorScheme(systemColorSchemeSource()),
          fonts(waitForInterfaceFonts()),
          dialogs(&window),
          downloads(dialogs),
          state(startWorkspace(
                    store, [this](HostDone<std::vector<Project>> done) { host.loadExitDrafts(std::move(done)); },
                    [this](Workspace settled) { settle(std::move(settled)); }),
                {dialogs, templates, settings, localisation}),
          flows(state,
                FileWorkflowServices{host, dialogs, store, timers, downloads,
                                     [] { return QDateTime::currentDateTime(); }, localisation.translator(),
                                     [this] { return localisation.activeLanguage(); }, [] { return newUuid(); },
                                     [this]() -> Result<void> {
                                         // Closes the window without asking handleCloseRequest()
                                         // again; this is the route the workflows themselves take.
                                         window.destroyWindow();
                                         return {};
                                     }},
                settings.autosaveMinutes()),
          autosave(followAutosaveSetting(settings, flows)),
          view(new WindowView({state, flows, host, dialogs, *colorScheme, QLocale::system(), &downloads}, &window)),
          keys(&window, view)
    {
        window.setCentralWidget(view);
        installWindowMenus(*view, state, flows, settings);
        // The view is the binding's parent and deletes it, so the plain pointer in the handler
        // needs no cleanup.
        auto* gallery = new GalleryBinding(view, {state, dialogs, downloads, view->prompt()}, view);
        view->setGalleryHandler([gallery] { gallery->open(); });
        installPrintPreview(*view, state, downloads, dialogs);
        flows.setChangedHandler([this] { view->syncPrompts(); });
        QObject::connect(&window, &MainWindow::closeRequested, &window, [this] {
            // A close request only asks. The window goes when the workflows allow it, and
            // otherwise stays open.
            if (flows.handleCloseRequest() == CloseDecision::Allow) window.destroyWindow();
        });
        // startWorkspace answers at once without a host; the workspace above is then final.
        built = true;
        // Takes up an answer that arrived during construction, now that flows and view exist.
        if (settledEarly) settle(std::move(*settledEarly));
    }

    // Deleting the view also takes it out of the window's children, so the window does not delete
    // it a second time.
    ~Parts()
    {
        // The view reads the state while it goes; it goes first.
        delete view;
    }

    // May be called from within the initializer of state, when neither state nor flows is
    // complete. The built flag keeps such a call from touching them.
    void settle(Workspace workspace)
    {
        // An answer that comes while the parts are still being built waits for the end.
        if (!built) {
            settledEarly = std::move(workspace);
            return;
        }
        state.replaceWorkspace(std::move(workspace));
        flows.startupSettled();
        // Set before the waiting files are opened, so that a file arriving meanwhile is opened
        // directly and not added to a list that is no longer read.
        isSettled = true;
        // The list is emptied before the loop starts, so the loop runs over its own copy.
        for (const QString& path : std::exchange(pendingFiles, {})) flows.openOutlineFile(path, OpenSource::Dialog);
    }
    // This flag and settledEarly must stay ahead of state: its initializer can call settle(),
    // which reads the one and fills the other.
    bool built = false;
    std::optional<Workspace> settledEarly;
    QSettingsStore store;
    CommandWorker worker;
    HostApi host;
    Settings settings;
    Localisation localisation;
    TemplateLibrary templates;
    std::unique_ptr<ColorSchemeSource> colorScheme;
    // The interface fonts load on a background thread while the parts above are built. They
    // are the application's font before the first widget is made, which then takes it as its own.
    bool fonts;
    // Declared after fonts, so the application font is set before this widget is made, and before
    // dialogs, which takes its address.
    MainWindow window;
    QtDialogService dialogs;
    SaveDialogDownloads downloads;
    WorkspaceState state;
    QtTimers timers;
    FileWorkflows flows;
    QMetaObject::Connection autosave;
    // The window is its parent, but ~Parts deletes it earlier, while state is still there.
    WindowView* view = nullptr;
    WindowKeys keys;
    bool isSettled = false;
    // Paths that came before the workspace was settled, in the order they were given.
    QStringList pendingFiles;
};

// When this returns, the window is wired but not shown, and the workspace may still be unsettled.
WindowComposition::WindowComposition(const HostContext& context) : m_parts(std::make_unique<Parts>(context)) {}

WindowComposition::~WindowComposition() = default;

void WindowComposition::show()
{
    // A comfortable first size that still fits small screens.
    QSize size(1280, 800);
    // Each side is limited on its own: with 1366 by 728 available the window gets 1280 by 728.
    // Without a screen the size stays as it is.
    if (const QScreen* screen = m_parts->window.screen()) size = size.boundedTo(screen->availableGeometry().size());
    m_parts->window.resize(size);
    m_parts->window.show();
}

void WindowComposition::openFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Opening a file before the start workspace is settled would add it to a workspace that
        // settle() then replaces.
        if (m_parts->isSettled)
            m_parts->flows.openOutlineFile(path, OpenSource::Dialog);
        else
            m_parts->pendingFiles.push_back(path);
    }
}

namespace {

// Ends the process at the first paint event of the object it watches.
class ExitAtFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // _Exit skips destructors and exit handlers, so nothing is torn down or saved. The filter
        // sees the event before the widget does, so the watched widget itself has not painted yet.
        if (event->type() == QEvent::Paint) std::_Exit(0);
        // Other events go on to the widget unchanged.
        return false;
    }
};

} // namespace

void WindowComposition::exitAtFirstFrame()
{
    // The view owns the filter. Call this before show(), or the first paint may already have
    // passed.
    m_parts->view->statusLine()->installEventFilter(new ExitAtFirstPaint(m_parts->view));
}

void WindowComposition::raise()
{
    MainWindow& window = m_parts->window;
    // Only the minimized flag is cleared, so a maximized window comes back maximized.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

} // namespace nivora
