#pragma once

#include "ui/look/palette.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace nivora {

// One row of a header menu: an optional leading symbol, the text, and at the right an optional
// small mark ("固定") and an optional symbol (a check, a chevron). It takes the keyboard focus;
// a left click, Enter, Return or Space activates it, a right click or the menu key asks for its
// context. Up and Down are left to the menu, which moves between its entries.
class MenuEntry : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        Row, // a full-width menu line
        Button, // a small framed button, as in an entry's action row
    };

    explicit MenuEntry(const Palette& palette, QWidget* parent = nullptr, Look look = Look::Row);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The Japanese source of the text and the tooltip; the menu re-labels from them.
    QByteArray source() const { return m_source; }
    void setSource(const char* source) { m_source = source; }
    QByteArray toolTipSource() const { return m_toolTipSource; }
    void setToolTipSource(const char* source) { m_toolTipSource = source; }

    void setSymbol(const QString& lucideName);
    void setTrailingSymbol(const QString& lucideName, PaletteRole role = PaletteRole::Muted);
    QString trailingSymbol() const { return m_trailingSymbol; }
    void setMark(const QString& mark);
    QString mark() const { return m_mark; }
    // The chosen or current value of its menu, drawn on the accent wash.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    void setColors(const Palette& palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void activated();
    void contextRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int horizontalPadding() const;
    QFont markFont() const;

    Palette m_palette;
    Look m_look;
    QString m_text;
    QByteArray m_source;
    QByteArray m_toolTipSource;
    QString m_symbol;
    QString m_trailingSymbol;
    PaletteRole m_trailingRole = PaletteRole::Muted;
    QString m_mark;
    bool m_highlighted = false;
    bool m_pressed = false;
};

} // namespace nivora
