/*
 * Collects the root frame's tables once, then answers for one block after another with an index
 * that only moves forward, so the blocks must come in document order and the table pointers must
 * stay valid meanwhile.
 */
#include "ui/editor/table_row_lines.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace nivora {

TableRowLines::TableRowLines(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) m_tables.push_back(table);
}

bool TableRowLines::continuesLine(const QTextBlock& block)
{
    const int position = block.position();
    while (m_next < m_tables.size() && m_tables[m_next]->lastPosition() < position) ++m_next;
    if (m_next == m_tables.size() || m_tables[m_next]->firstPosition() > position) return false;
    const QTextTableCell cell = m_tables[m_next]->cellAt(position);
    // Only the first block of a cell in column 0 begins a line; a second paragraph in that cell,
    // or a block in a later column, continues it.
    return cell.isValid() && !(cell.column() == 0 && cell.firstPosition() == position);
}

} // namespace nivora
