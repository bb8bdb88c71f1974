#pragma once

#include "ui/look/palette.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace nivora {

// A text of a header menu that is not an entry: a section divider (a line with a small label
// below it) or a plain note such as the empty recent list's.
class MenuLabel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Divider, Note };

    MenuLabel(Kind kind, const Palette& palette, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The Japanese source of the text; the menu re-labels from it.
    QByteArray source() const { return m_source; }
    void setSource(const char* source) { m_source = source; }

    void setColors(const Palette& palette);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    Palette m_palette;
    QString m_text;
    QByteArray m_source;
};

} // namespace nivora
