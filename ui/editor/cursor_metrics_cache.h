#pragma once

// The cursor figures of a long note without rebuilding its text up to the cursor at every
// keystroke: what every whole block before the cursor's block adds is kept per block and
// revision, so a keystroke costs a walk over the blocks plus the text of one block.

#include "ui/editor/editor_history.h"

#include <QHash>

class QTextBlock;
class QTextDocument;

namespace nivora {

struct EditorCursorMetrics;

class CursorMetricsCache {
public:
    // The same figures as computeCursorMetrics.
    EditorCursorMetrics metrics(const QTextDocument& document, EditorSelection selection);


private:
    // What a block adds to the text before the cursor (its own text, without the line feed
    // that joins it to the block before).
    struct Summary {
        int revision = -1;
        int length = -1;
        int kind = -1;
        bool included = false; // an empty filler adds nothing, not even the joining line feed
        int characters = 0;
        int breaks = 0;
        bool endsWithReturn = false;
        bool startsWithLineFeed = false;
    };
    static Summary summarise(const QTextBlock& block, int upTo);

    QHash<int, Summary> m_blocks; // by the block's fragment index
    int m_lastRevision = 0;
};

} // namespace nivora
