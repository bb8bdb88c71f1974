/*
 * Lists the pinned and recent files in a scrolling area under a fixed entry that opens a file. The
 * lists are not patched: rebuild() drops the rows and makes new ones from RecentFiles, the
 * collapsed setting and m_row, which names the line whose action buttons are open. As the widgets
 * are replaced, the entries in the lists carry a string key, by which the focus finds its way to
 * the new row. Choosing a file goes through choose(), which asks for the menu to be closed, while
 * the action buttons go through act(), which does not.
 */
#include "ui/shell/widgets/menus/open_menu.h"

#include "ui/shell/file_workflows.h"
#include "ui/shell/recent_files.h"
#include "ui/shell/settings.h"
#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/widgets/menus/menu_label.h"
#include "ui/shell/workspace_state.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nivora {

namespace {

// Property holding an entry's key: "pinned:" or "recent:" plus the path, "pinned-header", or
// "row-first" and "row-second" for the action buttons.
const char* const kKeyProperty = "openMenuKey";
constexpr int kActionRowIndent = 18;

// As tall as its content wants; the panel's own height limit makes it scroll.
class ListScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea caps its own hint at a multiple of the font height, which would make a long list
    // scroll too early.
    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return content + QSize(2 * frameWidth(), 2 * frameWidth());
    }
};

// The prefix keeps apart the two lines of a file that is both pinned and recent.
QString lineKey(const char* prefix, const std::string& path)
{
    return QString::fromUtf8(prefix) + QString::fromStdString(path);
}

} // namespace

OpenMenu::OpenMenu(QWidget* window, WorkspaceState& state, FileWorkflows& workflows, Settings& settings)
    : HeaderMenu(window), m_state(state), m_workflows(workflows), m_settings(settings)
{
    setObjectName(QStringLiteral("openMenu"));
    setTranslator(state.translator());
    setCardWidthRange(240, 360);

    m_openFile = addEntry("ファイルを開く…", QStringLiteral("folder-open"));
    connect(m_openFile, &MenuEntry::activated, this,
            [this] { choose([this] { m_workflows.openOutlineFile(std::nullopt); }); });

    m_scroll = new ListScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Only the entries take the focus; the area would be an extra stop for Tab.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_lists = new QWidget;
    m_listLayout = new QVBoxLayout(m_lists);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_lists);
    // The panel's sheet shows through.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns on the background fill of its widget.
    m_lists->setAutoFillBackground(false);
    contentLayout()->addWidget(m_scroll);

    connect(&settings, &Settings::pinnedRecentCollapsedChanged, this, [this] { rebuild(); });
    connect(&state, &WorkspaceState::languageChanged, this, &OpenMenu::retranslate);
    rebuild();
}

void OpenMenu::retranslate()
{
    relabelFromSources();
    // The pinned header and the marks are translated without a stored source, so relabelling
    // misses them and the lists are made anew.
    rebuild();
}

void OpenMenu::refresh()
{
    rebuild();
}

MenuEntry* OpenMenu::keyedEntry(const QString& key, const char* source)
{
    MenuEntry* entry = makeEntry(m_lists, source);
    entry->setProperty(kKeyProperty, key);
    return entry;
}

