#pragma once

#include "ui/shell/palette.h"

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace nivora {

// The card of an in-window pop-up panel (header menus and the like): an 8-pixel rounded
// rectangle in `sheet` with a one-pixel `line` border and a soft shadow below it. The shadow
// lies in the widget's outer margins (shadowMargins()), so a caller placing the card's edge at a
// point moves the widget by those margins.
class PopupFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 8;

    explicit PopupFrame(QWidget* parent = nullptr);

    // Where the panel's own widgets go; it starts inside the border with a small padding.
    QVBoxLayout* contentLayout() const { return m_content; }

    // Re-colours the card and hands the matching Qt palette to the widgets inside.
    void setPalette(const Palette& palette);
    using QWidget::setPalette;
    const Palette& framePalette() const { return m_palette; }

    static QMargins shadowMargins();
    // The card itself, in the widget's coordinates.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Palette m_palette;
    QVBoxLayout* m_content = nullptr;
};

} // namespace nivora
