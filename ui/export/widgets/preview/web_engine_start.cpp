#include "ui/export/widgets/preview/web_engine_start.h"

#include "host/platform/process_user.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineUrlScheme>
#include <QtGlobal>

// QtGui's setter of the context every OpenGL context shares with; Qt exports it for the web
// engine's own start-up, which runs only when the engine is linked into the program.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace nivora {

namespace {

// What the engine's start-up would have done before the application object: the context its
// renderer shares textures with, and the OpenGL renderer for the view's scene. Without them an
// engine started later crashes on the first page wherever OpenGL is available. Where no context
// can be made, the engine draws without the GPU.
void provideSharedOpenGL()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    if (QOpenGLContext::globalShareContext()) return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    if (context->create()) {
        qt_gl_set_global_share_context(context);
        return;
    }
    delete context;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --disable-gpu");
}

} // namespace

void prepareWebEngine()
{
    static const bool prepared = [] {
        if (processRunsAsRoot() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        provideSharedOpenGL();
        QWebEngineUrlScheme scheme(kPageScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Served from memory: no network, no access to local files.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    (void)prepared;
}

} // namespace nivora
