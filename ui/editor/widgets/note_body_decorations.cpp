/*
 * Paints code and quotation backgrounds, quotation bars, list markers and anchor badges around the
 * text that the document's layout draws. Each paint function walks the blocks, turns their
 * container paths and line positions into document coordinates and leaves out what lies outside
 * the visible rectangle, so the painter must already be translated by the scroll offset.
 * Backgrounds and badges start near the top of the visible part, while markers start at the first
 * block because item numbers are counted on the way. The anchor helpers also serve NoteBlockLook,
 * which reserves the room the badges are painted in.
 */
#include "ui/editor/widgets/note_body_decorations.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace nivora {

namespace {

// The measurements the background and marker painters share. The origin leaves out the block's own
// left margin, so that containers can be placed by adding their indents from the outside in.
struct BlockGeometry {
    QRectF rect; // the block's box in document coordinates
    qreal origin = 0; // x where the block's containers start (its margin's left edge)
    qreal baseline = 0; // of the first line
};

// Takes origin and baseline from the first line; a block that has no lines falls back to the left
// edge and the bottom of its box.
BlockGeometry geometryOf(const QTextDocument& document, const QTextBlock& block)
{
    BlockGeometry geometry;
    geometry.rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    const qreal margin = block.blockFormat().leftMargin();
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        // The first line's x has the left margin in it; taking that off gives the edge the
        // container indents count from. Box x 4, line x 40 and margin 40 give an origin of 4.
        geometry.origin = geometry.rect.x() + line.x() - margin;
        geometry.baseline = geometry.rect.y() + line.y() + line.ascent();
    } else {
        geometry.origin = geometry.rect.x();
        geometry.baseline = geometry.rect.bottom();
    }
    return geometry;
}

// Where painting starts: the block at the top of the visible part (one before it, so that a
// block reaching in from above is not missed). The blocks above are never laid out for it.
QTextBlock firstVisibleBlock(const QTextDocument& document, const QRectF& visible)
{
    const int position = document.documentLayout()->hitTest(visible.topLeft(), Qt::FuzzyHit);
    // Without a hit there is no block to start from, so the walk begins at the first one.
    if (position < 0) return document.begin();
    const QTextBlock block = document.findBlock(position);
    return block.previous().isValid() ? block.previous() : block;
}

// Letters have no zero digit, hence the n - 1 in both the digit and the carry. 26 gives z; 28
// gives b, then 27 / 26 = 1 gives a, so the result is ab. Numbers below 1 count as 1.
QString alphabetic(qint64 number, bool upper)
{
    QString text;
    for (qint64 n = std::max<qint64>(number, 1); n > 0; n = (n - 1) / 26)
        text.prepend(QChar((upper ? u'A' : u'a') + char16_t((n - 1) % 26)));
    return text;
}

// Takes the largest value that still fits, over and over. The table holds pairs such as cm and iv
// between the plain letters, so 1994 becomes m, cm, xc, iv. Numbers up to 0 and from 4000 on are
// written in decimal digits.
QString roman(qint64 number, bool upper)
{
    if (number <= 0 || number >= 4000) return QString::number(number);
    static const std::pair<int, const char*> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                        {5, "v"},    {4, "iv"},   {1, "i"}};
    QString text;
    for (const auto& [value, letters] : parts)
        for (; number >= value; number -= value) text += QLatin1String(letters);
    return upper ? text.toUpper() : text;
}

} // namespace

// A task status wins over the list's own marker, in ordered lists too. Bullets repeat every three
// levels, so depth 3 looks like depth 0. In an ordered list, number 3 gives c. for type a, iii.
// for type i and 3. for a type that is none of the four letters.
QString listMarkerText(bool ordered, qint64 number, int depth, const QString& listType, const QString& taskStatus)
{
    if (taskStatus == QLatin1String("checked")) return QStringLiteral("☑  ");
    if (taskStatus == QLatin1String("unchecked")) return QStringLiteral("□  ");
    if (!ordered) {
        static const QString bullets[] = {QStringLiteral("•"), QStringLiteral("◦"), QStringLiteral("▪")};
        return bullets[std::max(depth, 0) % 3];
    }
    QString label;
    if (listType == QLatin1String("a") || listType == QLatin1String("A"))
        label = alphabetic(number, listType == QLatin1String("A"));
    else if (listType == QLatin1String("i") || listType == QLatin1String("I"))
        label = roman(number, listType == QLatin1String("I"));
    else
        label = QString::number(number);
    return label + QLatin1Char('.');
}

