#include "app/window_application.h"

#include "app/window_composition.h"
#include "host/host_context.h"
#include "host/utf8_path.h"
#include "ui/look/widgets/fonts.h"
#include "ui/shell/single_instance.h"

#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThreadPool>

#ifdef NIVORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <optional>
#include <string>

namespace nivora {

namespace {

constexpr const char* kFailureLead = "error while running Nivora Outline: ";

QtMessageHandler g_previousHandler = nullptr;

[[noreturn]] void failStartup(const std::string& description)
{
    std::fprintf(stderr, "%s%s\n", kFailureLead, description.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt reports a platform that cannot be set up (no display, no plugin) as a fatal message and
// aborts; turn that into the program's own failure message and exit code.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) failStartup(message.toLocal8Bit().toStdString());
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

void loadFontConfiguration()
{
#ifdef NIVORA_HAVE_FONTCONFIG
    FcInit();
#endif
}

// The system's font configuration loads on another thread while the application starts.
std::shared_future<void> startLoadingFontConfiguration()
{
    return std::async(std::launch::async, loadFontConfiguration).share();
}

} // namespace

int runWindowApplication(int argc, char** argv, const QStringList& files)
{
    g_previousHandler = qInstallMessageHandler(messageHandler);
#ifdef _WIN32
    // Qt 6.4 follows the system's dark mode with a dark palette only when asked to.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
#endif
    // Before the application, so that it loads while the application starts up; the interface
    // fonts register once it is there.
    const std::shared_future<void> fontConfiguration = startLoadingFontConfiguration();
    try {
        QApplication app(argc, argv);
        // Work started on the application's threads ends before the application does: it uses
        // the font database, which goes with the application.
        const auto backgroundWork = qScopeGuard([] { QThreadPool::globalInstance()->waitForDone(); });
        QCoreApplication::setOrganizationName(QStringLiteral("Nivora"));
        QCoreApplication::setApplicationName(QStringLiteral("Nivora Outline"));
        QCoreApplication::setApplicationVersion(QStringLiteral(NIVORA_APP_VERSION));
        // The fonts register on another thread while the single-instance check and the
        // composition's first parts run; the picture decoders load after them, before the
        // first note with a picture needs them.
        startLoadingInterfaceFonts([] { (void)QImageReader::supportedImageFormats(); },
                                   [fontConfiguration] { fontConfiguration.wait(); });

        // One running program per user and data folder: a second start brings the running
        // window forward and ends, so two processes never write one file or one draft store.
        std::optional<SingleInstance> instance;
        const HostContext context = HostContext::system(nullptr);
        if (const auto dataFolder = context.platform->applicationDataFolder()) {
            instance.emplace(QString::fromStdString(utf8FromPath(*dataFolder)));
            switch (instance->claim(files)) {
                case SingleInstance::Role::Running: break;
                case SingleInstance::Role::HandedOver: return 0;
                case SingleInstance::Role::Unreachable:
                    failStartup("another Nivora Outline is running for this user and does not answer");
            }
        }

        // A start that fails after the display is up says so in a window too, never a blank one.
        std::optional<WindowComposition> built;
        try {
            built.emplace(context);
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, QStringLiteral("Nivora Outline"), QString::fromUtf8(e.what()));
            throw;
        }
        WindowComposition& composition = *built;
        if (instance) {
            QObject::connect(&*instance, &SingleInstance::filesReceived, &app, [&composition](const QStringList& paths) {
                composition.raise();
                composition.openFiles(paths);
            });
        }
        if (!qEnvironmentVariableIsEmpty("NIVORA_EXIT_AFTER_FIRST_FRAME")) composition.exitAtFirstFrame();
        composition.show();
        composition.openFiles(files);
        return app.exec();
    } catch (const std::exception& e) {
        failStartup(e.what());
    } catch (...) {
        failStartup("unknown error");
    }
}

} // namespace nivora
