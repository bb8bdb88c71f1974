#include "ui/shell/widgets/main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nivora::MainWindow window;
    QObject::connect(&window, &nivora::MainWindow::closeRequested, &window, &nivora::MainWindow::destroyWindow);
    window.show();
    return app.exec();
}