// Fills code blocks and, when the look asks for it, quoted blocks. The walk ends at the first of
// these whose top lies below the visible part.
void paintBodyBackgrounds(QPainter& painter, const QTextDocument& document, const QRectF& visible,
                          const BodyDecorationLook& look)
{
    const qreal right = visible.right();
    QColor tint = look.accent;
    tint.setAlpha(22);
    for (QTextBlock block = firstVisibleBlock(document, visible); block.isValid(); block = block.next()) {
        const BlockKind kind = blockKind(block.blockFormat());
        const ContainerPath path = containerPath(block.blockFormat());
        const bool quoted = look.tintQuotes
            && std::any_of(path.items.begin(), path.items.end(),
                           [](const Container& c) { return c.kind == ContainerKind::Blockquote; });
        // Other blocks are passed over here, before their geometry is asked for.
        if (kind != BlockKind::CodeBlock && !quoted) continue;
        const BlockGeometry geometry = geometryOf(document, block);
        if (geometry.rect.bottom() < visible.top()) continue;
        if (geometry.rect.top() > visible.bottom()) break;
        if (quoted) {
            // The tint begins at the outermost quotation, so only the lists around that one move
            // x: a quotation inside one list starts at the origin plus kListIndent.
            qreal x = geometry.origin;
            for (const Container& c : path.items) {
                if (c.kind == ContainerKind::Blockquote) break;
                if (c.isList()) x += kListIndent;
            }
            painter.fillRect(QRectF(QPointF(x, geometry.rect.top()), QPointF(right, geometry.rect.bottom())), tint);
        }
        // Comes after the tint, so that in a quoted code block the code background lies on top.
        if (kind == BlockKind::CodeBlock) {
            // Origin plus margin is where the text starts; the fill reaches 6 pixels further left.
            const qreal left = geometry.origin + block.blockFormat().leftMargin() - 6;
            painter.fillRect(QRectF(QPointF(left, geometry.rect.top()), QPointF(right - 2, geometry.rect.bottom())),
                             look.codeBackground);
        }
    }
}

// Counts the distinct items of each list from the top of the document and paints a marker at an
// item's first block. A quotation bar is painted for every block in the quotation and spans the
// block's height, so the bars of neighbouring blocks follow each other.
void paintBodyMarkers(QPainter& painter, const QTextDocument& document, const QRectF& visible,
                      const BodyDecorationLook& look)
{
    // Numbers need every item before the visible ones, so the walk starts at the top.
    QHash<quint64, qint64> itemsSeen; // list id -> items met so far
    QHash<quint64, quint64> currentItem; // list id -> the item last met
    const QFont font = document.defaultFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const ContainerPath path = containerPath(block.blockFormat());
        if (path.items.isEmpty()) continue;
        // Asked for at most once per block, and only when a bar or a new item needs it; a later
        // paragraph of a list item outside quotations costs no layout query.
        std::optional<BlockGeometry> geometry;
        qreal slot = 0; // left edge of the container being walked, from the block's origin
        int listDepth = 0;
        // Goes from the outermost container inwards. Slot grows with every list and quotation
        // passed, so each bar and marker lands at its own nesting level.
        for (qsizetype i = 0; i < path.items.size(); ++i) {
            const Container& c = path.items[i];
            if (c.kind == ContainerKind::Blockquote) {
                if (!geometry) geometry = geometryOf(document, block);
                if (geometry->rect.top() > visible.bottom()) return;
                if (geometry->rect.bottom() >= visible.top() && geometry->rect.top() <= visible.bottom())
                    painter.fillRect(
                        QRectF(geometry->origin + slot + 3, geometry->rect.top(), 3, geometry->rect.height()),
                        look.accent);
                slot += kQuoteIndent;
                continue;
            }
            // A list entry adds its indent and depth here, before its item comes up, so at the
            // item slot is already the left edge of the item's text.
            if (c.kind != ContainerKind::ListItem || i == 0) {
                if (c.isList()) {
                    slot += kListIndent;
                    ++listDepth;
                }
                continue;
            }
            const Container& list = path.items[i - 1];
            // The item was counted at its first block; counting it again would skip a number.
            if (currentItem.value(list.id) == c.id) continue; // a later block of the same item
            currentItem[list.id] = c.id;
            // Counted before the visibility checks, because items above the view still push up the
            // numbers below them. The first item gets index 0, so in a list starting at 5 the
            // third item shows 5 + 2 = 7.
            const qint64 index = itemsSeen[list.id]++;
            if (!geometry) geometry = geometryOf(document, block);
            if (geometry->rect.top() > visible.bottom()) return; // nothing below needs numbers
            if (geometry->rect.bottom() < visible.top()) continue;
            const bool ordered = list.kind == ContainerKind::OrderedList;
            // The list depth already includes this list, so an outermost list passes depth 0.
            const QString marker = listMarkerText(ordered, list.start + index, listDepth - 1,
                                                  list.listType.value_or(QString()), c.taskStatus.value_or(QString()));
            const bool task = c.taskStatus.has_value();
            painter.setPen(task ? look.text : look.accent);
            // Markers are aligned by their right end, so 9. and 10. end at the same x. A bullet
            // keeps one space's width from the text and an ordered list 4 pixels; a task box
            // brings its distance along in its trailing spaces.
            const qreal gap = task || ordered ? 0 : metrics.horizontalAdvance(QLatin1Char(' '));
            const qreal textLeft = geometry->origin + slot;
            painter.drawText(
                QPointF(textLeft - gap - metrics.horizontalAdvance(marker) - (ordered ? 4 : 0), geometry->baseline),
                marker);
        }
    }
}

