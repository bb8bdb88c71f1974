#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

#include <array>
#include <vector>

namespace nivora {

class MenuEntry;
class WorkspaceState;

// The zoom control's list of fixed zooms, the current one highlighted.
class ZoomMenu : public HeaderMenu {
    Q_OBJECT
public:
    static constexpr std::array<int, 5> kZooms{300, 200, 100, 50, 25};

    ZoomMenu(QWidget* window, WorkspaceState& state);

    void retranslate() override;

private:
    void showZoom(int zoom);

    std::vector<std::pair<int, MenuEntry*>> m_entries;
};

} // namespace nivora
