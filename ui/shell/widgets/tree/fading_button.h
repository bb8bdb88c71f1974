#pragma once

#include <QIcon>
#include <QToolButton>

class QGraphicsOpacityEffect;

namespace nivora {

// A tool button drawn at a quarter of its opacity while disabled, with its own icon under the
// pointer (the delete button turns red there).
class FadingButton : public QToolButton {
    Q_OBJECT

public:
    explicit FadingButton(QWidget* parent = nullptr);

    void setIcons(const QIcon& normal, const QIcon& hovered);

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void follow();

    QIcon m_normal;
    QIcon m_hovered;
    bool m_over = false;
    QGraphicsOpacityEffect* m_fade = nullptr;
};

} // namespace nivora
