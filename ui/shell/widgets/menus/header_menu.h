#pragma once

#include "ui/i18n/translate.h"
#include "ui/look/palette.h"
#include "ui/look/widgets/popup_frame.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace nivora {

class MenuEntry;
class MenuLabel;

// A header menu: an in-window panel under its header button. It stays open until its button is
// pressed again or one of its entries is chosen, and several may be open at once, so the window
// owns the buttons and shows, hides and places the panels; a panel only asks to be closed.
//
// Up and Down move the focus between the entries; choosing an entry emits closeRequested before
// the entry's action runs, so a dialog the action opens never shows over an open menu.
class HeaderMenu : public PopupFrame {
    Q_OBJECT
public:
    // A child of the window, hidden at start.
    explicit HeaderMenu(QWidget* window);

    // Re-colours the panel and everything in it.
    void setPalette(const Palette& palette);
    // Re-labels after a language change (the menus also follow the state's languageChanged).
    virtual void retranslate() = 0;

    // Shows the panel under the button's left edge, or right-aligned with the button when it
    // would leave the window, and raises it. The keyboard focus is left where it is.
    void openBelow(QWidget* button);
    // Puts the keyboard focus on the first entry (for a menu opened from the keyboard).
    void focusFirstEntry();

signals:
    // An entry was chosen: the window closes the menu.
    void closeRequested();

protected:
    // An entry or label coloured like the panel; the caller places it.
    MenuEntry* makeEntry(QWidget* parent, const char* source = nullptr);
    MenuLabel* makeDivider(QWidget* parent, const char* source);
    MenuLabel* makeNote(QWidget* parent, const char* source);
    // The same, appended to the panel's content.
    MenuEntry* addEntry(const char* source, const QString& symbol = {});
    MenuLabel* addDivider(const char* source);

    // The menu's translation (set by the subclass); texts without one are shown as they are.
    void setTranslator(Translate translate) { m_translate = std::move(translate); }
    QString translated(const char* source) const;
    // Sets the text and tooltip of every entry and label that carries a source.
    void relabelFromSources();

    // Emits closeRequested, then runs the action.
    void choose(const std::function<void()>& action);
    // The card's width limits, shadow excluded.
    void setCardWidthRange(int minimum, int maximum);
    // Rows came or went: re-fits the panel under its button while it is shown.
    void contentChanged();

    // Called after the palette changed, for parts the subclass colours itself.
    virtual void paletteChanged() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void place();
    void moveFocus(int step);

    QPointer<QWidget> m_anchor;
    Translate m_translate;
};

} // namespace nivora
