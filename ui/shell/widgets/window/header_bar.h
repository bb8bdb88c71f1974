#pragma once

#include "ui/i18n/translate.h"
#include "ui/look/palette.h"

#include <QWidget>

#include <array>

class QLabel;
class QToolButton;

namespace nivora {

// The header menus, in the order of their buttons (zoom and settings sit at the right end).
enum class HeaderMenuKind { Open, Save, Import, Export, Template, Resource, Zoom, Settings };

// The window's header: the brand, the main commands, the save-state label, the zoom control
// and the gear. It only reports presses; the window opens the menus and runs the commands.
class HeaderBar : public QWidget {
    Q_OBJECT

public:
    explicit HeaderBar(QWidget* parent = nullptr);

    void setPalette(const Palette& palette);
    void retranslate(const Translate& translate);
    void setSaveStateText(const QString& text);
    void setZoom(int percent);
    // 760 pixels or narrower: symbols only, no save-state label, no "DESKTOP".
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    // The width the header needs with its labels; below it the window shows symbols only.
    int fullWidth() const { return m_fullWidth; }
    // The symbols-only header, so that the window can become narrow at all.
    QSize minimumSizeHint() const override;

    // The button a menu opens below.
    QToolButton* menuButton(HeaderMenuKind kind) const;
    QToolButton* newButton() const { return m_new; }
    QToolButton* zoomOutButton() const { return m_zoomOut; }
    QToolButton* zoomInButton() const { return m_zoomIn; }
    QLabel* saveStateLabel() const { return m_saveState; }
    void setMenuOpen(HeaderMenuKind kind, bool open);

signals:
    void newProjectRequested();
    void menuButtonPressed(nivora::HeaderMenuKind kind);
    void zoomStepRequested(int step);
    // The labels' width changed (a language change): the window decides again on narrow mode.
    void fullWidthChanged();

private:
    QToolButton* commandButton(const char* objectName);
    // "新規" and the six menu buttons, left to right.
    std::array<QToolButton*, 7> commandButtons() const;
    void measureFullWidth();
    void restyle();

    Palette m_palette = lightPalette();
    bool m_narrow = false;
    QWidget* m_brandMark = nullptr;
    QLabel* m_brandName = nullptr;
    QLabel* m_desktop = nullptr;
    QToolButton* m_new = nullptr;
    std::array<QToolButton*, 8> m_menuButtons{};
    QWidget* m_saveStateBox = nullptr;
    QLabel* m_saveStateCheck = nullptr;
    QLabel* m_saveState = nullptr;
    QWidget* m_zoomBox = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    std::array<bool, 8> m_open{};
    int m_fullWidth = 0;
    std::array<QString, 7> m_labels;
};

} // namespace nivora
