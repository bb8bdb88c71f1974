#include "ui/editor/widgets/note_table_look.h"

#include "ui/editor/table_column_fit.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nivora {

NoteTableLook::NoteTableLook(QTextDocument& document) : QObject(&document), m_document(document)
{
    // After the change or layout step that moved a cell's text, never inside it.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &NoteTableLook::fit);
    connect(&document, &QTextDocument::contentsChange, this, &NoteTableLook::changed);
    // The lazy layout of a long note reaches tables without a contents change.
    connect(document.documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (m_waiting.isEmpty()) return;
        m_stale += m_waiting;
        m_waiting.clear();
        m_pending.start();
    });
}

void NoteTableLook::setTextWidth(double width)
{
    if (width == m_textWidth) return;
    m_textWidth = width;
    markAll();
}

void NoteTableLook::refitAll()
{
    markAll();
}

void NoteTableLook::markAll()
{
    m_stale.clear();
    m_waiting.clear();
    for (QTextFrame* frame : m_document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) m_stale.append(table);
    if (!m_stale.isEmpty()) m_pending.start();
}

void NoteTableLook::changed(int from, int /*removed*/, int added)
{
    const int to = from + std::max(added, 1);
    for (QTextFrame* frame : m_document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || table->lastPosition() < from || table->firstPosition() > to) continue;
        if (!m_stale.contains(table)) m_stale.append(table);
    }
    if (!m_stale.isEmpty()) m_pending.start();
}

void NoteTableLook::fit()
{
    m_pending.stop();
    if (m_textWidth <= 0) return;
    // Neither the engine (change reports, stored body) nor the view's text signals hear of it;
    // the layout still follows, as it is told directly.
    const QSignalBlocker quiet(&m_document);
    const QList<QPointer<QTextTable>> stale = std::exchange(m_stale, {});
    for (const QPointer<QTextTable>& table : stale)
        if (table && !fitTable(*table) && !m_waiting.contains(table)) m_waiting.append(table);
}

bool NoteTableLook::fitTable(QTextTable& table)
{
    QTextTableFormat format = table.format();
    // A column's width holds its cells' padding; their borders come on top of it.
    const double padding = 2 * format.cellPadding();
    std::vector<ColumnNeed> needs(std::size_t(table.columns()));
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            ColumnNeed& need = needs[std::size_t(column)];
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (!block.isValid()) continue;
                const QTextLayout* layout = block.layout();
                // Not laid out yet: measured when the layout gets there.
                if (!layout || layout->lineCount() == 0) return false;
                const QTextBlockFormat blockFormat = block.blockFormat();
                const double margins = blockFormat.leftMargin() + blockFormat.rightMargin()
                                       + blockFormat.indent() * m_document.indentWidth() + std::abs(blockFormat.textIndent());
                need.least = std::max(need.least, layout->minimumWidth() + margins + padding);
                need.natural = std::max(need.natural, layout->maximumWidth() + margins + padding);
            }
        }
    }
    const double room = m_textWidth - format.leftMargin() - format.rightMargin()
                        - 2 * format.border() * (1 + table.columns()) - table.columns(); // and a pixel each for rounding up
    QList<QTextLength> constraints;
    for (double width : fitColumns(needs, room, kMinimumCellWidth))
        constraints.append(QTextLength(QTextLength::FixedLength, std::ceil(width)));
    if (constraints == format.columnWidthConstraints()) return true;
    format.setColumnWidthConstraints(constraints);
    table.setFormat(format);
    return true;
}

} // namespace nivora
