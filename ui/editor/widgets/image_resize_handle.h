#pragma once

#include <QColor>
#include <QWidget>

namespace nivora {

// The small square at a picture's bottom right corner that a drag resizes the picture with.
// A widget of its own, so that it has its tooltip and accessible name and owns the pointer
// while dragging, whatever the text view under it does.
class ImageResizeHandle : public QWidget {
    Q_OBJECT

public:
    explicit ImageResizeHandle(QWidget* parent = nullptr);
    void setAccent(const QColor& accent)
    {
        m_accent = accent;
        update();
    }
    bool isDragging() const { return m_dragging; }

signals:
    // Pointer x in global coordinates.
    void dragStarted(qreal x);
    void dragMoved(qreal x);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_accent = QColor(0x3f, 0x6f, 0x9f);
    bool m_dragging = false;
};

} // namespace nivora
