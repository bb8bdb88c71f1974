#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

namespace nivora {

class WorkspaceState;

// "リソース": the image gallery; the window opens it.
class ResourceMenu : public HeaderMenu {
    Q_OBJECT
public:
    ResourceMenu(QWidget* window, WorkspaceState& state);

    void retranslate() override;

signals:
    void galleryRequested();
};

} // namespace nivora
