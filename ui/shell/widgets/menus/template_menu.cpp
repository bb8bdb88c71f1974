/*
 * Builds two fixed entries that open tabs, then a separate container holding one row per user
 * template. Only that container is emptied and refilled when templatesChanged arrives, so the
 * fixed entries and the divider stay in place. Inserting a template goes through choose(), while
 * deleting one goes through a context menu that calls the workspace directly.
 */
#include "ui/shell/widgets/menus/template_menu.h"

#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/shell/workspace_state.h"

#include <QMenu>
#include <QVBoxLayout>

namespace nivora {

namespace {

// The context menu's one entry reads the same in every language.
constexpr const char* kDeleteText = "削除";

} // namespace

TemplateMenu::TemplateMenu(QWidget* window, WorkspaceState& state) : HeaderMenu(window), m_state(state)
{
    setObjectName(QStringLiteral("templateMenu"));
    setTranslator(state.translator());
    // The same minimum and maximum fix the card's width, so long template names cannot widen it;
    // the tooltip carries the full name.
    setCardWidthRange(kCardWidth, kCardWidth);

    WorkspaceState* owner = &state;
    connect(addEntry("はじめに・使い方"), &MenuEntry::activated, this,
            [this, owner] { choose([owner] { owner->openStarterTab(); }); });
    connect(addEntry("ユーザーガイド"), &MenuEntry::activated, this,
            [this, owner] { choose([owner] { owner->openGuideTab(); }); });
    addDivider("ユーザーテンプレート");

    m_templates = new QWidget(this);
    m_templateLayout = new QVBoxLayout(m_templates);
    m_templateLayout->setContentsMargins(0, 0, 0, 0);
    m_templateLayout->setSpacing(0);
    contentLayout()->addWidget(m_templates);

    connect(&state, &WorkspaceState::templatesChanged, this, &TemplateMenu::rebuildTemplates);
    connect(&state, &WorkspaceState::languageChanged, this, &TemplateMenu::retranslate);
    rebuildTemplates();
}

void TemplateMenu::retranslate()
{
    relabelFromSources();
}

void TemplateMenu::rebuildTemplates()
{
    // Read before the rows go, because hiding the focused row takes the focus away from it.
    const bool focusInside = m_templates->isAncestorOf(focusWidget());
    // An entry may be in the middle of its own signal: old rows go later.
    while (QLayoutItem* item = m_templateLayout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // deleteLater leaves the row alive until the event loop runs, so it is hidden now to
            // keep it from showing beside the new rows.
            row->hide();
            row->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it does not delete the row's widget.
        delete item;
    }

    WorkspaceState* owner = &m_state;
    for (const UserTemplate& userTemplate : m_state.templates()) {
        MenuEntry* entry = makeEntry(m_templates);
        entry->setText(QString::fromStdString(userTemplate.name));
        entry->setToolTip(entry->text());
        const std::string id = userTemplate.id;
        connect(entry, &MenuEntry::activated, this,
                [this, owner, id] { choose([owner, id] { owner->insertTemplate(id); }); });
        connect(entry, &MenuEntry::contextRequested, this, [this, id](const QPoint& at) { openContextMenu(id, at); });
        m_templateLayout->addWidget(entry);
        // A child created while its parent is already visible starts out hidden.
        entry->show();
    }
    if (focusInside) focusFirstEntry();
    contentChanged();
}

void TemplateMenu::openContextMenu(const std::string& templateId, const QPoint& globalPosition)
{
    // One context menu at a time. A closed menu deletes itself, and the QPointer then turns null
    // by itself.
    if (m_contextMenu) m_contextMenu->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    prepareRoundedPopup(menu);
    WorkspaceState* owner = &m_state;
    // The lambda holds its own copy of the id, so it does not depend on the row, which may be
    // rebuilt while this menu is up.
    connect(menu->addAction(QString::fromUtf8(kDeleteText)), &QAction::triggered, this,
            [owner, templateId] { owner->deleteTemplate(templateId); });
    m_contextMenu = menu;
    // Not exec(): the program goes on while the menu is up, and any click elsewhere closes it.
    menu->popup(globalPosition);
}

} // namespace nivora
