#pragma once

#include "ui/shell/widgets/menus/header_menu.h"

#include <QVariant>

#include <vector>

class QComboBox;

namespace nivora {

class MenuEntry;
class WorkspaceState;

// The gear's menu: the three colour modes (choosing one closes the menu), then one selector each
// for the language, the tab width, the JPEG quality, the transparent-PNG reduction and the
// auto-save interval. A selector applies its value at once and leaves the menu open.
class SettingsMenu : public HeaderMenu {
    Q_OBJECT
public:
    SettingsMenu(QWidget* window, WorkspaceState& state);

    void retranslate() override;

    QComboBox* languageSelector() const { return m_language.box; }
    QComboBox* tabWidthSelector() const { return m_tabWidth.box; }
    QComboBox* jpegQualitySelector() const { return m_jpegQuality.box; }
    QComboBox* pngReductionSelector() const { return m_pngReduction.box; }
    QComboBox* autosaveSelector() const { return m_autosave.box; }

private:
    struct Choice {
        QString text; // shown as is when there is no source
        const char* source = nullptr;
        QVariant value;
    };
    struct Selector {
        QComboBox* box = nullptr;
        std::vector<Choice> choices;
    };

    void addModeEntry(const char* source, const char* mode, const QString& symbol);
    Selector addSelector(const char* label, const char* objectName, std::vector<Choice> choices);
    static void select(const Selector& selector, const QVariant& value);
    void showColorMode(const QString& mode);
    void showSettings();

    WorkspaceState& m_state;
    std::vector<std::pair<QString, MenuEntry*>> m_modes;
    Selector m_language;
    Selector m_tabWidth;
    Selector m_jpegQuality;
    Selector m_pngReduction;
    Selector m_autosave;
};

} // namespace nivora
