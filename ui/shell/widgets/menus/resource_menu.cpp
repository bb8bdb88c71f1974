/*
 * Builds a menu with a single entry that emits galleryRequested through choose() and does not open
 * the gallery itself, so the creator has to connect that signal. A language change relabels the
 * entry in place.
 */
#include "ui/shell/widgets/menus/resource_menu.h"

#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/workspace_state.h"

namespace nivora {

ResourceMenu::ResourceMenu(QWidget* window, WorkspaceState& state) : HeaderMenu(window)
{
    setObjectName(QStringLiteral("resourceMenu"));
    setTranslator(state.translator());
    setCardWidthRange(160, 320);
    connect(addEntry("画像一覧", QStringLiteral("images")), &MenuEntry::activated, this,
            [this] { choose([this] { emit galleryRequested(); }); });
    connect(&state, &WorkspaceState::languageChanged, this, &ResourceMenu::retranslate);
}

void ResourceMenu::retranslate()
{
    relabelFromSources();
}

} // namespace nivora
