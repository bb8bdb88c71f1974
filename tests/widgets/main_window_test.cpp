/*
 * Checks the main window in a running QApplication: its title and sizes, the closing handshake,
 * the reporting of file drags and the dialogs opened over it. Each test builds its own window on
 * the stack, sends events to it or to its native window, and reads the signals and state that
 * result. Closing is a request first: closeRequested goes out, and the window goes away once
 * destroyWindow runs. The application object is shared by all tests here, so a changed quit
 * setting has to be put back.
 */
#include "ui/shell/widgets/main_window.h"
#include "ui/shell/widgets/qt_dialog_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using namespace nivora;

namespace {

// The window is shown at scale factor 2 so that physical and logical pixels differ.
QApplication& application()
{
    // QApplication keeps references to argc and argv, so both must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "main_window_test";
    static char* argv[] = {name, nullptr};
    // Runs on the first call only. The environment has to be set before the constructor, which is
    // when Qt reads it.
    static QApplication* app = [] {
        // A platform chosen from outside wins; otherwise no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "2");
        auto* created = new QApplication(argc, argv);
        // Otherwise closing a test's last window would ask the shared application to quit.
        created->setQuitOnLastWindowClosed(false);
        return created;
    }();
    return *app;
}

class MainWindowTest : public ::testing::Test {
protected:
    // No widget may be constructed before the application exists, and the test bodies build theirs
    // right away.
    void SetUp() override { application(); }
};

// The caller owns the result: drag and drop events only point at their data and must not outlive
// it.
QMimeData* filesMime(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

} // namespace

TEST_F(MainWindowTest, HasTheFixedTitleAndSizes)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Nivora Outline — Version 2.3"));
    EXPECT_EQ(window.objectName(), "main");
    // Logical pixels: at scale factor 2 this covers 2560 × 1600 physical ones.
    EXPECT_EQ(window.size(), QSize(1280, 800));
    EXPECT_EQ(window.minimumSize(), QSize(860, 560));
    EXPECT_DOUBLE_EQ(window.scaleFactor(), 2.0);
}

// Closes through the native window and through the widget; each way must raise exactly one
// request, hence two in all. The handler does nothing else, so the window has to refuse both
// closes by itself.
TEST_F(MainWindowTest, AVetoedCloseLeavesTheWindowOpenAndResponsiveUntilDestroyed)
{
    MainWindow window;
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    int requests = 0;
    // The interface's handler vetoes: it only counts.
    QObject::connect(&window, &MainWindow::closeRequested, [&requests] { ++requests; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.windowHandle()->close(); // as the title-bar button does
    EXPECT_FALSE(window.close());
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(window.isVisible());

    // Typing and a timer both need working event delivery, so they show that the veto left no
    // half-closed state.
    field->setFocus();
    QTest::keyClicks(field, "still here");
    EXPECT_EQ(field->text(), "still here");
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&timerRan] { return timerRan; }));

    // Later the close logic allows it and destroys the window, which ends the event loop of
    // the program; no further request is raised.
    application().setQuitOnLastWindowClosed(true);
    // Queued rather than called, so that the window goes away inside exec(); a quit raised before
    // the loop starts would not end it.
    QTimer::singleShot(0, &window, &MainWindow::destroyWindow);
    QTimer deadline;
    deadline.setSingleShot(true);
    // Ends the loop after 10 seconds if no quit comes, and the exit code 99 then fails the check
    // for 0 below instead of hanging the run.
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    deadline.start(10000);
    const int exitCode = QApplication::exec();
    application().setQuitOnLastWindowClosed(false);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(window.isVisible());
    // Still the two from above: destroyWindow does not go through closeRequested again.
    EXPECT_EQ(requests, 2);
}

