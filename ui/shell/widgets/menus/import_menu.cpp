/*
 * Builds a menu with a single Markdown entry that closes the menu and then asks for the import by
 * signal.
 */
#include "ui/shell/widgets/menus/import_menu.h"

#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/workspace_state.h"

namespace nivora {

ImportMenu::ImportMenu(QWidget* window, WorkspaceState& state) : HeaderMenu(window)
{
    setObjectName(QStringLiteral("importMenu"));
    // Must come before addEntry(), which translates its text at once.
    setTranslator(state.translator());
    setCardWidthRange(180, 320);
    connect(addEntry("Markdown読込", QStringLiteral("file-text")), &MenuEntry::activated, this,
            [this] { choose([this] { emit importMarkdownRequested(); }); });
    connect(&state, &WorkspaceState::languageChanged, this, &ImportMenu::retranslate);
}

void ImportMenu::retranslate()
{
    relabelFromSources();
}

} // namespace nivora
