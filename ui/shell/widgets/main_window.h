#pragma once

#include <QMainWindow>

namespace nivora {

// The program's one window. A close request is always vetoed here and handed on through
// closeRequested(); whoever handles it destroys the window when its close logic allows.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Ends the window for good (the handler's "destroy").
    void destroyWindow();

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_destroying = false;
};

} // namespace nivora