// Sender and receiver share a thread, so destroyWindow runs inside the emission, while the close
// is still being handled. The window is on the stack and is read afterwards, so destroying it must
// not delete the object.
TEST_F(MainWindowTest, AHandlerThatAllowsTheCloseDestroysTheWindowAtOnce)
{
    MainWindow window;
    QObject::connect(&window, &MainWindow::closeRequested, &window, &MainWindow::destroyWindow);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.windowHandle()->close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, FileDragsReportPathsAndPhysicalPixelPositions)
{
    // A widget inside that takes drops itself does not hide them from the window's notifications.
    class DropTaker : public QWidget {
    public:
        int drops = 0;

    protected:
        // Accepting here makes this widget the drop target, so the window's own handlers are not
        // the ones that take the drag.
        void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
        void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
        void dropEvent(QDropEvent* e) override
        {
            ++drops;
            e->acceptProposedAction();
        }
    };
    MainWindow window;
    auto* taker = new DropTaker;
    taker->setAcceptDrops(true);
    window.setCentralWidget(taker);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Events sent to the native window are passed on by Qt to the widget under the point, as in a
    // real drag. The handle is there once the window has been shown.
    QWindow* native = window.windowHandle();
    ASSERT_NE(native, nullptr);
    QSignalSpy entered(&window, &MainWindow::fileDragEntered);
    QSignalSpy moved(&window, &MainWindow::fileDragMoved);
    QSignalSpy dropped(&window, &MainWindow::fileDropped);
    QSignalSpy left(&window, &MainWindow::fileDragLeft);

    const QStringList paths = {"/tmp/a.md", "/tmp/画像.png"};
    std::unique_ptr<QMimeData> mime(filesMime(paths));
    QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &enter);
    QDragMoveEvent move(QPoint(30, 40), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &move);
    // The half pixel counts: 101.5 × 2 = 203, while rounding before scaling would give an even
    // number.
    QDropEvent drop(QPointF(101.5, 7), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &drop);
    EXPECT_EQ(taker->drops, 1);

    // A second drag that leaves the window again.
    QDragEnterEvent again(QPoint(1, 1), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &again);
    QDragLeaveEvent leave;
    QApplication::sendEvent(native, &leave);

    // One entry from each of the two file drags; the move, drop and leave belong to one drag each.
    ASSERT_EQ(entered.count(), 2);
    EXPECT_EQ(entered[0][0].toStringList(), paths);
    EXPECT_EQ(entered[0][1].toPoint(), QPoint(20, 40));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toPoint(), QPoint(60, 80));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].toStringList(), paths);
    EXPECT_EQ(dropped[0][1].toPoint(), QPoint(203, 14));
    EXPECT_EQ(left.count(), 1);

    // A drag without files (plain text) is not reported.
    QMimeData text;
    text.setText("words");
    QDragEnterEvent textEnter(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &textEnter);
    QDropEvent textDrop(QPointF(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &textDrop);
    // DropTaker accepts the text drag too, so the unchanged counts come from the window's choice
    // of what to report.
    EXPECT_EQ(entered.count(), 2);
    EXPECT_EQ(dropped.count(), 1);
}

TEST_F(MainWindowTest, TheWindowItselfTakesFileDropsWhereNoWidgetDoes)
{
    MainWindow window;
    std::unique_ptr<QMimeData> files(filesMime({"/tmp/a.md"}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    // Goes straight to the window widget, which needs no showing for this, so the answer is the
    // window's own.
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());

    QMimeData text;
    text.setText("words");
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

TEST_F(MainWindowTest, DialogFiltersAndThePasswordPrompt)
{
    // Each extension becomes a "*." pattern, joined by spaces in brackets after the label: png and
    // jpg give "(*.png *.jpg)".
    EXPECT_EQ(nameFilters({{"Nivora Outline File", {"nvx"}}, {"Bilder", {"png", "jpg"}}}),
              (QStringList{"Nivora Outline File (*.nvx)", "Bilder (*.png *.jpg)"}));

    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtDialogService dialogs(&window);

    struct Case {
        PromptEcho echo;
        bool accept;
        std::optional<QString> answer;
    };
    // Both runs enter the same text, so the missing answer in the second comes from cancelling and
    // not from an empty field.
    for (const Case& c :
         {Case{PromptEcho::Password, true, QString("s3cret")}, Case{PromptEcho::Normal, false, std::nullopt}}) {
        // Starts as a mode that neither case expects, so a dialog that was never inspected fails
        // the check below.
        QLineEdit::EchoMode shownEcho = QLineEdit::NoEcho;
        // prompt() blocks until its dialog closes. The timer is set beforehand and fires inside
        // the dialog's own event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownEcho = dialog->textEchoMode();
            dialog->setTextValue("s3cret");
            c.accept ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(dialogs.prompt({"名前の変更", "text", "", c.echo}), c.answer);
        EXPECT_EQ(shownEcho, c.echo == PromptEcho::Password ? QLineEdit::Password : QLineEdit::Normal);
    }
}
