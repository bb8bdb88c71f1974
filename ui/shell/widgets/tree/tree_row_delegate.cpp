/*
 * Draws a row from the model's roles, the palette and the pointer, drag and rename state that the
 * view shares by reference. Each paint asks rowGeometry for the places of the parts, then draws
 * background, chevron, icon, title and buttons in that order, each over the last. Symbols and node
 * icons come from two pixmap caches whose keys hold everything that affects the picture, so
 * changed input leads to a new entry rather than a stale one.
 */
#include "ui/shell/widgets/tree/tree_row_delegate.h"

#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/symbols.h"
#include "ui/shell/widgets/tree/tree_rows_model.h"

#include <QPainter>
#include <QPainterPath>

namespace nivora {

namespace {

const QString kLockMark = QStringLiteral("🔒");

} // namespace

// Only a reference to the state is kept: it must outlive the delegate, and a change to it shows at
// the next paint, which the delegate does not request.
TreeRowDelegate::TreeRowDelegate(const RowPaintState& state, QObject* parent)
    : QStyledItemDelegate(parent), m_state(state)
{}

// The keys contain the colour, so old entries would not be wrong, merely unused. Clearing matters
// most for m_symbols, which has no size limit, while m_icons holds 512 pixmaps at most. No repaint
// is triggered here.
void TreeRowDelegate::setColors(const Palette& palette)
{
    m_palette = palette;
    m_symbols.clear();
    m_icons.clear();
}

QPixmap TreeRowDelegate::symbol(const QString& name, const QColor& color, int size, qreal ratio) const
{
    // A key looks like "lock/#ff808080/13@2". The alpha is part of it, so two colours that differ
    // only in opacity do not share a pixmap.
    const QString key = name + QLatin1Char('/') + color.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(size)
        + QLatin1Char('@') + QString::number(ratio);
    auto found = m_symbols.constFind(key);
    if (found == m_symbols.cend()) found = m_symbols.insert(key, symbolPixmap(name, color, QSize(size, size), ratio));
    return *found;
}

QPixmap TreeRowDelegate::iconPixmap(const QString& icon, QSize box, int pixelSize, const QColor& color,
                                    qreal ratio) const
{
    const QString key = icon + QLatin1Char('/') + color.name(QColor::HexArgb) + QLatin1Char('/')
        + QString::number(pixelSize) + QLatin1Char('/') + QString::number(box.width()) + QLatin1Char('x')
        + QString::number(box.height()) + QLatin1Char('@') + QString::number(ratio);
    if (const QPixmap* cached = m_icons.object(key)) return *cached;
    // Clipped to its box as the text drawn in place would be.
    auto* pixmap = new QPixmap(box * ratio);
    // At ratio 2 a box of 27 x 25 gets a bitmap of 54 x 50. With the ratio set, the painter below
    // still works in the 27 x 25 logical units.
    pixmap->setDevicePixelRatio(ratio);
    // A new QPixmap has undefined content, so it must be filled before text is drawn on it.
    pixmap->fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied and handed to the cache.
        QPainter painter(pixmap);
        painter.setFont(iconFont(pixelSize));
        painter.setPen(color);
        painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignCenter | Qt::TextSingleLine, icon);
    }
    // The cache owns the pixmap after insert and may delete it to make room, so the result is
    // taken beforehand; the copy shares the image data.
    const QPixmap result = *pixmap;
    m_icons.insert(key, pixmap);
    return result;
}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width of 200 stands in while the option carries no usable rectangle; the height is the
    // same for every row.
    return {option.rect.width() > 0 ? option.rect.width() : 200, kRowHeight};
}

void TreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int depth = index.data(TreeRowsModel::DepthRole).toInt();
    const bool selected = index.data(TreeRowsModel::SelectedRole).toBool();
    const bool locked = index.data(TreeRowsModel::LockedRole).toBool();
    const bool hasChildren = index.data(TreeRowsModel::HasChildrenRole).toBool();
    const bool expanded = index.data(TreeRowsModel::ExpandedRole).toBool();
    const bool hovered = m_state.hoverRow == index.row();
    const std::string id = index.data(TreeRowsModel::NodeIdRole).toString().toStdString();
    const RowGeometry g = rowGeometry(option.rect, depth);
    // Taken from the device being painted on, so the cached pixmaps match its resolution.
    const qreal ratio = painter->device()->devicePixelRatioF();

    // The view uses one painter for many rows; without save and restore the opacity and pen of
    // this row would carry over to the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The check for an empty draggedId is needed because an index without a node gives an empty
    // id, which would otherwise match when nothing is dragged.
    if (!m_state.draggedId.empty() && id == m_state.draggedId) painter->setOpacity(0.35);

    // Background: accent wash when selected, the soft line colour under the pointer.
    if (selected || hovered) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(g.row), 6, 6);
        painter->fillPath(shape, selected ? m_palette.accentWash : m_palette.lineSoft);
    }
    const QColor text = selected || hovered ? m_palette.ink : m_palette.muted;

    // Fold chevron; nothing for a leaf.
    if (hasChildren) {
        // hoverPart is shared by all rows, so it counts only together with hovered; otherwise
        // every chevron would darken at once.
        const QPixmap chevron = symbol(expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
                                       m_state.hoverPart == RowPart::Fold && hovered ? m_palette.ink : m_palette.muted,
                                       12, ratio);
        // In the 17 x 25 fold area this leaves 3 pixels left and 2 right of the 12 pixel symbol, 7
        // above and 6 below.
        painter->drawPixmap(g.fold.center().x() - 5, g.fold.center().y() - 5, chevron);
    }

    // Icon: the node's own text, or a page symbol; a little larger under the pointer unless locked.
    const QString icon = index.data(TreeRowsModel::IconRole).toString();
    const bool iconGrows = hovered && m_state.hoverPart == RowPart::Icon && !locked;
    if (icon.isEmpty()) {
        const int size = iconGrows ? 15 : 13;
        painter->drawPixmap(QRect(g.icon.center().x() - size / 2, g.icon.center().y() - size / 2, size, size),
                            symbol(QStringLiteral("file-text"), m_palette.muted, size, ratio));
    } else {
        // The drawing box grows from 19 to 27 pixels to leave room for wide glyphs; the area that
        // answers the pointer stays g.icon.
        const QRect box = g.icon.adjusted(-4, 0, 4, 0);
        painter->drawPixmap(box.topLeft(), iconPixmap(icon, box.size(), iconGrows ? 15 : 13, m_palette.ink, ratio));
    }

    // Title, cut with an ellipsis, then the lock mark.
    if (m_state.renamingId != id) {
        QFont font = interfaceFont(11.5, selected ? QFont::DemiBold : QFont::Normal);
        painter->setFont(font);
        painter->setPen(text);
        const QFontMetrics metrics(font);
        const bool buttonsShown = hovered || selected;
        QRect titleRect = g.title;
        // Without buttons the title may run on into their space, so it can get shorter when the
        // pointer enters the row.
        if (!buttonsShown) titleRect.setRight(g.add.right() - 4);
        // The gap of 4 is included, so the shortened title plus gap and mark together fit into
        // titleRect.
        const int lockWidth = locked ? metrics.horizontalAdvance(kLockMark) + 4 : 0;
        const QString title = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                 qMax(0, titleRect.width() - lockWidth));
        painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
        if (locked) {
            // Measured on the shortened title, so the mark follows the visible text: a title 60
            // wide puts it at left + 64.
            const int x = titleRect.left() + metrics.horizontalAdvance(title) + 4;
            painter->drawText(QRect(x, titleRect.top(), lockWidth, titleRect.height()),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, kLockMark);
        }
    }

    // Lock and add buttons: shown under the pointer or on the selected row, 70 % until pointed at.
    if (hovered || selected) {
        // setOpacity replaces the old value instead of multiplying it, so the row's own opacity is
        // worked in by hand: a button on a dragged row gets 0.35 * 0.7 = 0.245.
        const qreal base = painter->opacity();
        const auto button = [&](const QRect& rect, const QString& name, RowPart part) {
            const bool over = hovered && m_state.hoverPart == part;
            painter->setOpacity(base * (over ? 1.0 : 0.7));
            if (over) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(rect), 5, 5);
                painter->fillPath(shape, selected ? m_palette.lineSoft : m_palette.line);
            }
            painter->drawPixmap(rect.center().x() - 6, rect.center().y() - 6,
                                symbol(name, over ? m_palette.ink : m_palette.muted, 13, ratio));
        };
        // The button's symbol is the reverse of the row's state; the mark after the title shows
        // the state itself.
        button(g.lock, locked ? QStringLiteral("lock-open") : QStringLiteral("lock"), RowPart::Lock);
        button(g.add, QStringLiteral("plus"), RowPart::Add);
        painter->setOpacity(base);
    }
    painter->restore();
}

} // namespace nivora
