// The interface fonts registered on a background thread: in a process of its own, since fonts
// once registered stay for the whole process.

#include "ui/look/widgets/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace nivora;

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "interface_fonts_background_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace

TEST(InterfaceFontsBackground, FontsAskedForWaitForTheRegistrationWhichTheOtherStepsComeBeforeAndAfter)
{
    application();
    std::atomic<bool> followedUp{false};
    std::atomic<bool> onGuiThread{true};
    std::atomic<bool> firstSawBundledFonts{true};
    QThread* gui = QThread::currentThread();
    startLoadingInterfaceFonts(
        [&] {
            onGuiThread = QThread::currentThread() == gui;
            followedUp = true;
        },
        [&] { firstSawBundledFonts = QFontDatabase::hasFamily("DM Sans Medium"); });
    startLoadingInterfaceFonts([] { ADD_FAILURE() << "a second start runs nothing"; });

    // Asked for at once, each weight is already its own bundled face.
    const struct {
        QFont::Weight weight;
        const char* family;
    } cases[] = {{QFont::Normal, "DM Sans"},
                 {QFont::Medium, "DM Sans Medium"},
                 {QFont::DemiBold, "DM Sans SemiBold"},
                 {QFont::Bold, "DM Sans"}};
    for (const auto& c : cases) {
        const QFont font = interfaceFont(14, c.weight);
        EXPECT_EQ(font.families().constFirst(), c.family) << c.weight;
        EXPECT_EQ(QFontInfo(font).family(), c.family) << c.weight;
    }
    EXPECT_EQ(QFontInfo(headingFont(15)).family(), "Source Serif 4 SemiBold");
    EXPECT_EQ(QFontDatabase::styles("DM Sans").size(), 2); // each file registered once

    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(followedUp);
    EXPECT_FALSE(onGuiThread);
    EXPECT_FALSE(firstSawBundledFonts); // it ran before them
}
