#pragma once

#include <QColor>
#include <QWidget>

namespace nivora {

// A plain area painted in one colour. Cheaper than a style sheet for a background: nothing
// below it is polished again when the colour changes.
class FilledArea : public QWidget {
    Q_OBJECT
public:
    explicit FilledArea(QWidget* parent = nullptr);

    void setFill(const QColor& color);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::transparent;
};

} // namespace nivora
