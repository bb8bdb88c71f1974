#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

namespace nivora {

class WorkspaceState;

// "インポート": reading a Markdown file; the window runs the flow.
class ImportMenu : public HeaderMenu {
    Q_OBJECT
public:
    ImportMenu(QWidget* window, WorkspaceState& state);

    void retranslate() override;

signals:
    void importMarkdownRequested();
};

} // namespace nivora
