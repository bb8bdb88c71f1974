/*
 * Checks that the colour scheme source, with no portal to ask, reads light or dark from the
 * application palette. Each switch of the system-like palette must give one signal with the new
 * answer, and the application's own look must give none.
 */
#include "ui/shell/palette.h"
#include "ui/shell/widgets/platform/system_color_scheme_source.h"
#include "ui/shell/widgets/theme/application_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

using namespace nivora;

namespace {

// No session bus answers here, as on a desktop without the portal: the palette decides.
QApplication& application()
{
    // QApplication keeps references to argc and argv, so they are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "system_color_scheme_source_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Both variables must be set before QApplication is constructed; a platform chosen from
        // outside is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nivora-test-bus");
        return new QApplication(argc, argv);
    }();
    return *app;
}

QPalette systemLikePalette(const char* window, const char* text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(window));
    palette.setColor(QPalette::WindowText, QColor(text));
    palette.setColor(QPalette::Base, QColor(window));
    return palette;
}

} // namespace

TEST(SystemColorSchemeSource, WithoutAPortalFollowsTheApplicationPalette)
{
    QApplication& app = application();
    const QPalette original = app.palette();
    QApplication::setPalette(systemLikePalette("#f0f0f0", "#101010"));

    const std::unique_ptr<ColorSchemeSource> source = systemColorSchemeSource();
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->prefersDark());
    QSignalSpy changed(source.get(), &ColorSchemeSource::changed);

    QApplication::setPalette(systemLikePalette("#1e1e1e", "#eeeeee"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(source->prefersDark());

    // The window's own colours are not a statement of the system's preference.
    applyApplicationLook(lightPalette());
    // The look applied is the opposite of the system's scheme here and again further down, so
    // mistaking it for the system's palette would flip the answer.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(source->prefersDark());

    QApplication::setPalette(systemLikePalette("#fafafa", "#202020"));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_FALSE(source->prefersDark());
    applyApplicationLook(darkPalette());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(source->prefersDark());

    // Style sheet and palette belong to the whole process and are put back for whatever runs next.
    app.setStyleSheet(QString());
    QApplication::setPalette(original);
}
