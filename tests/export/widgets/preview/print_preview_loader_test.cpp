// The print command of the window: the preview library loaded from its folder at the first
// command, and each command showing the page of that moment.

#include "app/print_preview_loader.h"

#include "tests/export/export_test_support.h"
#include "tests/support/ui/fake_color_scheme_source.h"
#include "tests/support/ui/fake_host_api.h"
#include "tests/support/ui/widget_application.h"
#include "ui/export/printable_page.h"
#include "ui/export/widgets/preview/page_view.h"
#include "ui/export/widgets/preview/print_preview.h"
#include "ui/shell/widgets/window/window_view.h"

#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace nivora;
using nivora::exporttest::node;

namespace {

struct LoaderRig {
    explicit LoaderRig(Project project, QString folder = QStringLiteral(NIVORA_PREVIEW_LIBRARY_DIR))
        : flows({std::move(project)})
    {
        view = new WindowView({flows.state, flows.flows, flows.host, flows.dialogs, scheme, QLocale::c()}, &window);
        window.setCentralWidget(view);
        installPrintPreview(*view, flows.state, flows.downloads, flows.dialogs, folder);
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    PrintPreview* preview() const { return view->findChild<PrintPreview*>(); }
    bool printAndLoad(ExportScope scope)
    {
        view->print(scope);
        if (!preview()) return false;
        QSignalSpy loaded(preview()->pageView(), &QWebEngineView::loadFinished);
        return loaded.wait(30000);
    }

    bool appReady = (nivora::testing::widgetApplication(), true);
    nivora::testing::WorkflowRig flows;
    testing_support::FakeColorSchemeSource scheme;
    QMainWindow window;
    WindowView* view = nullptr;
};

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

    const Project atCommand = rig.flows.state.activeProject();
    ASSERT_TRUE(rig.printAndLoad(ExportScope::Whole));
    PrintPreview* preview = rig.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isOpen());
    EXPECT_EQ(preview->geometry(), rig.view->rect());
    EXPECT_EQ(preview->subjectName(), QStringLiteral("Plan"));
    EXPECT_EQ(preview->pageView()->html().toStdString(), projectToHtml(exportSubject(atCommand, ExportScope::Whole)));

    // An edit afterwards does not reach the page shown.
    rig.flows.edit(0, "Renamed after the command");
    EXPECT_EQ(preview->pageView()->html().toStdString(), projectToHtml(exportSubject(atCommand, ExportScope::Whole)));
    EXPECT_FALSE(preview->pageView()->html().contains("Renamed after the command"));

    // The node command over the open preview replaces its page with the selected node's, as now.
    ASSERT_TRUE(rig.printAndLoad(ExportScope::Node));
    EXPECT_EQ(rig.view->findChildren<PrintPreview*>().size(), 1);
    EXPECT_EQ(preview->subjectName(), QStringLiteral("Second node"));
    EXPECT_EQ(preview->pageView()->html().toStdString(),
              projectToHtml(exportSubject(rig.flows.state.activeProject(), ExportScope::Node)));

    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(preview->isVisible());
    ASSERT_TRUE(rig.printAndLoad(ExportScope::Whole));
    EXPECT_TRUE(preview->pageView()->html().contains("Renamed after the command"));
    EXPECT_TRUE(rig.flows.dialogs.messages.empty());
}

TEST(PrintPreviewLoader, AMissingLibraryIsReportedAndNothingOpens)
{
    QTemporaryDir empty;
    LoaderRig rig(twoNodes(), empty.path());
    rig.view->print(ExportScope::Whole);
    EXPECT_EQ(rig.preview(), nullptr);
    ASSERT_EQ(rig.flows.dialogs.messages.size(), 1u);
    EXPECT_TRUE(rig.flows.dialogs.messages[0].startsWith(QStringLiteral("印刷プレビューを開けませんでした: ")))
        << rig.flows.dialogs.messages[0].toStdString();
}
