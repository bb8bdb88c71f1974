#pragma once

#include "ui/look/palette.h"

#include <QFrame>

#include <functional>

class QPushButton;

namespace nivora {

// The tree menu: fold or unfold every node. An in-window panel, not a pop-up, because it
// closes only through its entries or its button.
class TreeMenuPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 210;

    explicit TreeMenuPanel(QWidget* parent = nullptr);

    void retranslate(const std::function<QString(const char*)>& translate);
    void setColors(const Palette& palette);
    QPushButton* collapseEntry() const { return m_collapse; }
    QPushButton* expandEntry() const { return m_expand; }

signals:
    void collapseAllChosen();
    void expandAllChosen();

private:
    QPushButton* m_collapse = nullptr;
    QPushButton* m_expand = nullptr;
};

} // namespace nivora
