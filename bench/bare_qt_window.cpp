// The start-up baseline of the window benchmark: a bare Qt program that shows a QMainWindow
// with a QTreeView and a QTextEdit and ends at its first painted frame. It links Qt Widgets
// only, as any small Qt program would.

#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTextEdit>
#include <QTreeView>

#include <cstdlib>

namespace {

class ExitAtFirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) std::_Exit(0);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* area = new QWidget(&window);
    auto* tree = new QTreeView(area);
    auto* text = new QTextEdit(area);
    tree->setGeometry(0, 0, 300, 700);
    text->setGeometry(305, 0, 900, 700);
    window.setCentralWidget(area);
    ExitAtFirstPaint exit;
    text->viewport()->installEventFilter(&exit);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
