#include "ui/shell/widgets/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cmath>

namespace nivora {

namespace {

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
    m_destroying = true;
    close();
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
    event->ignore();
    emit closeRequested();
}

QPoint MainWindow::toPhysical(const QPointF& logical) const
{
    const double scale = scaleFactor();
    return QPoint(static_cast<int>(std::lround(logical.x() * scale)), static_cast<int>(std::lround(logical.y() * scale)));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDragEntered(paths, toPhysical(event->position()));
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
    emit fileDragMoved(toPhysical(event->position()));
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    emit fileDragLeft();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(paths, toPhysical(event->position()));
}

} // namespace nivora
