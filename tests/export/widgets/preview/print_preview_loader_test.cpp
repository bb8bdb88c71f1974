// The print command of the window: the preview library loaded from its folder at the first
// command (after the application object, as in the program; this test does not link it), and
// each command showing the page of that moment.

#include "app/print_preview_loader.h"

#include "tests/export/export_test_support.h"
#include "tests/support/ui/fake_color_scheme_source.h"
#include "tests/support/ui/fake_host_api.h"
#include "tests/support/ui/widget_application.h"
#include "ui/export/printable_page.h"
#include "ui/shell/widgets/window/window_view.h"

#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace nivora;
using nivora::exporttest::node;

namespace {

// Members are built in the order declared below, so the application exists before the window. They
// are destroyed in reverse: the window and the view it owns go before the scheme and the flows.
struct LoaderRig {
    explicit LoaderRig(Project project, QString folder = QStringLiteral(NIVORA_PREVIEW_LIBRARY_DIR))
        : flows({std::move(project)})
    {
        // The window is the view's parent and deletes it, so the rig keeps a plain pointer.
        view = new WindowView({flows.state, flows.flows, flows.host, flows.dialogs, scheme, QLocale::c()}, &window);
        window.setCentralWidget(view);
        installPrintPreview(*view, flows.state, flows.downloads, flows.dialogs, folder);
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Looked up by object name on each call, hidden or not. The result is null until a command has
    // made the preview.
    QWidget* preview() const { return view->findChild<QWidget*>(QStringLiteral("printPreview")); }
    // Needs an existing preview, since the pointer is used without a check.
    QByteArray page() const { return preview()->property("pageText").toByteArray(); }
    // The command, then the page's load (the view is reached by name: this test does not link it).
    bool printAndLoad(ExportScope scope)
    {
        // An open preview's page view must be spied on before the command, or a quick load could
        // be missed. At the first command there is no page view yet, so that spy is made after
        // print returns.
        QObject* pageView = preview() ? preview()->findChild<QObject*>(QStringLiteral("printPreviewPage")) : nullptr;
        std::unique_ptr<QSignalSpy> loaded;
        if (pageView) loaded = std::make_unique<QSignalSpy>(pageView, SIGNAL(loadFinished(bool)));
        view->print(scope);
        // Nothing was opened, so there is no load to wait for.
        if (!preview()) return false;
        if (!loaded) loaded = std::make_unique<QSignalSpy>(preview()->findChild<QObject*>(QStringLiteral("printPreviewPage")),
                                                           SIGNAL(loadFinished(bool)));
        return loaded->count() > 0 || loaded->wait(30000);
    }

    // The comma expression runs widgetApplication() and yields true. It stands first because Qt
    // allows no widget before the application object.
    bool appReady = (nivora::testing::widgetApplication(), true);
    nivora::testing::WorkflowRig flows;
    testing_support::FakeColorSchemeSource scheme;
    QMainWindow window;
    WindowView* view = nullptr;
};

// The second node is selected, so the two scopes give different subjects: "Plan" for the whole
// project, "Second node" for the node.
Project twoNodes()
{
    OutlineNode first = node("a", std::nullopt, 0, "First node");
    OutlineNode second = node("b", std::nullopt, 1, "Second node");
    Project p = exporttest::project("Plan", {first, second});
    p.selectedId = "b";
    return p;
}

} // namespace

TEST(PrintPreviewLoader, EachCommandShowsTheSubjectAsItWasWhenGiven)
{
    LoaderRig rig(twoNodes());
    EXPECT_EQ(rig.preview(), nullptr) << "nothing is loaded before the first command";

    // A copy taken before the command, so the later edit cannot change the expected text.
    const Project atCommand = rig.flows.state.activeProject();
    const std::string whole = projectToHtml(exportSubject(atCommand, ExportScope::Whole));
    ASSERT_TRUE(rig.printAndLoad(ExportScope::Whole));
    QWidget* preview = rig.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->property("open").toBool());
    EXPECT_EQ(preview->geometry(), rig.view->rect());
    EXPECT_EQ(preview->property("subjectName").toString(), QStringLiteral("Plan"));
    EXPECT_EQ(rig.page().toStdString(), whole);

    // An edit afterwards does not reach the page shown.
    rig.flows.edit(0, "Renamed after the command");
    EXPECT_EQ(rig.page().toStdString(), whole);

    // Over the open preview, the node command replaces its page with the selected node's, as now.
    ASSERT_TRUE(rig.printAndLoad(ExportScope::Node));
    // A count of one shows that the second command reused the preview instead of stacking another
    // on it.
    EXPECT_EQ(rig.view->findChildren<QWidget*>(QStringLiteral("printPreview")).size(), 1);
    EXPECT_EQ(preview->property("subjectName").toString(), QStringLiteral("Second node"));
    EXPECT_EQ(rig.page().toStdString(), projectToHtml(exportSubject(rig.flows.state.activeProject(), ExportScope::Node)));

    auto* close = preview->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(preview->isVisible());
    // Closing hides the preview and empties its page, but the widget lives on, which is why page()
    // can still be called.
    EXPECT_TRUE(rig.page().isEmpty());

    ASSERT_TRUE(rig.printAndLoad(ExportScope::Whole));
    EXPECT_TRUE(rig.page().contains("Renamed after the command"));
    // Holds for the three commands above: a preview that opens reports nothing.
    EXPECT_TRUE(rig.flows.dialogs.messages.empty());
}

TEST(PrintPreviewLoader, AMissingLibraryIsReportedAndNothingOpens)
{
    QTemporaryDir empty;
    LoaderRig rig(twoNodes(), empty.path());
    // Called directly, not through printAndLoad, because no page load will follow.
    rig.view->print(ExportScope::Whole);
    EXPECT_EQ(rig.preview(), nullptr);
    // Must stop the test on failure, since the next line reads the first message.
    ASSERT_EQ(rig.flows.dialogs.messages.size(), 1u);
    EXPECT_TRUE(rig.flows.dialogs.messages[0].startsWith(QStringLiteral("印刷プレビューを開けませんでした: ")))
        << rig.flows.dialogs.messages[0].toStdString();
}
