#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

#include <optional>
#include <string>

class QScrollArea;
class QVBoxLayout;

namespace nivora {

class FileWorkflows;
class MenuEntry;
class Settings;
class WorkspaceState;
struct RecentEntry;

// "開く": the open dialog, then the pinned files (a section that folds) and the recent files. A
// right click on a file opens its action row inline below it: unpin or forget a pinned file, pin
// or forget a recent one. One action row at a time; Escape closes it, and so does closing the
// menu. Long lists scroll inside the panel.
class OpenMenu : public HeaderMenu {
    Q_OBJECT
public:
    OpenMenu(QWidget* window, WorkspaceState& state, FileWorkflows& workflows, Settings& settings);

    void retranslate() override;
    // Re-reads the file lists (they change when a file is opened or saved).
    void refresh();

    bool actionRowOpen() const { return m_row.has_value(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Section { Pinned, Recent };
    struct ActionRowFor {
        Section section;
        std::string path;
    };

    void rebuild(std::optional<QString> focusKey = std::nullopt);
    void addFileLine(Section section, const RecentEntry& entry);
    void addActionRow(Section section, const RecentEntry& entry);
    MenuEntry* keyedEntry(const QString& key, const char* source = nullptr);
    void openActionRow(Section section, const std::string& path);
    void closeActionRow();
    // Runs a change of the lists from an action row, which closes the row.
    void act(const std::function<void()>& change, std::optional<QString> focusKey = std::nullopt);

    WorkspaceState& m_state;
    FileWorkflows& m_workflows;
    Settings& m_settings;
    MenuEntry* m_openFile = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_lists = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    std::optional<ActionRowFor> m_row;
};

} // namespace nivora
