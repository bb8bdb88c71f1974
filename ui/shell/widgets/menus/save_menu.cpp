/*
 * Builds four entries that each pass one FileWorkflows call to choose(), so the menu holds no
 * saving logic or state of its own. Labels are refreshed once at the end of construction and again
 * on each language change.
 */
#include "ui/shell/widgets/menus/save_menu.h"

#include "ui/shell/file_workflows.h"
#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/workspace_state.h"

namespace nivora {

SaveMenu::SaveMenu(QWidget* window, WorkspaceState& state, FileWorkflows& workflows) : HeaderMenu(window)
{
    setObjectName(QStringLiteral("saveMenu"));
    setTranslator(state.translator());
    setCardWidthRange(180, 320);

    // The nested lambdas copy this pointer and run long after the constructor has returned, so the
    // FileWorkflows object must outlive the menu.
    FileWorkflows* flows = &workflows;
    connect(addEntry("上書き保存", QStringLiteral("save")), &MenuEntry::activated, this,
            [this, flows] { choose([flows] { flows->saveActiveProject(); }); });
    connect(addEntry("別名で保存", QStringLiteral("file-plus")), &MenuEntry::activated, this,
            [this, flows] { choose([flows] { flows->saveActiveProjectAs(); }); });
    MenuEntry* password = addEntry("パスワード保存", QStringLiteral("lock"));
    password->setToolTipSource("ユーザーパスワードを設定して別名保存");
    connect(password, &MenuEntry::activated, this,
            [this, flows] { choose([flows] { flows->saveActiveProjectWithPassword(); }); });
    connect(addEntry("バックアップ", QStringLiteral("download")), &MenuEntry::activated, this,
            [this, flows] { choose([flows] { flows->downloadJsonBackup(); }); });

    connect(&state, &WorkspaceState::languageChanged, this, &SaveMenu::retranslate);
    retranslate();
}

void SaveMenu::retranslate()
{
    relabelFromSources();
}

} // namespace nivora
