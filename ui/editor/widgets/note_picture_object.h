#pragma once

#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

namespace nivora {

// The size a picture is shown at: its wanted size, fitted (proportions kept) inside the note's
// text width and the height limit; a limit of 0 or less does not apply.
QSizeF fittedPictureSize(QSizeF wanted, qreal maxWidth, qreal maxHeight);

// Lays out and draws the note's pictures no wider than the text and no taller than the limit
// the view sets (a share of the window's height). Layout only: the document and its formats
// stay as they are, so the engine hears of nothing.
class NotePictureObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit NotePictureObject(QObject* parent = nullptr) : QObject(parent) {}
    // True when the limit changed and pictures were laid out under the old one.
    bool setMaxHeight(qreal pixels)
    {
        const bool refit = m_laidOut && pixels != m_maxHeight;
        m_maxHeight = pixels;
        return refit;
    }

    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int positionInDocument,
                    const QTextFormat& format) override;

private:
    qreal m_maxHeight = 0;
    bool m_laidOut = false;
};

} // namespace nivora
