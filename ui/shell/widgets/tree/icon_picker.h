#pragma once

#include "ui/look/palette.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace nivora {

// The icon picker's panel: the heading, eighteen symbols in six columns, a free field for any
// emoji and the button that removes the icon. It only reports; its owner edits the node and
// decides where it sits. Presses inside it go no further.
class IconPicker : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 218;

    explicit IconPicker(QWidget* parent = nullptr);

    // Empties the free field, as for a newly opened picker.
    void reset();
    void retranslate(const std::function<QString(const char*)>& translate);
    void setColors(const Palette& palette);

    QLineEdit* freeField() const { return m_free; }
    QToolButton* symbolButton(int i) const;
    QToolButton* removeButton() const { return m_remove; }

signals:
    // A symbol, a typed icon (the picker stays open) or none (the icon goes).
    void iconChosen(const std::optional<std::string>& icon, bool closes);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_heading = nullptr;
    QLabel* m_freeLabel = nullptr;
    QLineEdit* m_free = nullptr;
    QToolButton* m_remove = nullptr;
    std::vector<QToolButton*> m_symbols;
};

} // namespace nivora
