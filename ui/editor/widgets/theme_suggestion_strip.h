#pragma once

#include "ui/i18n/translate.h"

#include <QFrame>

class QTimer;

namespace nivora {

// After a paste into an empty note: asks where the text came from, offering the four chat
// themes and the plain one. Hides by itself 6500 ms after it was last shown and at any press
// on the watched area (the note's sheet) outside itself.
class ThemeSuggestionStrip : public QFrame {
    Q_OBJECT

public:
    ThemeSuggestionStrip(const Translate& translate, QWidget* parent);
    // Shows the strip, or keeps it and restarts its time.
    void suggest();
    void dismiss();
    void watchPressesOn(QWidget* area) { m_area = area; }
    QTimer* hideTimer() const { return m_timer; }

signals:
    void themeChosen(const QString& theme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    QWidget* m_area = nullptr;
};

} // namespace nivora
