#pragma once

#include "ui/look/palette.h"

#include <QWidget>

namespace nivora {

class WorkspaceState;

// The 5-pixel divider between the tree and the note: dragging it sets the pane width, which
// the state clamps to 220 … 520.
class PaneDivider : public QWidget {
    Q_OBJECT

public:
    PaneDivider(WorkspaceState& state, QWidget* parent = nullptr);
    void setPalette(const Palette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WorkspaceState& m_state;
    Palette m_palette = lightPalette();
    bool m_hover = false;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_widthAtPress = 0;
};

} // namespace nivora
