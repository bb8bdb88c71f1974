#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

#include <QMenu>
#include <QPointer>

#include <string>

class QVBoxLayout;

namespace nivora {

class WorkspaceState;

// "テンプレート": the starter project and the user guide as new tabs, then the user templates,
// each inserted into the active project. A right click on a user template offers to delete it
// in a context menu at the pointer; the template menu stays open meanwhile.
class TemplateMenu : public HeaderMenu {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 160;

    TemplateMenu(QWidget* window, WorkspaceState& state);

    void retranslate() override;

    // The open context menu of a user template, if any.
    QMenu* contextMenu() const { return m_contextMenu; }

private:
    void rebuildTemplates();
    void openContextMenu(const std::string& templateId, const QPoint& globalPosition);

    WorkspaceState& m_state;
    QWidget* m_templates = nullptr;
    QVBoxLayout* m_templateLayout = nullptr;
    QPointer<QMenu> m_contextMenu;
};

} // namespace nivora
