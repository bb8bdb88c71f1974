/*
 * Selects the words of a text block that are worth checking. checkableText copies part of a block
 * into a string of the same length, with code and embedded objects blanked out. wordsToCheck takes
 * such a string, splits it at white space, drops chunks that look like addresses and cuts the
 * others into words. Since blanking never shifts a character, a word's offset in the string plus
 * the start of the range is its offset in the block.
 */
#include "ui/editor/spelling/spelling_words.h"

#include "ui/editor/editor_format.h"
#include "ui/text/typed_address.h"

#include <QTextBlock>
#include <QTextFragment>

namespace nivora {

namespace {

bool isApostrophe(QChar c)
{
    // Accepts the typewriter apostrophe and the typographic one.
    return c == u'\'' || c == u'\u2019';
}

// Letters, digits, marks and underscores hold a word together; a surrogate is a letter outside
// the basic plane, never Latin.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c.isSurrogate();
}

bool separatesChunks(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter;
}

// A run without white space that reads as an address or a path, whose words are no prose.
bool isAddressLike(QStringView chunk)
{
    if (chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive)) return true;
    if (chunk.startsWith(u'/') || chunk.startsWith(u"~/") || chunk.startsWith(u"./") || chunk.contains(u'\\'))
        return true;
    const qsizetype at = chunk.indexOf(u'@');
    if (at > 0 && chunk.indexOf(u'.', at) > at) return true;
    // Without a dot or a colon the chunk is taken as prose, which spares ordinary words the call
    // below.
    if (!chunk.contains(u'.') && !chunk.contains(u':')) return false;
    return typedAddressHref(chunk.toString()).has_value();
}

bool isCheckableWord(QStringView word)
{
    int letters = 0;
    int upper = 0;
    bool lowerSeen = false;
    for (QChar c : word) {
        // Digits and underscores belong to the word, so one of them rejects it whole: "mp3" is
        // skipped, not checked as "mp".
        if (c.isNumber() || c == u'_' || c.isSurrogate()) return false;
        // Apostrophes and combining marks are passed over and not counted, so "don't" has four
        // letters.
        if (!c.isLetter()) continue;
        if (c.script() != QChar::Script_Latin) return false;
        ++letters;
        if (c.isUpper()) {
            // An upper-case letter after a lower-case one: an identifier such as "parseUrl".
            if (lowerSeen) return false;
            ++upper;
        } else if (c.isLower()) {
            lowerSeen = true;
        }
    }
    if (letters < 2) return false;
    // Rejects words all in capitals: "NATO" has upper 4 and no lower-case letter. "IDs" passes
    // because its lower-case letter comes last. Letters without case leave upper at 0 and pass as
    // well.
    return lowerSeen || upper == 0;
}

int codeMarkProperty()
{
    // The rank of "code" is searched for once, on the first call, and the property is kept for all
    // later ones.
    static const int property = [] {
        for (int rank = 0; rank < markCount; ++rank)
            if (markTypeAt(rank) == "code") return markProperty(rank);
        return -1;
    }();
    return property;
}

bool isCode(const QTextCharFormat& format)
{
    // The inline mark counts as soon as its property is present, whatever its value, whereas the
    // block tag must be true.
    return format.hasProperty(codeMarkProperty()) || format.boolProperty(prop::CodeBlockTag);
}

} // namespace

QList<WordSpan> wordsToCheck(QStringView text)
{
    QList<WordSpan> words;
    const int size = int(text.size());
    int chunkStart = 0;
    while (chunkStart < size) {
        while (chunkStart < size && separatesChunks(text[chunkStart])) ++chunkStart;
        int chunkEnd = chunkStart;
        while (chunkEnd < size && !separatesChunks(text[chunkEnd])) ++chunkEnd;
        // Trailing white space leaves an empty chunk at the end of the text; it is skipped and the
        // outer loop then stops.
        const QStringView chunk = text.mid(chunkStart, chunkEnd - chunkStart);
        if (!chunk.isEmpty() && !isAddressLike(chunk)) {
            int i = 0;
            const int length = int(chunk.size());
            while (i < length) {
                while (i < length && !isWordCharacter(chunk[i])) ++i;
                const int start = i;
                // An apostrophe is kept only when a word character follows: "don't" stays whole,
                // while "dogs'" ends before it.
                while (i < length
                       && (isWordCharacter(chunk[i])
                           || (isApostrophe(chunk[i]) && i + 1 < length && isWordCharacter(chunk[i + 1]) && i > start)))
                    ++i;
                // The span is relative to the whole text. In "Hi (there)" the second chunk starts
                // at 3 and the word at 1 within it, giving position 4 and length 5.
                if (i > start && isCheckableWord(chunk.mid(start, i - start)))
                    words.push_back({chunkStart + start, i - start});
            }
        }
        chunkStart = chunkEnd;
    }
    return words;
}

QString checkableText(const QTextBlock& block, int from, int to)
{
    const int blockLength = block.length() - 1; // without the block separator
    // A negative `to` stands for the end of the block. It is settled before `from` is clamped,
    // because `to` is the upper bound there.
    if (to < 0 || to > blockLength) to = blockLength;
    from = std::clamp(from, 0, to);
    // Starts as all spaces, and whatever is not copied below stays blank. Text on either side of
    // inline code thus remains two separate words.
    QString text(to - from, u' ');
    if (blockKind(block.blockFormat()) == BlockKind::CodeBlock) return text;
    const int blockStart = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        // Fragment positions are document-wide, while `from` and `to` count from the start of the
        // block.
        const int start = fragment.position() - blockStart;
        const int end = start + fragment.length();
        if (end <= from || start >= to || isCode(fragment.charFormat())) continue;
        // Only the overlap is copied. With from 5, to 12 and a fragment covering 3 to 9,
        // characters 5 to 8 are read from part[2] to part[5] and land in text[0] to text[3].
        const int copyFrom = std::max(start, from);
        const int copyTo = std::min(end, to);
        const QString part = fragment.text();
        for (int i = copyFrom; i < copyTo; ++i) {
            const QChar c = part[i - start];
            text[i - from] = c == QChar::ObjectReplacementCharacter ? u' ' : c;
        }
    }
    return text;
}

} // namespace nivora
