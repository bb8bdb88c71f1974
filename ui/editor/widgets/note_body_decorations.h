#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QTextCharFormat;
class QTextDocument;

namespace nivora {

struct BodyDecorationLook {
    QColor accent; // list markers, quotation bars
    QColor text;
    QColor codeBackground;
    bool tintQuotes = false; // the chat themes give quotations a faint accent background
};

// What the document leaves to the view, painted in document coordinates: backgrounds
// (code blocks, tinted quotations) go under the text, markers (bullets, numbers, task boxes)
// and quotation bars over it. Only blocks meeting `visible` are painted.
void paintBodyBackgrounds(QPainter& painter, const QTextDocument& document, const QRectF& visible,
                          const BodyDecorationLook& look);
void paintBodyMarkers(QPainter& painter, const QTextDocument& document, const QRectF& visible,
                      const BodyDecorationLook& look);

// Anchor badges ("#" and the id after every anchor) sit in room the layout leaves after the
// anchor's last character (see NoteBlockLook); painted over the text.
void paintAnchorBadges(QPainter& painter, const QTextDocument& document, const QRectF& visible,
                       const BodyDecorationLook& look);
// The anchor id a character format carries, empty when none.
QString anchorIdOf(const QTextCharFormat& format);
QFont anchorBadgeFont(const QFont& body);
// The room a badge takes after its anchor, margins included.
qreal anchorBadgeRoom(const QFont& body, const QString& id);

// The text a list item shows before its first block: a bullet for the nesting depth, the
// number in the list's style, or a task box followed by two spaces.
QString listMarkerText(bool ordered, qint64 number, int depth, const QString& listType, const QString& taskStatus);

} // namespace nivora
