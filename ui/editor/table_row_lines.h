#pragma once

#include <vector>

class QTextBlock;
class QTextDocument;
class QTextTable;

namespace nivora {

// Which blocks continue the line of the block before them because they sit in a table row
// after its first block: a row is one line of the note (its cells join with tabs, a cell's
// paragraphs run together), so the cursor's line agrees with the note's line count.
// Blocks are asked in document order; asking costs nothing outside tables.
class TableRowLines {
public:
    explicit TableRowLines(const QTextDocument& document);
    bool continuesLine(const QTextBlock& block);

private:
    std::vector<QTextTable*> m_tables;
    std::size_t m_next = 0;
};

} // namespace nivora
