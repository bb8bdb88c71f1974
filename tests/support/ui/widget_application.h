#pragma once

// The one QApplication of a widget test: offscreen unless the environment names a platform,
// and kept alive while windows close.

#include <QApplication>

namespace nivora::testing {

inline QApplication& widgetApplication()
{
    static int argc = 1;
    static char name[] = "nivora-widget-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        created->setQuitOnLastWindowClosed(false);
        return created;
    }();
    return *app;
}

} // namespace nivora::testing
