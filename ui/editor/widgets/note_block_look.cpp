/*
 * Gives headings their size and weight, code a monospace family and anchors room for their badge,
 * all as format ranges on the blocks' layouts. The constructor styles the whole document,
 * contentsChange then restyles the blocks an edit touched, and a new base size restyles
 * everything. Each route ends in apply, which builds a block's ranges from its block format and
 * its fragments.
 */
#include "ui/editor/widgets/note_block_look.h"

#include "ui/editor/editor_format.h"
#include "ui/editor/widgets/note_body_decorations.h"

#include <QFont>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace nivora {

qreal headingScale(int level)
{
    static constexpr std::array<qreal, 6> scales{1.75, 1.45, 1.25, 1.1, 1.0, 0.92};
    // Levels outside the range are clamped: 0 gets 1.75 and 9 gets 0.92.
    return scales[std::size_t(std::clamp(level, 1, 6) - 1)];
}

int headingWeight(int level)
{
    return level <= 2 ? QFont::Bold : QFont::DemiBold;
}

NoteBlockLook::NoteBlockLook(QTextDocument& document)
    : QObject(&document),
      m_document(document),
      m_monospace(QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
{
    // Runs inside the document's own change, before the layout follows it.
    connect(&document, &QTextDocument::contentsChange, this, &NoteBlockLook::changed);
    applyAll();
}

void NoteBlockLook::setBasePixels(qreal pixels)
{
    if (qFuzzyCompare(pixels, m_basePixels)) return;
    m_basePixels = pixels;
    applyAll();
}

void NoteBlockLook::applyAll()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) apply(block);
    // Outside an edit this relays out without announcing a change.
    m_document.markContentsDirty(0, m_document.characterCount());
}

void NoteBlockLook::changed(int from, int /*removed*/, int added)
{
    // If from + added lies past the end, this block is invalid and the loop below simply runs to
    // the last block.
    const QTextBlock last = m_document.findBlock(from + added);
    for (QTextBlock block = m_document.findBlock(from); block.isValid(); block = block.next()) {
        apply(block);
        if (block == last) break;
    }
}

void NoteBlockLook::apply(const QTextBlock& block)
{
    QTextLayout* layout = block.layout();
    if (!layout) return;
    QList<QTextLayout::FormatRange> formats;
    const QTextBlockFormat blockFormat = block.blockFormat();
    QTextCharFormat heading;
    if (blockKind(blockFormat) == BlockKind::Heading) {
        const int level = blockFormat.intProperty(prop::HeadingLevel);
        // With a base of 15 pixels a level 1 heading gets qRound(26.25) = 26.
        heading.setProperty(QTextFormat::FontPixelSize, std::max(1, qRound(m_basePixels * headingScale(level))));
        heading.setFontWeight(headingWeight(level));
    }
    // Code (blocks and the inline mark) is fixed pitch in the document; the family makes it so
    // on every platform.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat look = heading;
        if (fragment.charFormat().fontFixedPitch()) look.setFontFamilies(QStringList{m_monospace});
        // Fragment positions count from the start of the document, layout ranges from the start of
        // the block.
        const int start = fragment.position() - block.position();
        int length = fragment.length();
        // An anchor's last character is followed by room for its badge.
        const QString anchor = anchorIdOf(fragment.charFormat());
        auto next = it;
        ++next;
        // One anchor can span several fragments, for instance when part of it is bold; only the
        // last one with the same id gets the room.
        if (!anchor.isEmpty() && (next.atEnd() || anchorIdOf(next.fragment().charFormat()) != anchor)) {
            QTextCharFormat room = look;
            room.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            room.setFontLetterSpacing(anchorBadgeRoom(m_document.defaultFont(), anchor));
            // The last character has a range of its own, and the rest is shortened so that the two
            // do not overlap: an anchor of five characters at offset 10 gives {14, 1} and {10, 4}.
            formats.append({start + length - 1, 1, room});
            --length;
        }
        if (look.properties().isEmpty() || length == 0) continue;
        formats.append({start, length, look});
    }
    // Equal formats are not set again, so a block whose looks did not change keeps its layout as
    // it is.
    if (formats != layout->formats()) layout->setFormats(formats);
}

} // namespace nivora
