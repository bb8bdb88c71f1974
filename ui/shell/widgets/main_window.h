#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>

namespace nivora {

// The program's one window. A close request is always vetoed here and handed on through
// closeRequested(); whoever handles it destroys the window when its close logic allows.
// Files dragged over the window are reported with their paths and positions in physical
// pixels of the window's inner area, whichever widget inside takes the drop; scaleFactor()
// turns those positions back into logical pixels.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Ends the window for good (the handler's "destroy").
    void destroyWindow();

    double scaleFactor() const;

signals:
    void closeRequested();
    void fileDragEntered(const QStringList& paths, const QPoint& physicalPosition);
    void fileDragMoved(const QPoint& physicalPosition);
    void fileDropped(const QStringList& paths, const QPoint& physicalPosition);
    void fileDragLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPoint toPhysical(const QPointF& logical) const;
    void reportDrag(QEvent* event);

    bool m_destroying = false;
    bool m_handlingCloseRequest = false;
    QPointer<QObject> m_watchedWindow;
    bool m_fileDrag = false;
};

} // namespace nivora
