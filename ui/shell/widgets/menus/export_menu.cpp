/*
 * Fills a header menu with two Markdown and two print entries, one per scope, and turns a click
 * into a request signal carrying the scope; the exporting itself is left to whoever listens.
 */
#include "ui/shell/widgets/menus/export_menu.h"

#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/workspace_state.h"

namespace nivora {

ExportMenu::ExportMenu(QWidget* window, WorkspaceState& state) : HeaderMenu(window)
{
    setObjectName(QStringLiteral("exportMenu"));
    setTranslator(state.translator());
    setCardWidthRange(200, 340);

    // The inner lambdas copy `scope`, since they run long after this helper has returned.
    const auto markdown = [this](const char* source, ExportScope scope) {
        connect(addEntry(source, QStringLiteral("file-text")), &MenuEntry::activated, this,
                [this, scope] { choose([this, scope] { emit exportMarkdownRequested(scope); }); });
    };
    const auto print = [this](const char* source, ExportScope scope) {
        connect(addEntry(source, QStringLiteral("file")), &MenuEntry::activated, this,
                [this, scope] { choose([this, scope] { emit printRequested(scope); }); });
    };
    markdown("ノードをMarkdown出力", ExportScope::Node);
    markdown("全体をMarkdown出力", ExportScope::Whole);
    print("ノードをPDF出力 / 印刷", ExportScope::Node);
    print("全体をPDF出力 / 印刷", ExportScope::Whole);

    // Entries are added by their untranslated source texts, so a language change relabels them and
    // leaves their connections in place.
    connect(&state, &WorkspaceState::languageChanged, this, &ExportMenu::retranslate);
}

void ExportMenu::retranslate()
{
    relabelFromSources();
}

} // namespace nivora
