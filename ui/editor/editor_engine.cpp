#include "ui/editor/editor_engine.h"

#include "ui/editor/cursor_metrics_cache.h"

#include "ui/editor/commands/editor_input_rules.h"
#include "ui/editor/editor_loader.h"
#include "ui/editor/table_row_lines.h"
#include "ui/body/note_totals.h"

#include <QDateTime>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace nivora {

EditorEngine::EditorEngine(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      m_document(std::make_unique<NoteDocument>()),
      m_bodies(std::make_unique<EditorBodyCache>(*m_document)),
      m_metricsCache(std::make_unique<CursorMetricsCache>())
{
    m_state.document = m_document.get();
    // Nothing needs laying out until a view shows the document (setShown): laying out a long
    // note after every change costs more than the change.
    m_document->setLayoutEnabled(false);
    m_timerContext = std::make_unique<QObject>();
    m_typedRule = applyTypedRules;
    // Whether a command or a native edit changed anything, without comparing whole bodies. The
    // ranged signal: the unranged one also follows an edit block that changed nothing.
    QObject::connect(m_document.get(), &QTextDocument::contentsChange, m_timerContext.get(),
                     [this] { m_documentDirty = true; });
}

EditorEngine::~EditorEngine() = default;

void EditorEngine::setShown(bool shown)
{
    m_document->setLayoutEnabled(shown);
}

void EditorEngine::startLoading()
{
    m_loading = true;
    const quint64 generation = ++m_loadGeneration;
    // Cleared on the next turn of the event loop, after the work the load queued.
    QTimer::singleShot(0, m_timerContext.get(), [this, generation] {
        if (generation == m_loadGeneration) m_loading = false;
    });
}

Result<void> EditorEngine::load(const Body& body)
{
    const QScopedValueRollback<bool> acting(m_acting, true);
    startLoading();
    auto loaded = loadBody(*m_document, body);
    m_loadable = bool(loaded);
    m_unloadableReason = loaded ? QString() : QString::fromStdString(loaded.error());
    m_unloaded = loaded ? Body() : body;
    // Opening a note costs no serialisation: the loaded elements stand for the document's.
    m_bodies->reset(body);
    m_documentDirty = false;
    m_state.storedFormat.reset();
    documentChanged();
    return loaded;
}

Result<void> EditorEngine::open(const Body& body, bool locked)
{
    m_state.locked = locked;
    auto loaded = load(body);
    m_state.placeCaret(0);
    // The history keeps what the document shows: loading merges split lists, and undoing to the
    // start must give back the document as opened, not the body before that merge.
    m_history.reset(loaded ? m_bodies->bodies().history : body, m_state.selection);
    reportMetrics();
    return loaded;
}

Result<void> EditorEngine::reload(const Body& body, bool locked)
{
    const EditorSelection before = m_state.selection;
    m_state.locked = locked;
    auto loaded = load(body);
    const int last = m_document->characterCount() - 1;
    m_state.select(std::min(before.anchor, last), std::min(before.position, last));
    if (loaded) {
        m_history.closeGroup();
        // The shown body, as in open(): otherwise redo could never come back to it.
        m_history.record(m_bodies->bodies().history, before, m_state.selection, m_clock());
        m_history.closeGroup();
    }
    reportMetrics();
    return loaded;
}

bool EditorEngine::applies(const Command& command) const
{
    if (!isEditable()) return false;
    EditorState copy = m_state;
    return command(copy, nullptr);
}

bool EditorEngine::run(const Command& command)
{
    const QScopedValueRollback<bool> acting(m_acting, true);
    if (!isEditable()) return false;
    const EditorSelection before = m_state.selection;
    Dispatch dispatch;
    // One edit block: a shown document is laid out once after the command, not after each of
    // its insertions (a large paste made of thousands of pieces would be laid out thousands of times).
    QTextCursor group(m_document.get());
    group.beginEditBlock();
    const bool applied = command(m_state, &dispatch);
    group.endEditBlock();
    if (!applied) return false;
    finishChange(before, dispatch.separateStep);
    return true;
}

void EditorEngine::setSelection(int anchor, int position)
{
    const int last = m_document->characterCount() - 1;
    const EditorSelection next{std::clamp(anchor, 0, last), std::clamp(position, 0, last)};
    if (next == m_state.selection) return;
    m_state.selection = next;
    m_state.storedFormat.reset();
    reportMetrics();
}

void EditorEngine::typeText(const QString& text)
{
    const QScopedValueRollback<bool> acting(m_acting, true);
    if (!isEditable() || text.isEmpty()) return;
    const EditorSelection before = m_state.selection;
    QTextCursor cursor = m_state.cursor();
    const QTextCharFormat format = m_state.storedFormat ? *m_state.storedFormat
                                                        : typingFormat(*m_document, m_state.from());
    cursor.insertText(text, format);
    m_state.placeCaret(cursor.position());
    m_state.storedFormat.reset();
    if (m_typedRule) m_typedRule(m_state, text);
    finishChange(before, false);
}

void EditorEngine::nativeEditDone(EditorSelection before)
{
    if (!isEditable()) return;
    finishChange(before, false);
}

void EditorEngine::ensureTrailingParagraph()
{
    QTextBlock last = m_document->lastBlock();
    if (kindOf(last) == BlockKind::Paragraph && pathOf(last).items.isEmpty()) return;
    // An empty filler after a final table already stands where the paragraph goes.
    if (kindOf(last) == BlockKind::Filler && last.length() <= 1 && frameOf(last) == m_document->rootFrame()) {
        QTextCursor(last).setBlockFormat(QTextBlockFormat());
        return;
    }
    insertBlockAfter(last, {});
}

void EditorEngine::finishChange(EditorSelection before, bool separateStep)
{
    ensureTrailingParagraph();
    documentChanged();
    if (!m_documentDirty) {
        reportMetrics();
        return;
    }
    m_documentDirty = false;
    if (!m_loading) {
        // The history keeps bodies with picture names, so a step never copies a picture; the
        // owner gets the body with the pictures' data.
        const EditorBodyCache::Bodies bodies = m_bodies->bodies();
        if (separateStep) m_history.closeGroup();
        m_history.record(bodies.history, before, m_state.selection, m_clock());
        if (separateStep) m_history.closeGroup();
        changed(bodies.report);
    }
    reportMetrics();
}

bool EditorEngine::restore(const BasicHistoryEntry<Body>& entry)
{
    const QScopedValueRollback<bool> acting(m_acting, true);
    const Body& body = entry.body;
    if (m_bodies->restoreInPlace(body)) {
        m_documentDirty = false;
        const int last = m_document->characterCount() - 1;
        m_state.select(std::min(entry.selection.anchor, last), std::min(entry.selection.position, last));
        return true;
    }
    if (auto loaded = loadBody(*m_document, body, SplitLists::Keep); !loaded) {
        // A step that cannot be shown leaves the note read-only rather than reporting an
        // empty document as its body.
        m_loadable = false;
        m_unloadableReason = QString::fromStdString(loaded.error());
        m_unloaded = body;
        return false;
    }
    m_bodies->reset(body);
    m_documentDirty = false;
    const int last = m_document->characterCount() - 1;
    m_state.select(std::min(entry.selection.anchor, last), std::min(entry.selection.position, last));
    return true;
}

bool EditorEngine::undo()
{
    return canUndo() && show(m_history.undo());
}

bool EditorEngine::redo()
{
    return canRedo() && show(m_history.redo());
}

bool EditorEngine::show(const std::optional<BasicHistoryEntry<Body>>& entry)
{
    if (!entry || !restore(*entry)) return false;
    // What undo and redo bring back is reported like any change.
    documentChanged();
    changed(currentBody());
    reportMetrics();
    return true;
}

Body EditorEngine::currentBody() const
{
    if (!m_loadable) return m_unloaded;
    return m_bodies->bodies().report;
}

EditorCursorMetrics EditorEngine::cursorMetrics() const
{
    return m_metricsCache->metrics(*m_document, m_state.selection);
}

void EditorEngine::reportMetrics()
{
    if (onCursorMetricsChange) onCursorMetricsChange(cursorMetrics());
}

QString plainTextOfRange(const QTextDocument& document, int from, int to)
{
    QString text;
    bool firstMet = true;
    TableRowLines rows(document);
    const QTextBlock lastBlock = document.findBlock(to);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const BlockKind kind = kindOf(block);
        const bool emptyFiller = kind == BlockKind::Filler && block.length() <= 1;
        if (!emptyFiller) {
            if (!firstMet && !rows.continuesLine(block)) text += QChar(u'\n');
            firstMet = false;
            if (kind == BlockKind::HorizontalRule) text += QChar(u'\n');
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int start = std::max(from, fragment.position());
                const int end = std::min(to, fragment.position() + fragment.length());
                if (start >= end) continue;
                const QTextCharFormat format = fragment.charFormat();
                QString piece = fragment.text().mid(start - fragment.position(), end - start);
                if (format.isImageFormat()) piece.replace(QChar::ObjectReplacementCharacter, QChar(u'\n'));
                // A line separator is a line feed unless it stands for another character.
                piece.replace(QChar::LineSeparator,
                              format.hasProperty(prop::LineChar) ? QChar(char16_t(format.intProperty(prop::LineChar)))
                                                                 : QChar(u'\n'));
                text += piece;
            }
        }
        if (block == lastBlock) break;
    }
    return text;
}

EditorCursorMetrics computeCursorMetrics(const QTextDocument& document, EditorSelection selection)
{
    const int from = std::min(selection.anchor, selection.position);
    const int to = std::max(selection.anchor, selection.position);
    const QString before = plainTextOfRange(document, 0, from);
    EditorCursorMetrics metrics;
    metrics.positionCharacters = countCharacters(before);
    metrics.positionLine = countLines(before);
    metrics.selectionCharacters = from == to ? 0 : countCharacters(plainTextOfRange(document, from, to));
    return metrics;
}

} // namespace nivora
