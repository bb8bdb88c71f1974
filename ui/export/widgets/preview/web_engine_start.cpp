#include "ui/export/widgets/preview/web_engine_start.h"

#include "host/platform/process_user.h"

#include <QWebEngineUrlScheme>
#include <QtGlobal>

namespace nivora {

void prepareWebEngine()
{
    static const bool prepared = [] {
        if (processRunsAsRoot() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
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
