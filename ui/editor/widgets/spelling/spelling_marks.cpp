#include "ui/editor/widgets/spelling/spelling_marks.h"

#include "ui/editor/spelling/spell_checker.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace nivora {

namespace {

// One slice of checking per event-loop turn, so a slow checker never holds the keyboard up.
constexpr qint64 kSliceMs = 12;
// Blocks longer than this are checked only where they are on screen, and not cached whole.
constexpr int kLongBlock = 4096;
// Caches are dropped whole when they grow past these; a page needs far fewer entries.
constexpr qsizetype kBlockCacheLimit = 4000;
constexpr qsizetype kWordCacheLimit = 50000;
constexpr int kDone = std::numeric_limits<int>::max();

QTextCharFormat markFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xdc, 0x26, 0x26));
    return format;
}

bool separates(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator;
}

// The first and last document positions shown in the view's viewport, widened by `margin`
// pixels above and below. Points are taken inside the text column: the document's margins hit
// no line.
std::pair<int, int> shownRange(const QTextEdit& view, int margin)
{
    const QTextDocument& document = *view.document();
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const QRect area = view.viewport()->rect();
    const qreal inset = document.documentMargin() + 1;
    const qreal left = view.horizontalScrollBar()->value() + area.left() + inset;
    const qreal right = std::max(left, view.horizontalScrollBar()->value() + area.right() - inset);
    const qreal top = view.verticalScrollBar()->value() + area.top() - margin;
    const qreal bottom = view.verticalScrollBar()->value() + area.bottom() + margin;
    const int end = std::max(0, document.characterCount() - 1);
    const auto hits = [&](qreal y) {
        std::pair<int, int> found{end, 0};
        for (const qreal x : {left, right}) {
            const int position = layout.hitTest(QPointF(x, y), Qt::FuzzyHit);
            if (position < 0) continue;
            found = {std::min(found.first, position), std::max(found.second, position)};
        }
        return found;
    };
    int from = top <= inset ? 0 : hits(top).first;
    // Hit-testing lays the document out down to the point, so its height is known after it.
    const int bottomHit = hits(bottom).second;
    // Past the end by the scroll range, which the view keeps: asking the layout for the
    // document's size would lay out a long note to its end.
    const QScrollBar& bar = *view.verticalScrollBar();
    const bool pastEnd = bar.value() + area.bottom() + margin >= bar.maximum() + area.height();
    int to = pastEnd ? end : bottomHit;
    if (to < from) std::swap(from, to);
    // No glyph is smaller than a few pixels: a range longer than the area could hold is an
    // answer of a layout still catching up, and checking it would hold the keyboard up.
    const qint64 mostShown = qint64(area.width()) * (area.height() + 2 * margin) / 16 + 256;
    return {from, int(std::min<qint64>(to, from + mostShown))};
}

} // namespace

SpellingMarks::SpellingMarks(QTextEdit& view, const SpellChecker* checker)
    : QObject(&view), m_view(&view), m_checker(checker)
{
    m_pause.setSingleShot(true);
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_pause, &QTimer::timeout, this, &SpellingMarks::startCheck);
    connect(&m_slice, &QTimer::timeout, this, &SpellingMarks::runSlice);
    for (QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { schedule(kScrollPauseMs); });
    view.viewport()->installEventFilter(this);
    watchDocument();
    schedule(kScrollPauseMs);
}

void SpellingMarks::setChecker(const SpellChecker* checker)
{
    m_checker = checker;
    m_blockCache.clear();
    m_wordCache.clear();
    m_slice.stop();
    m_nextBlockPosition = -1;
    if (!m_checker) {
        m_pause.stop();
        clearMarks();
        return;
    }
    schedule(kScrollPauseMs);
}

void SpellingMarks::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (m_enabled) {
        schedule(kScrollPauseMs);
        return;
    }
    m_pause.stop();
    m_slice.stop();
    m_nextBlockPosition = -1;
    clearMarks();
}

bool SpellingMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        schedule(kScrollPauseMs);
    return QObject::eventFilter(watched, event);
}

void SpellingMarks::watchDocument()
{
    if (m_document) disconnect(m_document, nullptr, this, nullptr);
    m_document = m_view->document();
    m_blockCache.clear();
    // Marks of another document would compare equal by position alone.
    clearMarks();
    if (!m_document) return;
    connect(m_document, &QTextDocument::contentsChange, this, [this] {
        // Positions found so far no longer hold; start over once typing rests.
        m_slice.stop();
        m_nextBlockPosition = -1;
        if (m_enabled && m_checker) m_pause.start(kEditPauseMs);
    });
}

void SpellingMarks::schedule(int pauseMs)
{
    if (!m_enabled || !m_checker) return;
    if (m_pause.isActive() && m_pause.remainingTime() <= pauseMs) return;
    m_slice.stop();
    m_nextBlockPosition = -1;
    m_pause.start(pauseMs);
}

