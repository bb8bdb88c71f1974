#pragma once

#include <QLineEdit>

namespace nivora {

// The field that takes a title's place while a node is renamed. Enter and Escape stay here;
// losing the focus (not to a pop-up menu) asks for a commit.
class RenameField : public QLineEdit {
    Q_OBJECT

public:
    explicit RenameField(QWidget* parent = nullptr);

signals:
    void commitRequested();
    void cancelRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace nivora