void OpenMenu::rebuild(std::optional<QString> focusKey)
{
    // Read before the old rows are hidden, because hiding the focused widget moves the focus away.
    QWidget* focused = window()->focusWidget();
    const bool focusInside = focused && isAncestorOf(focused);
    if (!focusKey && focusInside && m_lists->isAncestorOf(focused))
        focusKey = focused->property(kKeyProperty).toString();

    // The entry whose signal led here may still be on the stack: old rows are deleted later.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Hidden at once, so that until its deletion it is neither drawn nor picked by the
            // search for the focus target below.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }

    const RecentFiles& files = m_workflows.recentFiles();
    bool rowShown = false;
    if (!files.pinned().empty()) {
        const bool collapsed = m_settings.pinnedRecentCollapsed();
        MenuEntry* header = keyedEntry(QStringLiteral("pinned-header"));
        // No source is set, as the count belongs to the text: three pinned files give the
        // translated title followed by " (3)".
        header->setText(translated("固定したファイル") + QStringLiteral(" (%1)").arg(files.pinned().size()));
        header->setSymbol(QStringLiteral("pin"));
        header->setTrailingSymbol(collapsed ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down"));
        // This does not go through choose(), so the menu stays open; the setting's change signal,
        // connected in the constructor, calls rebuild().
        connect(header, &MenuEntry::activated, &m_settings, &Settings::togglePinnedRecentCollapsed);
        m_listLayout->addWidget(header);
        if (!collapsed) {
            for (const RecentEntry& entry : files.pinned()) {
                addFileLine(Section::Pinned, entry);
                if (m_row && m_row->section == Section::Pinned && m_row->path == entry.path) {
                    addActionRow(Section::Pinned, entry);
                    rowShown = true;
                }
            }
        }
    }

    m_listLayout->addWidget(makeDivider(m_lists, "最近使用したファイルを開く"));
    if (files.recent().empty()) m_listLayout->addWidget(makeNote(m_lists, "履歴はありません"));
    for (const RecentEntry& entry : files.recent()) {
        addFileLine(Section::Recent, entry);
        if (m_row && m_row->section == Section::Recent && m_row->path == entry.path) {
            addActionRow(Section::Recent, entry);
            rowShown = true;
        }
    }
    // A row whose line went away (folded, or the file left the list) is closed.
    if (!rowShown) m_row.reset();

    // Rows added to a shown panel would otherwise appear only on the next turn of the event loop,
    // too late to take the focus.
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (QWidget* row = m_listLayout->itemAt(i)->widget()) row->show();
    // The area's hint follows its content, so the outer layout has to ask for it again before the
    // panel is fitted.
    m_scroll->updateGeometry();
    contentChanged();

    // The focus stays with the line it was on, or goes where the caller asks; a focused line
    // that went away hands it to the first entry.
    if (!focusKey && !focusInside) return;
    MenuEntry* target = m_openFile;
    for (MenuEntry* entry : m_lists->findChildren<MenuEntry*>())
        if (entry->isVisibleTo(m_lists) && focusKey && entry->property(kKeyProperty).toString() == *focusKey)
            target = entry;
    target->setFocus(Qt::OtherFocusReason);
    // Does nothing when the target is m_openFile, which lies outside the area.
    m_scroll->ensureWidgetVisible(target, 0, 0);
}

void OpenMenu::addFileLine(Section section, const RecentEntry& entry)
{
    const bool pinned = section == Section::Pinned;
    MenuEntry* line = keyedEntry(lineKey(pinned ? "pinned:" : "recent:", entry.path));
    line->setText(QString::fromStdString(entry.name));
    line->setToolTip(QString::fromStdString(entry.path));
    if (pinned) line->setMark(translated("固定"));
    // Copied, since the handlers run later, when the list may have changed and entry may be gone.
    const QString path = QString::fromStdString(entry.path);
    connect(line, &MenuEntry::activated, this,
            [this, path] { choose([this, path] { m_workflows.openOutlineFile(path, OpenSource::RecentList); }); });
    const std::string filePath = entry.path;
    connect(line, &MenuEntry::contextRequested, this, [this, section, filePath] { openActionRow(section, filePath); });
    m_listLayout->addWidget(line);
}

void OpenMenu::addActionRow(Section section, const RecentEntry& entry)
{
    auto* row = new QWidget(m_lists);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kActionRowIndent, 2, 6, 6);
    layout->setSpacing(6);

    auto button = [&](const char* source, const char* key) {
        auto* made = new MenuEntry(framePalette(), row, MenuEntry::Look::Button);
        made->setSource(source);
        made->setText(translated(source));
        // Fixed keys are enough, as m_row names one line at a time.
        made->setProperty(kKeyProperty, QString::fromUtf8(key));
        layout->addWidget(made);
        return made;
    };

    RecentFiles& files = m_workflows.recentFiles();
    // The buttons change the very lists that entry comes from, so the handlers work on a copy.
    const RecentEntry copy = entry;
    if (section == Section::Pinned) {
        MenuEntry* unpin = button("固定を解除", "row-first");
        MenuEntry* remove = button("この履歴を削除", "row-second");
        connect(unpin, &MenuEntry::activated, this,
                [this, &files, copy] { act([&files, copy] { files.togglePinnedFile(copy); }); });
        connect(remove, &MenuEntry::activated, this,
                [this, &files, copy] { act([&files, copy] { files.removePinnedAndRecentFile(copy.path); }); });
    } else {
        MenuEntry* pin = button("固定する", "row-first");
        MenuEntry* remove = button("この履歴を削除", "row-second");
        connect(pin, &MenuEntry::activated, this, [this, &files, copy] {
            // The focus follows the file to its pinned line if that is shown; with the pinned list
            // folded, the first entry gets it.
            act([&files, copy] { files.togglePinnedFile(copy); }, lineKey("pinned:", copy.path));
        });
        connect(remove, &MenuEntry::activated, this,
                [this, &files, copy] { act([&files, copy] { files.removeRecentFile(copy.path); }); });
    }
    layout->addStretch(1);
    m_listLayout->addWidget(row);
}

void OpenMenu::openActionRow(Section section, const std::string& path)
{
    m_row = ActionRowFor{section, path};
    // Pinning is what a recent file's row is most often opened for.
    const QString focusKey = section == Section::Recent ? QStringLiteral("row-first") : lineKey("pinned:", path);
    rebuild(focusKey);
}

void OpenMenu::closeActionRow()
{
    if (!m_row) return;
    // Taken before the reset: the row's focused button is about to go, and the focus returns to
    // the line it belonged to.
    const QString lineOfRow = lineKey(m_row->section == Section::Pinned ? "pinned:" : "recent:", m_row->path);
    m_row.reset();
    rebuild(lineOfRow);
}

void OpenMenu::act(const std::function<void()>& change, std::optional<QString> focusKey)
{
    m_row.reset();
    change();
    // Without a key given, a focused "row-first" button supplies its own, which matches nothing
    // once the row is closed, so the focus goes to m_openFile.
    rebuild(std::move(focusKey));
}

void OpenMenu::keyPressEvent(QKeyEvent* event)
{
    // The first Escape closes just the action row; with none open, the key goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && m_row) {
        closeActionRow();
        event->accept();
        return;
    }
    HeaderMenu::keyPressEvent(event);
}

void OpenMenu::showEvent(QShowEvent* event)
{
    HeaderMenu::showEvent(event);
    // The constructor connects to no signal of the file lists, so they are read again at each
    // showing.
    rebuild();
}

void OpenMenu::hideEvent(QHideEvent* event)
{
    HeaderMenu::hideEvent(event);
    // No rebuild is needed here, as showEvent() does one.
    m_row.reset();
}

} // namespace nivora