namespace {
constexpr qreal kBadgeGap = 3; // between the anchor and its badge
constexpr qreal kBadgePadding = 4; // inside the badge, each side
} // namespace

// The anchor mark is stored as JSON text in a format property. A missing property, a missing id
// and an id that is not a string all give an empty result, which callers take as no anchor.
QString anchorIdOf(const QTextCharFormat& format)
{
    // Looked up once, since this function runs for every fragment that is painted or styled.
    static const int property = markProperty(markRank("outlineAnchor"));
    const QVariant value = format.property(property);
    if (!value.isValid()) return {};
    const boost::json::object attrs = parseJsonObject(value.toString());
    const auto* id = attrs.if_contains("id");
    return id && id->is_string() ? QString::fromUtf8(id->get_string().data(), qsizetype(id->get_string().size()))
                                 : QString();
}

// Three quarters of the body's pixel size, so 16 gives 12. A font sized in points reports a pixel
// size of -1, and the badge then uses 11.
QFont anchorBadgeFont(const QFont& body)
{
    QFont font = body;
    font.setPixelSize(std::max(1, qRound(body.pixelSize() > 0 ? body.pixelSize() * 0.75 : 11)));
    font.setBold(false);
    font.setItalic(false);
    return font;
}

// Gap, padding, label, padding, gap: a label 20 pixels wide takes 3 + 4 + 20 + 4 + 3 = 34. It must
// use the same font and constants as paintAnchorBadges, or the badges would run into the text
// beside them.
qreal anchorBadgeRoom(const QFont& body, const QString& id)
{
    const QFontMetricsF metrics(anchorBadgeFont(body));
    return kBadgeGap + 2 * kBadgePadding + metrics.horizontalAdvance(QLatin1Char('#') + id) + kBadgeGap;
}

// Finds the end of an anchor by the same test as NoteBlockLook::apply, so badges appear where that
// left room for them. Change the two together.
void paintAnchorBadges(QPainter& painter, const QTextDocument& document, const QRectF& visible,
                       const BodyDecorationLook& look)
{
    const QFont body = document.defaultFont();
    const QFont font = anchorBadgeFont(body);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = look.accent;
    fill.setAlpha(30);
    for (QTextBlock block = firstVisibleBlock(document, visible); block.isValid(); block = block.next()) {
        const QRectF rect = document.documentLayout()->blockBoundingRect(block);
        if (rect.top() > visible.bottom()) break;
        if (rect.bottom() < visible.top()) continue;
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString id = anchorIdOf(fragment.charFormat());
            auto next = it;
            ++next;
            const bool ends = !id.isEmpty() && (next.atEnd() || anchorIdOf(next.fragment().charFormat()) != id);
            if (!ends) continue;
            const int end = fragment.position() + fragment.length() - block.position();
            // Asks for the line of the anchor's last character, because at the end of a wrapped
            // line the position after it already belongs to the next line.
            const QTextLine line = layout->lineForTextPosition(end - 1);
            if (!line.isValid()) continue;
            const QString label = QLatin1Char('#') + id;
            const qreal width = 2 * kBadgePadding + metrics.horizontalAdvance(label);
            // The x after the last character includes the letter spacing that makes the room, so
            // the badge is measured back from there. With a room of 34 the badge is 28 wide and
            // has 3 pixels free on each side.
            const qreal right = rect.x() + line.cursorToX(end) - kBadgeGap;
            const qreal height = metrics.height() + 2;
            // The line's ascent less the badge font's ascent puts the label on the baseline of the
            // text; the extra pixel above and the 2 in the height leave one pixel free on both
            // sides.
            const QRectF badge(right - width, rect.y() + line.y() + line.ascent() - metrics.ascent() - 1, width,
                               height);
            QPainterPath shape;
            shape.addRoundedRect(badge, 4, 4);
            painter.fillPath(shape, fill);
            painter.setPen(look.accent);
            painter.drawText(badge, Qt::AlignCenter, label);
        }
    }
}

} // namespace nivora
