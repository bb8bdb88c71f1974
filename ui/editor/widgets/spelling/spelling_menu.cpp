/*
 * Offers spelling corrections in a menu for the marked word under a point. The marks supply the
 * word and its range, their checker supplies the candidates, and a chosen one leaves through the
 * caller's callback, so nothing here edits the document itself.
 */
#include "ui/editor/widgets/spelling/spelling_menu.h"

#include "ui/editor/spelling/spell_checker.h"
#include "ui/editor/widgets/spelling/spelling_marks.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QTextCursor>

namespace nivora {

bool addSpellingSuggestions(QMenu& menu, const SpellingMarks& marks, const QPoint& viewportPoint, ReplaceWord replace)
{
    if (!marks.checker()) return false;
    const std::optional<MarkedWord> word = marks.markedWordAtPoint(viewportPoint);
    if (!word) return false;
    QStringList suggestions = marks.checker()->suggestions(word->text);
    // Dropping the word itself can empty the list, so the emptiness test comes after this.
    suggestions.removeAll(word->text);
    if (suggestions.isEmpty()) return false;
    if (suggestions.size() > kMaxSpellingSuggestions) suggestions.resize(kMaxSpellingSuggestions);

    // The cursor follows edits made while the menu is open; the word must still be there.
    QTextCursor range(marks.view().document());
    range.setPosition(word->from);
    range.setPosition(word->to, QTextCursor::KeepAnchor);
    // Taken before anything is inserted: each suggestion goes in front of this same action, which
    // keeps the checker's order. Null for an empty menu, where inserting appends and no separator
    // is needed.
    QAction* before = menu.actions().isEmpty() ? nullptr : menu.actions().constFirst();
    for (const QString& suggestion : suggestions) {
        auto* action = new QAction(suggestion, &menu);
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        QObject::connect(action, &QAction::triggered, &menu, [range, original = word->text, suggestion, replace] {
            if (range.selectedText() != original) return;
            replace(range.selectionStart(), range.selectionEnd(), suggestion);
        });
        menu.insertAction(before, action);
    }
    if (before) menu.insertSeparator(before);
    return true;
}

} // namespace nivora
