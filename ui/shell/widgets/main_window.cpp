/*
 * Runs the main window's close handshake and reports file drags. A close request goes out as a
 * signal and is refused unless destroyWindow() has been called by the time the signal returns.
 * Drags are handled on two levels: an event filter on the native window reports them to listeners,
 * while the widget's own drag handlers merely accept them so that a drop can complete.
 */
#include "ui/shell/widgets/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShowEvent>
#include <QUrl>
#include <QWindow>

#include <cmath>

namespace nivora {

namespace {

// Keeps the local files in their given order and leaves out other URLs; an empty result means the
// drag is not treated as a file drag.
QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("main");
    setWindowTitle(QStringLiteral("Nivora Outline — Version 2.3"));
    resize(1280, 800);
    setMinimumSize(860, 560);
    setAcceptDrops(true);
}

void MainWindow::destroyWindow()
{
    // Set before close(), whose closeEvent() reads it to let the close pass without asking again.
    m_destroying = true;
    // Called from a close handler, the close already under way is let through instead.
    if (!m_handlingCloseRequest) close();
}

double MainWindow::scaleFactor() const
{
    return devicePixelRatioF();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_destroying) {
        event->accept();
        return;
    }
    // Marks the time in which a listener may call destroyWindow(). Such a call just sets
    // m_destroying, which is tested after the signal returns; a listener that decides later finds
    // this false and starts a new close.
    m_handlingCloseRequest = true;
    emit closeRequested();
    m_handlingCloseRequest = false;
    if (m_destroying)
        event->accept();
    else
        event->ignore();
}

QPoint MainWindow::toPhysical(const QPointF& logical) const
{
    // At a scale of 1.5 the point (101, 33) becomes 151.5 and 49.5, rounded to (152, 50).
    const double scale = scaleFactor();
    return QPoint(static_cast<int>(std::lround(logical.x() * scale)),
                  static_cast<int>(std::lround(logical.y() * scale)));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Drag events reach the native window before any widget inside it, once each and in
    // window coordinates, so they are watched there.
    QWindow* window = windowHandle();
    // A window can be shown many times, so the filter is installed once per native window and
    // moves along if that window is replaced.
    if (window && window != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        window->installEventFilter(this);
        m_watchedWindow = window;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow) reportDrag(event);
    // Reporting does not consume the event, so the widgets inside still get it.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::reportDrag(QEvent* event)
{
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // Remembered for the rest of the drag: one that brings no local files, such as a web
            // link, has its moves, drop and leaving unreported too.
            m_fileDrag = !localPaths(drag->mimeData()).isEmpty();
            if (m_fileDrag) emit fileDragEntered(localPaths(drag->mimeData()), toPhysical(drag->position()));
            break;
        }
        case QEvent::DragMove:
            if (m_fileDrag) emit fileDragMoved(toPhysical(static_cast<QDragMoveEvent*>(event)->position()));
            break;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = localPaths(drop->mimeData());
            if (m_fileDrag && !paths.isEmpty()) emit fileDropped(paths, toPhysical(drop->position()));
            // A drag ends in a drop or a leave, and both clear the flag so that it cannot carry
            // over into the next drag.
            m_fileDrag = false;
            break;
        }
        case QEvent::DragLeave:
            if (m_fileDrag) emit fileDragLeft();
            m_fileDrag = false;
            break;
        default: break;
    }
}

// Where no widget inside takes a file drag, the window itself does, so the drop completes.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (localPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // No look at the paths is needed: Qt sends no moves to a widget that ignored the enter event.
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (localPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

} // namespace nivora
