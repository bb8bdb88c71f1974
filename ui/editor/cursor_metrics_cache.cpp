#include "ui/editor/cursor_metrics_cache.h"

#include "ui/body/note_totals.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/editor_state.h"
#include "ui/editor/table_row_lines.h"

#include <QTextBlock>
#include <QTextDocument>

#include <limits>

namespace nivora {

namespace {

// Line breaks as countLines counts them, a lone text's own.
int breaksIn(QStringView text)
{
    return countLines(text) - 1;
}

} // namespace

CursorMetricsCache::Summary CursorMetricsCache::summarise(const QTextBlock& block, int upTo)
{
    Summary summary;
    summary.revision = block.revision();
    summary.length = block.length();
    const BlockKind kind = kindOf(block);
    summary.kind = int(kind);
    summary.included = !(kind == BlockKind::Filler && block.length() <= 1);
    if (!summary.included) return summary;
    // The block's share of the text as plainTextOfRange writes it: of a range inside one block,
    // a rule's own line feed and the block's text.
    const QString text = plainTextOfRange(*block.document(), block.position(),
                                          std::min(upTo, block.position() + block.length() - 1));
    summary.characters = countCharacters(text);
    summary.breaks = breaksIn(text);
    summary.endsWithReturn = text.endsWith(QChar(u'\r'));
    summary.startsWithLineFeed = text.startsWith(QChar(u'\n'));
    return summary;
}

EditorCursorMetrics CursorMetricsCache::metrics(const QTextDocument& document, EditorSelection selection)
{
    const int from = std::min(selection.anchor, selection.position);
    const int to = std::max(selection.anchor, selection.position);
    // A document cleared and filled again counts its revisions from the start.
    if (document.revision() < m_lastRevision) m_blocks.clear();
    m_lastRevision = document.revision();
    const QTextBlock cursorBlock = document.findBlock(from);
    int characters = 0;
    int breaks = 0;
    bool anyIncluded = false;
    bool previousEndsWithReturn = false;
    TableRowLines rows(document);
    const auto add = [&](const Summary& summary, const QTextBlock& block) {
        if (!summary.included) return;
        if (anyIncluded) {
            if (!rows.continuesLine(block)) {
                // The joining line feed; after a carriage return the two make one break.
                if (!previousEndsWithReturn) ++breaks;
            } else if (previousEndsWithReturn && summary.startsWithLineFeed) {
                --breaks; // run together, a carriage return and a line feed are one break
            }
        }
        anyIncluded = true;
        characters += summary.characters;
        breaks += summary.breaks;
        previousEndsWithReturn = summary.endsWithReturn;
    };
    for (QTextBlock block = document.begin(); block.isValid() && block != cursorBlock; block = block.next()) {
        Summary& kept = m_blocks[block.fragmentIndex()];
        if (kept.revision != block.revision() || kept.length != block.length() || kept.kind != int(kindOf(block)))
            kept = summarise(block, std::numeric_limits<int>::max());
        add(kept, block);
    }
    if (cursorBlock.isValid()) add(summarise(cursorBlock, from), cursorBlock);
    EditorCursorMetrics metrics;
    metrics.positionCharacters = characters;
    metrics.positionLine = breaks + 1;
    metrics.selectionCharacters = from == to ? 0 : countCharacters(plainTextOfRange(document, from, to));
    return metrics;
}

} // namespace nivora
