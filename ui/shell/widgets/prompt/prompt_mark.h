#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace nivora {

// The prompt's 34 x 34 mark: a rounded square in the brand gradient holding one white line symbol.
// Symbols are lucide icons by name; a name that cannot be found draws an exclamation mark instead,
// so a missing icon never leaves the mark empty.
class PromptMark : public QWidget {
public:
    explicit PromptMark(QWidget* parent = nullptr);
    ~PromptMark() override;

    void setSymbol(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

// The SVG text of a lucide icon with its stroke recoloured white, or empty when the name is not a
// plain icon name or no copy of the icon set holds it.
QByteArray whiteLucideSvg(const QString& name);

} // namespace nivora
