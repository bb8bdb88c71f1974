#pragma once

#include "ui/editor/spelling/spelling_words.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <optional>

class QTextDocument;

namespace nivora {

class SpellChecker;

// A misspelled word as it stands in the document now.
struct MarkedWord {
    int from = 0;
    int to = 0;
    QString text;
};

// The spelling marks of a text view: red wavy underlines under the misspelled words of the
// blocks on screen, as extra selections for the view to show (with its other ones). The
// document is never touched, so its change signal and revision stay as they were.
//
// Checking waits for a pause: after a scroll or resize briefly, after an edit until typing has
// rested. Only the visible page (and a little around it) is checked; results are kept per block
// text and per word, so an unchanged block or a word seen before costs a hash look-up. A long
// page is checked in slices across event-loop turns.
class SpellingMarks : public QObject {
    Q_OBJECT

public:
    static constexpr int kEditPauseMs = 150;
    static constexpr int kScrollPauseMs = 40;

    // Watches the view's scrolling, size and document. The checker (null: no marks) must stay
    // alive until it is replaced or this object goes, which it does with the view.
    explicit SpellingMarks(QTextEdit& view, const SpellChecker* checker = nullptr);

    void setChecker(const SpellChecker* checker);
    const SpellChecker* checker() const { return m_checker; }
    // Off: no marks (and no checking) until switched on again.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The marks of the last finished check, in document order.
    const QList<QTextEdit::ExtraSelection>& selections() const { return m_selections; }
    // The marked word holding `position` (its end included), with its range as it is now.
    std::optional<MarkedWord> markedWordAt(int position) const;
    // The marked word under a point of the view's viewport.
    std::optional<MarkedWord> markedWordAtPoint(const QPoint& viewportPoint) const;
    QTextEdit& view() const { return *m_view; }

    // Checks the visible page at once, to the end, instead of after the pause.
    void refreshNow();

signals:
    // The marks changed; the view should show selections() again.
    void marksChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchDocument();
    void schedule(int pauseMs);
    void startCheck();
    // Checks blocks until the page is done or the slice's time is up; true when done.
    // One slice, then the next on a later turn until the page is done.
    void runSlice();
    bool checkSlice(const QElapsedTimer& clock, qint64 budgetMs);
    void finishCheck();
    void clearMarks();
    // Misspelled spans of a piece of checkable text (offsets within it).
    QList<WordSpan> misspelledIn(QStringView text);
    bool wordIsCorrect(QStringView word);

    QTextEdit* m_view;
    QPointer<QTextDocument> m_document;
    const SpellChecker* m_checker = nullptr;
    bool m_enabled = true;
    QTimer m_pause;
    QTimer m_slice;

    // The check under way: the document range still to do and the words found so far.
    int m_checkFrom = 0;
    int m_checkTo = 0;
    int m_nextBlockPosition = -1;
    QList<std::pair<int, int>> m_found;

    QHash<QString, QList<WordSpan>> m_blockCache;
    QHash<QString, bool> m_wordCache;
    QList<QTextEdit::ExtraSelection> m_selections;
};

} // namespace nivora
