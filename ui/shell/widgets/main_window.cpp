#include "ui/shell/widgets/main_window.h"

#include <QCloseEvent>

namespace nivora {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("main");
    setWindowTitle(QStringLiteral("Nivora Outline — Version 2.3"));
    resize(1280, 800);
    setMinimumSize(860, 560);
}

void MainWindow::destroyWindow()
{
    m_destroying = true;
    close();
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

} // namespace nivora
