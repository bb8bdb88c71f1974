#include "ui/editor/editor_search.h"

#include "ui/editor/editor_format.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace nivora {

namespace {

bool sameMarks(const QTextCharFormat& a, const QTextCharFormat& b)
{
    for (int rank = 0; rank < markCount; ++rank) {
        if (a.property(markProperty(rank)) != b.property(markProperty(rank))) return false;
    }
    return true;
}

// A hard break and an image stand between pieces; they are no text.
bool cutsPieces(QChar c, const QTextCharFormat& format)
{
    if (c == QChar::LineSeparator) return format.boolProperty(prop::HardBreak);
    return c == QChar::ObjectReplacementCharacter && format.isImageFormat();
}

class PieceCollector {
public:
    explicit PieceCollector(std::vector<SearchPiece>& pieces) : m_pieces(pieces) {}

    // `fragmentStart`: the first character of a fragment. Within a fragment the format stays,
    // so only there can the marks differ from the open piece's (comparing them at every
    // character made a search of a long note cost its length many times over).
    void add(QChar c, int position, const QTextCharFormat& format, bool fragmentStart)
    {
        if (cutsPieces(c, format)) {
            finish();
            return;
        }
        if (m_open && fragmentStart && !sameMarks(m_format, format)) finish();
        if (!m_open) {
            m_piece = {QString(), position};
            m_format = format;
            m_open = true;
        }
        // A line separator standing for another character is that character in the body.
        if (c == QChar::LineSeparator)
            c = format.hasProperty(prop::LineChar) ? QChar(char16_t(format.intProperty(prop::LineChar))) : QChar(u'\n');
        m_piece.text += c;
    }

    void finish()
    {
        if (m_open && !m_piece.text.isEmpty()) m_pieces.push_back(std::move(m_piece));
        m_open = false;
    }

private:
    std::vector<SearchPiece>& m_pieces;
    SearchPiece m_piece;
    QTextCharFormat m_format;
    bool m_open = false;
};

} // namespace

std::vector<SearchPiece> documentSearchPieces(const QTextDocument& document)
{
    std::vector<SearchPiece> pieces;
    PieceCollector collector(pieces);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i)
                collector.add(text[i], fragment.position() + int(i), format, i == 0);
        }
        collector.finish();
    }
    return pieces;
}

EditorSearch::EditorSearch(const QTextDocument& document) : m_document(&document) {}

void EditorSearch::setQuery(const QString& query)
{
    m_query = query;
    m_index = 0;
    recompute();
}

bool EditorSearch::next()
{
    if (m_matches.empty()) return false;
    m_index = nextMatchIndex(m_index, count());
    return true;
}

bool EditorSearch::previous()
{
    if (m_matches.empty()) return false;
    m_index = previousMatchIndex(m_index, count());
    return true;
}

void EditorSearch::recompute(const QTextDocument& document)
{
    m_document = &document;
    recompute();
}

void EditorSearch::recompute()
{
    m_matches.clear();
    if (!m_document || m_query.isEmpty()) return;
    m_matches = findNoteMatches(documentSearchPieces(*m_document), m_query);
}

int EditorSearch::activeMatchNumber() const
{
    return nivora::activeMatchNumber(m_index, count());
}

std::optional<NoteSearchMatch> EditorSearch::activeMatch() const
{
    if (m_matches.empty()) return std::nullopt;
    return m_matches[std::size_t(activeMatchNumber())];
}

QString EditorSearch::counterText() const
{
    return searchCounterText(m_query, m_index, count());
}

bool EditorSearch::showsNavigation() const
{
    return showsMatchNavigation(count());
}

} // namespace nivora
