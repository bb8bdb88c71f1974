#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;

namespace nivora {

class SpellingMarks;

// Puts a word in place of the document's text from `from` to `to`, as one edit.
using ReplaceWord = std::function<void(int from, int to, const QString& word)>;

inline constexpr int kMaxSpellingSuggestions = 5;

// When the word under `viewportPoint` carries a spelling mark, puts up to five of the checker's
// suggestions for it at the top of `menu` (a standard text menu), then a separator. Choosing one
// calls `replace` with the word's range at that moment, unless the word has changed meanwhile.
// False when nothing was added (no marked word there, or nothing to suggest).
bool addSpellingSuggestions(QMenu& menu, const SpellingMarks& marks, const QPoint& viewportPoint, ReplaceWord replace);

} // namespace nivora
