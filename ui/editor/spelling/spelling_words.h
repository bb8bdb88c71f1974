#pragma once

// Which words of a note are worth asking a spell checker about.

#include <QList>
#include <QString>
#include <QStringView>

class QTextBlock;

namespace nivora {

struct WordSpan {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The words of `text` to check, in order: runs of letters (with apostrophes inside) that are
// written in Latin script and are not one letter, all capitals, joined to digits or underscores,
// written in camel case, or part of a web or e-mail address.
QList<WordSpan> wordsToCheck(QStringView text);

// The text of `block` from `from` to `to` (offsets in the block, `to` -1 for its end) with every
// character in code blanked out: the whole of a code block, text carrying the inline `code` mark,
// and objects such as pictures. The same length as the range, so offsets carry over.
QString checkableText(const QTextBlock& block, int from = 0, int to = -1);

} // namespace nivora
