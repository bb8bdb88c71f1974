#pragma once

#include <QAbstractButton>
#include <QColor>

namespace nivora {

// One button of a prompt card: the acting one is filled with the brand gradient and white bold
// text, the others are plain (line border, sheet background, ink text). Painted here rather than
// styled so the look does not depend on the platform style or a window style sheet.
class PromptCardButton : public QAbstractButton {
public:
    PromptCardButton(const QString& text, bool acting, QWidget* parent = nullptr);

    bool isActing() const { return m_acting; }
    void setColors(const QColor& sheet, const QColor& ink, const QColor& line);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_acting = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false; // the ring shows only when the keyboard brought the focus
    QColor m_sheet;
    QColor m_ink;
    QColor m_line;
};

} // namespace nivora
