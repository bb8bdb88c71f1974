/*
 * Writes JSON body elements into a text document through one moving cursor, walking the element
 * tree depth first. Quotes, lists and list items get no block of their own: each becomes a
 * container in a path that is copied downwards and stamped on the blocks written beneath it.
 * Sequences hand containers to the item and content loaders, which come back to the sequence
 * loader, while leaf elements go to the block loader. All steps share the cursor and the fresh
 * flag, which says whether the cursor's block is still unused, so the order of calls is the order
 * of the text.
 */
#include "ui/editor/editor_block_writer.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/note_document.h"

#include <QTextBlock>
#include <QTextTable>

#include <algorithm>

namespace nivora {

namespace json = boost::json;

namespace {

bool isEmptyParagraph(const json::value& element)
{
    return nodeType(element) == "paragraph" && contentOf(element).empty();
}

// Every call takes a new id, and blocks belong to the same container by sharing that id. Call it
// once per element and copy the result to its blocks; a second call for the same list would split
// it in two. A type that is neither a quote nor a list becomes a list item.
Container makeContainer(const json::value& element)
{
    Container container;
    container.id = newContainerId();
    const std::string_view type = nodeType(element);
    if (type == "blockquote") {
        container.kind = ContainerKind::Blockquote;
    } else if (type == "bulletList") {
        container.kind = ContainerKind::BulletList;
    } else if (type == "orderedList") {
        container.kind = ContainerKind::OrderedList;
        container.start = attrInt(element, "start");
        if (auto listType = attrOptionalText(element, "type")) container.listType = QString::fromStdString(*listType);
    } else {
        container.kind = ContainerKind::ListItem;
        if (auto status = attrOptionalText(element, "taskStatus"))
            container.taskStatus = QString::fromStdString(*status);
    }
    return container;
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

BlockWriter::BlockWriter(NoteDocument& document, const Body& owner, QTextCursor cursor, bool fresh)
    : m_document(document), m_owner(owner.owner()), m_cursor(std::move(cursor)), m_fresh(fresh)
{}

// Blocks of one container level. At the top level, lists split by one empty paragraph
// continue as one list.
void BlockWriter::loadBlocks(std::span<const json::value> blocks, const ContainerPath& path, bool mergeSplitLists)
{
    // The accessor must return a reference. Pictures keep a pointer to the string inside the
    // element, so a temporary copy here would leave them pointing at freed memory.
    loadSequence(
        blocks.size(), [&blocks](std::size_t i) -> const json::value& { return blocks[i]; }, path, mergeSplitLists);
}

void BlockWriter::loadTopLevel(const std::vector<Body::Element>& elements, bool mergeSplitLists)
{
    loadSequence(
        elements.size(), [&elements](std::size_t i) -> const json::value& { return *elements[i]; }, {},
        mergeSplitLists);
}

template <class At>
void BlockWriter::loadSequence(std::size_t count, At at, const ContainerPath& path, bool mergeSplitLists)
{
    for (std::size_t i = 0; i < count; ++i) {
        const json::value& element = at(i);
        const std::string_view type = nodeType(element);
        if (type == "bulletList" || type == "orderedList") {
            ContainerPath listPath = path;
            listPath.items.append(makeContainer(element));
            loadItems(contentOf(element), listPath);
            // With a bullet list, an empty paragraph and a bullet list at 0, 1 and 2, the items of
            // 2 are written under the first list's path, i becomes 2 and the loop moves on to 3.
            // The paragraph is dropped and the first list's attributes hold for both. The loop
            // repeats, so a longer chain of such lists joins as well, but a bullet list never
            // joins an ordered one.
            while (mergeSplitLists && i + 2 < count && isEmptyParagraph(at(i + 1)) && nodeType(at(i + 2)) == type) {
                loadItems(contentOf(at(i + 2)), listPath);
                i += 2;
            }
        } else if (type == "blockquote") {
            ContainerPath quotePath = path;
            quotePath.items.append(makeContainer(element));
            loadContainerContent(contentOf(element), quotePath);
        } else {
            loadBlock(element, path);
        }
    }
}

void BlockWriter::loadItems(std::span<const json::value> items, const ContainerPath& listPath)
{
    // Without any item no block would carry the list's path and the list would vanish from the
    // document, so a filler stands for it.
    if (items.empty()) {
        placeholder(listPath);
        return;
    }
    for (const json::value& item : items) {
        // Each item extends its own copy of the list's path, which makes items siblings; appending
        // to a shared path would nest each item in the one before.
        ContainerPath itemPath = listPath;
        itemPath.items.append(makeContainer(item));
        loadContainerContent(contentOf(item), itemPath);
    }
}

void BlockWriter::loadContainerContent(std::span<const json::value> content, const ContainerPath& path)
{
    if (content.empty())
        placeholder(path);
    else
        loadBlocks(content, path, false);
}

void BlockWriter::placeholder(const ContainerPath& path)
{
    QTextBlockFormat format;
    format.setProperty(prop::BlockKind, int(BlockKind::Filler));
    setContainerPath(format, path);
    startBlock(format);
}

void BlockWriter::startBlock(const QTextBlockFormat& format)
{
    // A fresh block is restyled in place, otherwise an empty block would stay in front of the
    // content. A new block gets an explicit empty character format so that it does not take over
    // the formatting of the text before it.
    if (m_fresh)
        m_cursor.setBlockFormat(format);
    else
        m_cursor.insertBlock(format, QTextCharFormat());
    // The block is now taken; the next call has to insert another one instead of restyling this
    // one.
    m_fresh = false;
}

void BlockWriter::loadBlock(const json::value& element, const ContainerPath& path)
{
    const std::string_view type = nodeType(element);
    QTextBlockFormat format;
    setContainerPath(format, path);
    // A table leaves before any block is started: it brings its own blocks and sets the fresh flag
    // itself. An element of a type not handled below writes nothing and leaves the flag as it was.
    if (type == "table") {
        loadTable(element, path);
        return;
    }
    if (type == "paragraph") {
        startBlock(format);
        loadInline(contentOf(element), false);
    } else if (type == "heading") {
        format.setProperty(prop::BlockKind, int(BlockKind::Heading));
        // Clamped while still 64 bits wide, so a huge value cannot wrap when narrowed to int: 0
        // becomes 1 and 9 becomes 6.
        format.setProperty(prop::HeadingLevel, int(std::clamp<std::int64_t>(attrInt(element, "level"), 1, 6)));
        format.setHeadingLevel(format.intProperty(prop::HeadingLevel));
        startBlock(format);
        loadInline(contentOf(element), false);
    } else if (type == "codeBlock") {
        format.setProperty(prop::BlockKind, int(BlockKind::CodeBlock));
        if (auto language = attrOptionalText(element, "language"))
            format.setProperty(prop::CodeLanguage, QString::fromStdString(*language));
        format.setNonBreakableLines(false);
        startBlock(format);
        loadInline(contentOf(element), true);
    } else if (type == "horizontalRule") {
        format.setProperty(prop::BlockKind, int(BlockKind::HorizontalRule));
        startBlock(format);
    } else if (type == "clipboardImage") {
        format.setProperty(prop::BlockKind, int(BlockKind::ClipboardImage));
        startBlock(format);
        insertImageBlockObject(element);
    }
}

void BlockWriter::insertImageBlockObject(const json::value& element)
{
    json::object attrs = completeAttrs("clipboardImage", json::value());
    SharedSrc src;
    if (const auto* stored = element.get_object().if_contains("attrs"); stored && stored->is_object()) {
        if (const auto* value = stored->get_object().if_contains("src"); value && value->is_string()) {
            // A picture name from the editor's own history, or the body's bytes, shared.
            src = m_document.pictureForSource(std::string_view(value->get_string()));
            // Shares ownership of the whole body while pointing at this one string, so the
            // picture's bytes are not copied. This holds only while the element lives inside what
            // m_owner keeps alive.
            if (!src) src = SharedSrc(m_owner, &value->get_string());
        }
    }
    // A missing or non-text source becomes an empty string, so the block still gets its image
    // object and its other attributes are kept.
    if (!src) src = std::make_shared<const json::string>();
    attrs = completeAttrs("clipboardImage", element);
    // The source is held by the document under the picture's name; only the remaining attributes
    // go into the format.
    attrs.erase("src");
    QTextImageFormat image;
    const QString name = m_document.addPicture(src);
    image.setName(name);
    image.setProperty(prop::ImageKey, name);
    image.setProperty(prop::ImageAttrs, compactJson(attrs));
    const auto width = attrOptionalInt(element, "width");
    const auto natural = attrOptionalInt(element, "originalWidth");
    const auto naturalHeight = attrOptionalInt(element, "originalHeight");
    // The set width wins, then the original width; with neither, the result is 0 and the image
    // gets no explicit size.
    const std::int64_t shown = width.value_or(natural.value_or(0));
    if (shown > 0) {
        const int capped = int(std::min<std::int64_t>(shown, m_document.maxDisplayWidth()));
        image.setWidth(capped);
        // The height follows the capped width. An original of 1600 by 900 with no set width and a
        // maximum of 800 is shown 800 wide and 800 * 900 / 1600 = 450 high.
        if (natural && naturalHeight && *natural > 0)
            image.setHeight(double(capped) * double(*naturalHeight) / double(*natural));
    }
    m_cursor.insertImage(image);
}

QTextCharFormat BlockWriter::charFormat(const json::value& element, bool code)
{
    QTextCharFormat format;
    // Code text carries only its tag; marks on it are not written.
    if (code) {
        format.setProperty(prop::CodeBlockTag, true);
    } else {
        for (const json::value& mark : marksOf(element)) {
            const int rank = markRank(nodeType(mark));
            // Marks without a valid rank have no property to be stored in and are skipped.
            if (rank < 0 || rank >= markCount) continue;
            format.setProperty(markProperty(rank),
                               markHasAttrs(rank) ? QVariant(compactJson(completeAttrs(nodeType(mark), mark)))
                                                  : QVariant(true));
        }
    }
    // Comes after the marks are set, because the look is worked out from the format alone.
    applyMarkLook(format);
    return format;
}

void BlockWriter::loadInline(std::span<const json::value> inlines, bool code)
{
    for (const json::value& element : inlines) {
        const std::string_view type = nodeType(element);
        QTextCharFormat format = charFormat(element, code);
        if (type == "text") {
            insertText(toQString(textOf(element)), format);
        } else if (type == "hardBreak") {
            // Line feeds inside text are written as the same separator character; this property
            // tells a hard break from them.
            format.setProperty(prop::HardBreak, true);
            m_cursor.insertText(QString(QChar::LineSeparator), format);
        } else if (type == "markdownImage") {
            QTextImageFormat image;
            // Merging first carries the marks over to the image, which is then given its name and
            // attributes.
            image.merge(format);
            image.setName(QString::fromStdString(attrText(element, "src")));
            image.setProperty(prop::InlineImage, compactJson(completeAttrs("markdownImage", element)));
            m_cursor.insertImage(image);
        }
    }
}

// Characters QTextDocument would turn into block or frame boundaries are kept as a line
// separator that remembers them.
void BlockWriter::insertText(const QString& text, const QTextCharFormat& format)
{
    // Ordinary characters are inserted in runs. For "ab", a line feed and "cd", the run "ab" goes
    // in at i = 2, then the separator, and runStart becomes 3 for the final "cd".
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool special = c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0xfdd0 || c == 0xfdd1
            || c == 0xfffc;
        if (!special) continue;
        if (i > runStart) m_cursor.insertText(text.mid(runStart, i - runStart), format);
        QTextCharFormat lineFormat = format;
        // A separator without this property stands for a line feed; a carriage return, for
        // example, stores 13.
        if (c != u'\n') lineFormat.setProperty(prop::LineChar, int(c));
        m_cursor.insertText(QString(QChar::LineSeparator), lineFormat);
        runStart = i + 1;
    }
    if (runStart < text.size()) m_cursor.insertText(runStart == 0 ? text : text.mid(runStart), format);
}

void BlockWriter::loadTable(const json::value& element, const ContainerPath& path)
{
    const auto rows = contentOf(element);
    int columns = 0;
    // The widest row sets the column count. Rows of three and one cells give three columns, and
    // the second row's last two cells are marked absent, which keeps them apart from cells that
    // are present but empty.
    for (const json::value& row : rows) columns = std::max(columns, int(contentOf(row).size()));

    // The table is inserted behind the unused block, which cannot be taken by it and therefore
    // stays as a filler on the same path.
    if (m_fresh) {
        QTextBlockFormat filler;
        filler.setProperty(prop::BlockKind, int(BlockKind::Filler));
        setContainerPath(filler, path);
        m_cursor.setBlockFormat(filler);
    }
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tableFormat.setCellPadding(4);
    tableFormat.setCellSpacing(0);
    // The path is stored on the table itself, since the content of its cells starts again from an
    // empty path.
    setContainerPath(tableFormat, path, true);
    QTextTable* table = m_cursor.insertTable(int(rows.size()), columns, tableFormat);

    for (int r = 0; r < int(rows.size()); ++r) {
        const auto cells = contentOf(rows[std::size_t(r)]);
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            if (c < int(cells.size())) {
                if (auto alignment = attrOptionalText(cells[std::size_t(c)], "alignment"))
                    cellFormat.setProperty(prop::CellAlignment, QString::fromStdString(*alignment));
            } else {
                cellFormat.setProperty(prop::CellAbsent, true);
            }
            // Every second row shaded; a translucent grey reads on light and dark sheets. Rows
            // never come or go after writing (tables have no commands), so the shade stays right.
            if (r % 2 == 1) cellFormat.setBackground(QColor(128, 128, 128, 30));
            cell.setFormat(cellFormat);
            m_cursor = cell.firstCursorPosition();
            // A new cell already holds one empty block, which the cell's first element takes.
            m_fresh = true;
            if (c < int(cells.size())) loadBlocks(contentOf(cells[std::size_t(c)]), {}, false);
            // Still fresh when the cell is absent, has no content or ends with a nested table; the
            // unused block then becomes a filler.
            if (m_fresh) placeholder({});
        }
    }
    // The writing cursor is still inside a cell. From the table's last position, one block further
    // is the block behind the table, where the following elements belong.
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    // The block after a table is ours to fill; left unused it stays a filler on the
    // table's path (the document's trailing paragraph is handled by the caller).
    QTextBlockFormat after;
    after.setProperty(prop::BlockKind, int(BlockKind::Filler));
    setContainerPath(after, path);
    m_cursor.setBlockFormat(after);
    m_fresh = true;
}

} // namespace nivora
