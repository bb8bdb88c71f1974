/*
 * Fills the menu with one percent entry for each value in kZooms, and choosing one passes its
 * number to setZoom. The highlight is set only by showZoom, once at construction and then on each
 * zoomChanged.
 */
#include "ui/shell/widgets/menus/zoom_menu.h"

#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/workspace_state.h"

namespace nivora {

ZoomMenu::ZoomMenu(QWidget* window, WorkspaceState& state) : HeaderMenu(window)
{
    setObjectName(QStringLiteral("zoomMenu"));
    setCardWidthRange(90, 160);
    WorkspaceState* owner = &state;
    for (const int zoom : kZooms) {
        MenuEntry* entry = addEntry(nullptr);
        entry->setText(QString::number(zoom) + QLatin1Char('%'));
        connect(entry, &MenuEntry::activated, this,
                [this, owner, zoom] { choose([owner, zoom] { owner->setZoom(zoom); }); });
        m_entries.emplace_back(zoom, entry);
    }
    connect(&state, &WorkspaceState::zoomChanged, this, &ZoomMenu::showZoom);
    showZoom(state.workspace().zoom);
}

void ZoomMenu::retranslate()
{
    // Numbers only: nothing to translate.
}

void ZoomMenu::showZoom(int zoom)
{
    // Setting all entries also clears the old highlight. A zoom outside the list, such as 75,
    // highlights none.
    for (const auto& [value, entry] : m_entries) entry->setHighlighted(value == zoom);
}

} // namespace nivora