void SpellingMarks::refreshNow()
{
    m_pause.stop();
    m_slice.stop();
    if (!m_enabled || !m_checker) return;
    startCheck();
    if (m_nextBlockPosition < 0) return;
    QElapsedTimer clock;
    clock.start();
    m_slice.stop();
    checkSlice(clock, std::numeric_limits<qint64>::max());
    finishCheck();
}

void SpellingMarks::startCheck()
{
    if (m_view->document() != m_document) watchDocument();
    // A document no view shows has no layout to tell what is on screen.
    if (!m_enabled || !m_checker || !m_document || !m_document->isLayoutEnabled()) return;
    // A little above and below the page, so a short scroll finds its marks already there.
    std::tie(m_checkFrom, m_checkTo) = shownRange(*m_view, m_view->viewport()->height() / 4);
    m_nextBlockPosition = m_document->findBlock(m_checkFrom).position();
    m_found.clear();
    runSlice();
}

void SpellingMarks::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    if (checkSlice(clock, kSliceMs))
        finishCheck();
    else
        m_slice.start();
}

bool SpellingMarks::checkSlice(const QElapsedTimer& clock, qint64 budgetMs)
{
    if (m_nextBlockPosition < 0 || !m_document) return true;
    QTextBlock block = m_document->findBlock(m_nextBlockPosition);
    while (block.isValid() && block.position() <= m_checkTo) {
        const int start = block.position();
        const int length = block.length() - 1;
        if (length <= kLongBlock) {
            const QString text = checkableText(block);
            auto cached = m_blockCache.constFind(text);
            if (cached == m_blockCache.constEnd()) {
                if (m_blockCache.size() >= kBlockCacheLimit) m_blockCache.clear();
                cached = m_blockCache.insert(text, misspelledIn(text));
            }
            for (const WordSpan& span : *cached) m_found.push_back({start + span.start, start + span.end()});
        } else {
            // Only the part on screen, cut at white space so that no word is checked in halves.
            const int from = std::clamp(m_checkFrom - start - 256, 0, length);
            const int to = std::clamp(m_checkTo - start + 256, from, length);
            const QString text = checkableText(block, from, to);
            int first = 0;
            int last = int(text.size());
            if (from > 0)
                while (first < last && !separates(text[first])) ++first;
            if (to < length)
                while (last > first && !separates(text[last - 1])) --last;
            for (const WordSpan& span : misspelledIn(QStringView(text).mid(first, last - first)))
                m_found.push_back({start + from + first + span.start, start + from + first + span.end()});
        }
        block = block.next();
        m_nextBlockPosition = block.isValid() ? block.position() : kDone;
        if (clock.elapsed() >= budgetMs) return !block.isValid() || block.position() > m_checkTo;
    }
    m_nextBlockPosition = kDone;
    return true;
}

void SpellingMarks::finishCheck()
{
    m_nextBlockPosition = -1;
    bool same = m_found.size() == m_selections.size();
    for (qsizetype i = 0; same && i < m_found.size(); ++i) {
        const QTextCursor& cursor = m_selections[i].cursor;
        same = cursor.selectionStart() == m_found[i].first && cursor.selectionEnd() == m_found[i].second;
    }
    if (same) return;
    static const QTextCharFormat format = markFormat();
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(m_found.size());
    for (const auto& [from, to] : m_found) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_document);
        selection.cursor.setPosition(from);
        selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
        selection.format = format;
        selections.push_back(selection);
    }
    m_selections = std::move(selections);
    emit marksChanged();
}

void SpellingMarks::clearMarks()
{
    if (m_selections.isEmpty()) return;
    m_selections.clear();
    emit marksChanged();
}

QList<WordSpan> SpellingMarks::misspelledIn(QStringView text)
{
    QList<WordSpan> wrong;
    for (const WordSpan& span : wordsToCheck(text))
        if (!wordIsCorrect(text.mid(span.start, span.length))) wrong.push_back(span);
    return wrong;
}

bool SpellingMarks::wordIsCorrect(QStringView word)
{
    const QString key = word.toString();
    const auto cached = m_wordCache.constFind(key);
    if (cached != m_wordCache.constEnd()) return *cached;
    if (m_wordCache.size() >= kWordCacheLimit) m_wordCache.clear();
    const bool correct = m_checker->isCorrect(word);
    m_wordCache.insert(key, correct);
    return correct;
}

std::optional<MarkedWord> SpellingMarks::markedWordAt(int position) const
{
    for (const QTextEdit::ExtraSelection& selection : m_selections) {
        const int from = selection.cursor.selectionStart();
        const int to = selection.cursor.selectionEnd();
        if (from < to && from <= position && position <= to)
            return MarkedWord{from, to, selection.cursor.selectedText()};
    }
    return std::nullopt;
}

std::optional<MarkedWord> SpellingMarks::markedWordAtPoint(const QPoint& viewportPoint) const
{
    if (!m_document || m_selections.isEmpty()) return std::nullopt;
    const QPointF inDocument(viewportPoint.x() + m_view->horizontalScrollBar()->value(),
                             viewportPoint.y() + m_view->verticalScrollBar()->value());
    const int position = m_document->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    if (position < 0) return std::nullopt;
    return markedWordAt(position);
}

} // namespace nivora
