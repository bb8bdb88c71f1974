#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

namespace nivora {

class FileWorkflows;
class MenuEntry;
class WorkspaceState;

// "保存": save, save as, save with a password, JSON backup of the active project.
class SaveMenu : public HeaderMenu {
    Q_OBJECT
public:
    SaveMenu(QWidget* window, WorkspaceState& state, FileWorkflows& workflows);

    void retranslate() override;
};

} // namespace nivora
