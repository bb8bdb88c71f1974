#include "ui/shell/widgets/menus/open_menu.h"
#include "ui/shell/widgets/menus/save_menu.h"
#include "ui/shell/widgets/menus/settings_menu.h"
#include "ui/shell/widgets/menus/template_menu.h"
#include "ui/shell/widgets/menus/zoom_menu.h"

#include "tests/support/host/sample_projects.h"
#include "tests/support/ui/fake_host_api.h"
#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/settings.h"
#include "ui/shell/widgets/menus/menu_label.h"

#include "tests/support/ui/widget_application.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace nivora;
using namespace nivora::testing;

namespace {

QApplication& application()
{
    return nivora::testing::widgetApplication();
}

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A window with one header button, active so that focus and keys work.
struct Host {
    Host()
    {
        window.resize(900, 600);
        button->setGeometry(20, 10, 80, 32);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("menu"), &window);
};

// The menu's shown entries, top to bottom.
QList<MenuEntry*> entries(QWidget* menu)
{
    QList<MenuEntry*> shown;
    for (MenuEntry* entry : menu->findChildren<MenuEntry*>())
        if (entry->isVisibleTo(menu)) shown.append(entry);
    std::stable_sort(shown.begin(), shown.end(), [menu](MenuEntry* a, MenuEntry* b) {
        const QPoint pa = a->mapTo(menu, QPoint(0, 0));
        const QPoint pb = b->mapTo(menu, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return shown;
}

QStringList texts(QWidget* menu)
{
    QStringList out;
    for (MenuEntry* entry : entries(menu)) out.append(entry->text());
    return out;
}

MenuEntry* entry(QWidget* menu, const QString& text)
{
    for (MenuEntry* candidate : entries(menu))
        if (candidate->text() == text) return candidate;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

QStringList labels(QWidget* menu)
{
    QStringList out;
    for (MenuLabel* label : menu->findChildren<MenuLabel*>())
        if (label->isVisibleTo(menu)) out.append(label->text());
    return out;
}

void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, button, {}, widget->rect().center());
}

std::vector<std::string> paths(const std::vector<RecentEntry>& list)
{
    std::vector<std::string> out;
    for (const RecentEntry& item : list) out.push_back(item.path);
    return out;
}

class HeaderMenusTest : public ::testing::Test {
protected:
    QApplication& app = application(); // before any widget
    WorkflowRig rig{{test::sampleProject()}};
    Host host;
};

using Paths = std::vector<std::string>;

TEST_F(HeaderMenusTest, ARecentFilesActionRowPinsItAtTheEndOfThePinnedListOneRowAtATime)
{
    RecentFiles& files = rig.flows.recentFiles();
    for (const char* path : {"/d/c.nvx", "/d/b.nvx", "/d/a.nvx", "/d/p.nvx"}) files.addRecentFile(path);
    files.togglePinnedFile(recentEntry("/d/p.nvx"));
    OpenMenu menu(&host.window, rig.state, rig.flows, rig.owner.settings);
    QSignalSpy closes(&menu, &OpenMenu::closeRequested);
    menu.openBelow(host.button);

    EXPECT_EQ(texts(&menu), (QStringList{u("ファイルを開く…"), u("固定したファイル (1)"), "p", "a", "b", "c"}));
    EXPECT_EQ(entry(&menu, "p")->mark(), u("固定"));
    EXPECT_EQ(entry(&menu, "p")->toolTip(), "/d/p.nvx");

    click(entry(&menu, "a"), Qt::RightButton);
    click(entry(&menu, "b"), Qt::RightButton);
    // Only b's row is open, right below b, with "固定する" focused.
    EXPECT_EQ(texts(&menu),
              (QStringList{u("ファイルを開く…"), u("固定したファイル (1)"), "p", "a", "b", u("固定する"),
                           u("この履歴を削除"), "c"}));
    EXPECT_EQ(QApplication::focusWidget(), entry(&menu, u("固定する")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(menu.actionRowOpen());
    EXPECT_EQ(texts(&menu).size(), 6);
    EXPECT_TRUE(menu.isVisible());

    click(entry(&menu, "b"), Qt::RightButton);
    click(entry(&menu, u("固定する")));
    EXPECT_EQ(paths(files.pinned()), (Paths{"/d/p.nvx", "/d/b.nvx"}));
    EXPECT_EQ(paths(files.recent()), (Paths{"/d/a.nvx", "/d/c.nvx"}));
    EXPECT_EQ(texts(&menu), (QStringList{u("ファイルを開く…"), u("固定したファイル (2)"), "p", "b", "a", "c"}));
    EXPECT_FALSE(menu.actionRowOpen());
    EXPECT_EQ(closes.count(), 0);

    // A pinned file's row forgets it everywhere.
    files.addRecentFile("/d/x.nvx");
    click(entry(&menu, "p"), Qt::RightButton);
    EXPECT_EQ(texts(&menu).mid(2, 4), (QStringList{"p", u("固定を解除"), u("この履歴を削除"), "b"}));
    click(entries(&menu).at(4));
    EXPECT_EQ(paths(files.pinned()), (Paths{"/d/b.nvx"}));
}

TEST_F(HeaderMenusTest, ChoosingARecentFileClosesTheMenuBeforeTheFileIsAskedFor)
{
    rig.flows.recentFiles().addRecentFile("/d/a.nvx");
    OpenMenu menu(&host.window, rig.state, rig.flows, rig.owner.settings);
    menu.openBelow(host.button);
    std::vector<std::size_t> callsAtClose;
    QObject::connect(&menu, &OpenMenu::closeRequested, [&] { callsAtClose.push_back(rig.calls.calls().size()); });

    click(entry(&menu, "a"));
    ASSERT_EQ(callsAtClose, std::vector<std::size_t>{0});
    ASSERT_EQ(rig.calls.calls().size(), 1u);
    EXPECT_EQ(std::string(rig.calls.calls().front().arguments.at("path").as_string()), "/d/a.nvx");
    // A file that is gone is reported as a recent file, and leaves the list.
    rig.calls.fail(rig.calls.calls().front().command, "ENOENT");
    EXPECT_EQ(rig.dialogs.confirmations.size(), 1u);
    EXPECT_TRUE(rig.flows.recentFiles().recent().empty());
}

TEST_F(HeaderMenusTest, AnEmptyHistorySaysSoAndShowsNoPinnedSection)
{
    OpenMenu menu(&host.window, rig.state, rig.flows, rig.owner.settings);
    menu.openBelow(host.button);
    EXPECT_EQ(texts(&menu), QStringList{u("ファイルを開く…")});
    EXPECT_EQ(labels(&menu), (QStringList{u("最近使用したファイルを開く"), u("履歴はありません")}));
}

TEST_F(HeaderMenusTest, ThePinnedHeaderFoldsTheSectionAndStoresIt)
{
    rig.flows.recentFiles().addRecentFile("/d/p.nvx");
    rig.flows.recentFiles().togglePinnedFile(recentEntry("/d/p.nvx"));
    OpenMenu menu(&host.window, rig.state, rig.flows, rig.owner.settings);
    menu.openBelow(host.button);

    click(entry(&menu, u("固定したファイル (1)")));
    EXPECT_TRUE(rig.owner.settings.pinnedRecentCollapsed());
    EXPECT_EQ(rig.store.read(kPinnedRecentCollapsedKey), std::optional<std::string>("true"));
    EXPECT_EQ(texts(&menu), (QStringList{u("ファイルを開く…"), u("固定したファイル (1)")}));
    EXPECT_EQ(entry(&menu, u("固定したファイル (1)"))->trailingSymbol(), "chevron-right");
    EXPECT_TRUE(entry(&menu, u("固定したファイル (1)"))->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(rig.owner.settings.pinnedRecentCollapsed());
    EXPECT_EQ(texts(&menu).size(), 3);
}

TEST_F(HeaderMenusTest, EntriesAreOperatedFromTheKeyboard)
{
    SaveMenu menu(&host.window, rig.state, rig.flows);
    QSignalSpy closes(&menu, &SaveMenu::closeRequested);
    menu.openBelow(host.button);
    EXPECT_EQ(entry(&menu, u("パスワード保存"))->toolTip(), u("ユーザーパスワードを設定して別名保存"));

    menu.focusFirstEntry();
    EXPECT_EQ(QApplication::focusWidget(), entry(&menu, u("上書き保存")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), entry(&menu, u("バックアップ")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), entry(&menu, u("別名で保存")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(rig.dialogs.suggestedNames.size(), 1u); // "save as" asked for a file
}

TEST_F(HeaderMenusTest, AMenuOpensUnderItsButtonAndKeepsInsideTheWindow)
{
    ZoomMenu menu(&host.window, rig.state);
    menu.openBelow(host.button);
    QRect card = menu.geometry().marginsRemoved(PopupFrame::shadowMargins());
    EXPECT_EQ(card.left(), host.button->x());
    EXPECT_GT(card.top(), host.button->geometry().bottom());
    EXPECT_TRUE(menu.isVisible());

    host.button->setGeometry(860, 10, 30, 30);
    menu.openBelow(host.button);
    card = menu.geometry().marginsRemoved(PopupFrame::shadowMargins());
    EXPECT_EQ(card.right(), host.button->geometry().right());
}

TEST_F(HeaderMenusTest, ColourModesCloseTheMenuWhileSelectorsApplyAndStayOpen)
{
    SettingsMenu menu(&host.window, rig.state);
    QSignalSpy closes(&menu, &SettingsMenu::closeRequested);
    menu.openBelow(host.button);
    EXPECT_EQ(entry(&menu, u("OSに追従"))->trailingSymbol(), "check");

    click(entry(&menu, u("ダーク")));
    EXPECT_EQ(rig.state.workspace().colorMode, "dark");
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(entry(&menu, u("ダーク"))->trailingSymbol(), "check");
    EXPECT_EQ(entry(&menu, u("OSに追従"))->trailingSymbol(), "");

    menu.openBelow(host.button);
    QComboBox* widths = menu.tabWidthSelector();
    EXPECT_EQ(widths->currentText(), "8");
    widths->setFocus();
    QTest::keyClick(widths, Qt::Key_Down);
    EXPECT_EQ(rig.owner.settings.tabWidth(), 10);
    EXPECT_EQ(rig.store.read(kTabSizeKey), std::optional<std::string>("10"));
    QTest::keyClick(menu.autosaveSelector(), Qt::Key_Up);
    EXPECT_EQ(rig.owner.settings.autosaveMinutes(), 0);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(menu.isVisible());

    // A change made elsewhere shows in the selector.
    rig.owner.settings.setJpegQuality(50);
    EXPECT_EQ(menu.jpegQualitySelector()->currentText(), "50%");
}

TEST_F(HeaderMenusTest, ALanguageChangeRelabelsTheSettingsMenuButNotTheLanguageNames)
{
    SettingsMenu menu(&host.window, rig.state);
    menu.openBelow(host.button);
    QComboBox* languages = menu.languageSelector();
    ASSERT_EQ(languages->count(), 19);
    EXPECT_EQ(languages->itemData(0).toString(), "auto");
    EXPECT_EQ(languages->itemText(0), u("OSに追従"));

    languages->setFocus();
    QTest::keyClick(languages, Qt::Key_Down);
    QTest::keyClick(languages, Qt::Key_Down);
    EXPECT_EQ(rig.owner.localisation.languageSetting(), "en");
    EXPECT_EQ(rig.store.read("nivora-outline-language-v1"), std::optional<std::string>("en"));

    EXPECT_TRUE(labels(&menu).contains("Tab width"));
    EXPECT_EQ(texts(&menu).mid(0, 3), (QStringList{"Follow system", "Light", "Dark"}));
    EXPECT_EQ(menu.autosaveSelector()->itemText(0), "Off");
    EXPECT_EQ(languages->itemText(0), "Follow system");
    EXPECT_EQ(languages->itemText(1), u("日本語"));
    EXPECT_EQ(languages->itemText(18), u("မြန်မာဘာသာ"));
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(HeaderMenusTest, AUserTemplateIsDeletedFromItsContextMenuAndTheTemplateMenuStaysOpen)
{
    rig.dialogs.promptAnswers.push_back(QStringLiteral("Tpl"));
    rig.state.registerTemplate(rig.state.activeProject().nodes.front().id);
    ASSERT_EQ(rig.state.templates().size(), 1u);
    rig.owner.localisation.setLanguageSetting("en");
    TemplateMenu menu(&host.window, rig.state);
    QSignalSpy closes(&menu, &TemplateMenu::closeRequested);
    menu.openBelow(host.button);
    EXPECT_EQ(menu.geometry().marginsRemoved(PopupFrame::shadowMargins()).width(), TemplateMenu::kCardWidth);
    EXPECT_EQ(texts(&menu).back(), "Tpl");

    click(entry(&menu, "Tpl"), Qt::RightButton);
    QMenu* context = menu.contextMenu();
    ASSERT_TRUE(context);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(context));
    ASSERT_EQ(context->actions().size(), 1);
    QAction* remove = context->actions().front();
    EXPECT_EQ(remove->text(), u("削除")); // in every language
    QTest::mouseClick(context, Qt::LeftButton, {}, context->actionGeometry(remove).center());

    EXPECT_TRUE(rig.state.templates().empty());
    EXPECT_EQ(closes.count(), 0);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(texts(&menu).contains("Tpl"));
}

TEST_F(HeaderMenusTest, ChoosingAUserTemplateInsertsItAndClosesTheMenu)
{
    rig.dialogs.promptAnswers.push_back(QStringLiteral("Tpl"));
    rig.state.registerTemplate(rig.state.activeProject().nodes.front().id);
    TemplateMenu menu(&host.window, rig.state);
    QSignalSpy closes(&menu, &TemplateMenu::closeRequested);
    menu.openBelow(host.button);
    const std::size_t before = rig.state.activeProject().nodes.size();

    click(entry(&menu, "Tpl"));
    EXPECT_GT(rig.state.activeProject().nodes.size(), before);
    EXPECT_EQ(closes.count(), 1);

    click(entry(&menu, u("ユーザーガイド")));
    EXPECT_EQ(rig.workspace().projects.size(), 2u);
    EXPECT_EQ(closes.count(), 2);
}

TEST_F(HeaderMenusTest, TheZoomMenuSetsTheZoomAndHighlightsTheCurrentOne)
{
    ZoomMenu menu(&host.window, rig.state);
    QSignalSpy closes(&menu, &ZoomMenu::closeRequested);
    menu.openBelow(host.button);
    const auto highlighted = [&] {
        QStringList out;
        for (MenuEntry* item : entries(&menu))
            if (item->isHighlighted()) out.append(item->text());
        return out;
    };
    EXPECT_EQ(texts(&menu), (QStringList{"300%", "200%", "100%", "50%", "25%"}));
    EXPECT_EQ(highlighted(), QStringList{"100%"});

    click(entry(&menu, "50%"));
    EXPECT_EQ(rig.state.workspace().zoom, 50);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(highlighted(), QStringList{"50%"});

    rig.state.stepZoom(+10);
    EXPECT_TRUE(highlighted().isEmpty());
}

} // namespace
