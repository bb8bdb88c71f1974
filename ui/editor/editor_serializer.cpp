/*
 * Turns the flat blocks of a text document back into the nested JSON of a note body. Each block
 * carries the path of containers around it; the serialiser keeps a stack of open containers,
 * compares it with the next block's path, closes what no longer matches and opens what is new. A
 * container reaches its parent, or the root, only when it closes, so a run has to end by closing
 * the whole stack. Table cells go through the same steps with a stack of their own. Inline content
 * is cached on the blocks, so even a const document has its block data written to.
 */
#include "ui/editor/editor_serializer.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/editor_inline_cache.h"
#include "ui/editor/note_document.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <array>
#include <vector>

namespace nivora {

namespace json = boost::json;

namespace {

// The size is passed along, so a null character inside the text does not cut it short.
std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

json::object element(std::string_view type)
{
    // Room for type, attrs, content/marks and text up front: growing a JSON object rehashes.
    json::object out(4);
    out["type"] = type;
    return out;
}

// An empty array leaves the key out altogether: an empty paragraph is written with its type alone,
// not with an empty `content`.
void setContent(json::object& out, json::array content)
{
    if (!content.empty()) out["content"] = std::move(content);
}

// The mark properties of a format as stored, compared without parsing.
using MarkValues = std::array<QVariant, markCount>;

// An invalid QVariant in a slot means that the mark of that rank is not set.
MarkValues markValues(const QTextCharFormat& format)
{
    MarkValues values;
    for (int rank = 0; rank < markCount; ++rank) values[std::size_t(rank)] = format.property(markProperty(rank));
    return values;
}

// Marks come out in rank order, whatever order they were applied in. Code shuts out the others: a
// run that is both bold and code is written with the code mark alone.
json::array marksJson(const MarkValues& values)
{
    json::array marks;
    const int codeRank = markRank("code");
    const bool code = values[std::size_t(codeRank)].isValid();
    for (int rank = 0; rank < markCount; ++rank) {
        const QVariant& value = values[std::size_t(rank)];
        if (!value.isValid() || (code && rank != codeRank)) continue;
        json::object mark = element(markTypeAt(rank));
        if (markHasAttrs(rank))
            mark["attrs"] = completeAttrs(markTypeAt(rank), json::object{{"attrs", parseJsonObject(value.toString())}});
        marks.push_back(std::move(mark));
    }
    return marks;
}

// One text block's inline content. Image-block objects that native editing moved into the
// block are handed out separately so that no picture is lost.
struct InlineResult {
    // In document order. Stays empty for a code block, whose text goes to `plainText` instead.
    json::array content;
    QString plainText; // for code blocks
    std::vector<json::object> strayImages;
};

// Holds the state of one run. `block` and `table` first call `sync` to bring the open containers
// in line with the path, then `append` to add their element to the innermost one. `m_itemStart`
// has to be set before either is called for a root item, since both read it.
class Serializer {
public:
    Serializer(const QTextDocument& document, PictureForm pictures)
        : m_document(document), m_notes(qobject_cast<const NoteDocument*>(&document)), m_pictures(pictures)
    {}

    // The content of a table cell.
    json::array frameContent(QTextFrame::iterator it)
    {
        // A fresh level keeps the cell's containers apart from those around the table. The start
        // positions gathered in it are dropped on return, because only root elements need them.
        Level level;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(frame)) this->table(level, *table);
                continue;
            }
            block(level, it.currentBlock());
        }
        closeTo(level, 0);
        return std::move(level.root);
    }

    // The top-level elements of the root frame's blocks and tables that start in [from, to).
    std::vector<TopLevelElement> rootRange(int from, int to)
    {
        // Both ends should lie between top-level elements. findBlock returns the block around
        // `from` even when `from` is in its middle, and a list cut by a boundary comes out as only
        // the part inside the range.
        Level level;
        QTextFrame* root = m_document.rootFrame();
        QTextBlock textBlock = m_document.findBlock(from);
        while (textBlock.isValid() && textBlock.position() < to) {
            QTextFrame* frame = topLevelFrameOf(m_document, textBlock);
            if (frame == root) {
                m_itemStart = textBlock.position();
                block(level, textBlock);
                textBlock = textBlock.next();
                continue;
            }
            // A table starts with its first cell's first block.
            m_itemStart = frame->firstPosition();
            if (auto* table = qobject_cast<QTextTable*>(frame)) this->table(level, *table);
            // The table has been written whole, so its remaining blocks are skipped. Moving on by
            // one block would write the same table again for each block in it.
            const int last = frame->lastPosition();
            while (textBlock.isValid() && textBlock.position() <= last) textBlock = textBlock.next();
        }
        // Containers still open are not in `root` yet; without this a list at the end of the range
        // would be missing.
        closeTo(level, 0);
        // Checked once, so that the search through every element is skipped when data URLs are
        // written or the document has no pictures.
        const bool names = m_pictures == PictureForm::Name && m_notes && m_notes->hasPictures();
        std::vector<TopLevelElement> out;
        out.reserve(level.root.size());
        for (std::size_t i = 0; i < level.root.size(); ++i) {
            const bool named = names && holdsPictureName(level.root[i], *m_notes);
            out.push_back({level.rootStarts[i], std::move(level.root[i]), named});
        }
        return out;
    }

private:
    struct Open {
        Container container;
        json::array content;
    };
    struct Level {
        std::vector<Open> stack;
        json::array root;
        // Where each element of `root` starts and whether it names a picture.
        std::vector<int> rootStarts;
        // Needed because a container closes only when a later block arrives, and by then
        // `m_itemStart` has moved on. With a list at 0 and a paragraph at 10, the list is closed
        // while `m_itemStart` is 10, but its start must be recorded as 0.
        int openedAt = 0; // where the outermost open container started
    };

    // Paths that native editing may have left invalid get the containers a valid body needs.
    static ContainerPath repaired(const ContainerPath& path, bool forBlock)
    {
        // Two gaps are filled: a list whose child is not an item gets an item, and an item outside
        // a list gets a bullet list. So [list 5, quote 9] becomes [list 5, new item, quote 9]. The
        // new id is the neighbour's id with one high bit flipped, so it is the same each time:
        // consecutive blocks with the same gap share one added container instead of getting one
        // each.
        ContainerPath out;
        for (const Container& container : path.items) {
            const bool parentIsList = !out.items.isEmpty() && out.items.last().isList();
            if (parentIsList && container.kind != ContainerKind::ListItem) {
                Container item;
                item.kind = ContainerKind::ListItem;
                item.id = out.items.last().id ^ (quint64(1) << 63);
                out.items.append(item);
            } else if (!parentIsList && container.kind == ContainerKind::ListItem) {
                Container list;
                list.kind = ContainerKind::BulletList;
                list.id = container.id ^ (quint64(1) << 62);
                out.items.append(list);
            }
            out.items.append(container);
        }
        // A block cannot stand directly in a list, so a path that ends with one gets an item to
        // hold the block. Fillers pass false and keep the list as the last container.
        if (forBlock && !out.items.isEmpty() && out.items.last().isList()) {
            Container item;
            item.kind = ContainerKind::ListItem;
            item.id = out.items.last().id ^ (quint64(1) << 63);
            out.items.append(item);
        }
        return out;
    }

    void sync(Level& level, const ContainerPath& rawPath, bool forBlock = true)
    {
        // The stack is compared with the repaired path, since the containers on it came from
        // repaired paths too. From [A, B, C] to [A, B, D] two ids match: C is closed into B and D
        // is opened. Only the leading part counts; once an id differs, everything deeper is
        // closed, even if a later id is equal.
        const ContainerPath path = repaired(rawPath, forBlock);
        std::size_t common = 0;
        while (common < level.stack.size() && common < std::size_t(path.items.size())
               && level.stack[common].container.id == path.items[qsizetype(common)].id)
            ++common;
        closeTo(level, common);
        // Only when a new outermost container is about to open. While one stays open, its start
        // must not move to the current block.
        if (level.stack.empty() && !path.items.isEmpty()) level.openedAt = m_itemStart;
        for (qsizetype i = qsizetype(common); i < path.items.size(); ++i)
            level.stack.push_back(Open{path.items[i], {}});
    }

    void closeTo(Level& level, std::size_t depth)
    {
        // Innermost first, so each container is complete before its parent takes it. It is popped
        // before it is written, which makes `append` see the parent as the top of the stack.
        while (level.stack.size() > depth) {
            Open open = std::move(level.stack.back());
            level.stack.pop_back();
            if (level.stack.empty())
                appendToRoot(level, containerJson(open), level.openedAt);
            else
                append(level, containerJson(open));
        }
    }

    static void appendToRoot(Level& level, json::object out, int start)
    {
        // `root` and `rootStarts` grow together here, because `rootRange` reads both with the same
        // index.
        level.root.push_back(std::move(out));
        level.rootStarts.push_back(start);
    }

    // Moves the content out of `open`, so it can be called once per container. The attributes of
    // lists and items are written even when unset, then as null.
    static json::object containerJson(Open& open)
    {
        const Container& c = open.container;
        json::object out;
        switch (c.kind) {
            case ContainerKind::Blockquote: out = element("blockquote"); break;
            case ContainerKind::BulletList: out = element("bulletList"); break;
            case ContainerKind::OrderedList: {
                out = element("orderedList");
                json::object attrs;
                attrs["start"] = c.start;
                attrs["type"] = c.listType ? json::value(toUtf8(*c.listType)) : json::value(nullptr);
                out["attrs"] = std::move(attrs);
                break;
            }
            case ContainerKind::ListItem: {
                out = element("listItem");
                json::object attrs;
                attrs["taskStatus"] = c.taskStatus ? json::value(toUtf8(*c.taskStatus)) : json::value(nullptr);
                out["attrs"] = std::move(attrs);
                break;
            }
        }
        setContent(out, std::move(open.content));
        return out;
    }

    // Adds to the innermost open container, or to the root when none is open. An item whose first
    // child is, say, a code block gets an empty paragraph before it.
    void append(Level& level, json::object out)
    {
        if (level.stack.empty()) {
            appendToRoot(level, std::move(out), m_itemStart);
            return;
        }
        json::array& target = level.stack.back().content;
        // An item starts with a paragraph.
        if (!level.stack.empty() && level.stack.back().container.kind == ContainerKind::ListItem && target.empty()
            && nodeType(out) != "paragraph")
            target.push_back(element("paragraph"));
        target.push_back(std::move(out));
    }

    void block(Level& level, const QTextBlock& textBlock)
    {
        const QTextBlockFormat format = textBlock.blockFormat();
        const BlockKind kind = blockKind(format);
        const ContainerPath path = containerPath(format);
        // A block's length counts its closing separator, so 1 means no text.
        const bool empty = textBlock.length() <= 1;

        if (kind == BlockKind::Filler) {
            // An empty filler writes no element of its own but still opens its containers, which
            // is what keeps an otherwise empty quote or item in the body. A filler that has gained
            // text goes on and is written as a paragraph.
            sync(level, path, false);
            if (empty) return;
        } else {
            sync(level, path);
        }

        if (kind == BlockKind::ClipboardImage) {
            // The block's own picture arrives through `strayImages`, like one that ended up in
            // another block. Text typed beside it follows as a paragraph, so it is kept. The cache
            // is bypassed, as it does not store results with pictures.
            InlineResult inlines = inlineContent(textBlock, false);
            bool first = true;
            for (json::object& image : inlines.strayImages) {
                append(level, std::move(image));
                first = false;
            }
            (void)first;
            if (!inlines.content.empty()) {
                json::object paragraph = element("paragraph");
                setContent(paragraph, std::move(inlines.content));
                append(level, std::move(paragraph));
            }
            return;
        }
        if (kind == BlockKind::HorizontalRule) {
            // The rule comes first, then pictures found in its block, then leftover text as a
            // paragraph.
            append(level, element("horizontalRule"));
            InlineResult inlines = inlineContent(textBlock, false);
            appendStray(level, inlines);
            if (!inlines.content.empty()) {
                json::object paragraph = element("paragraph");
                setContent(paragraph, std::move(inlines.content));
                append(level, std::move(paragraph));
            }
            return;
        }
        if (kind == BlockKind::CodeBlock) {
            json::object out = element("codeBlock");
            json::object attrs;
            const QVariant language = format.property(prop::CodeLanguage);
            attrs["language"] = language.isValid() ? json::value(toUtf8(language.toString())) : json::value(nullptr);
            out["attrs"] = std::move(attrs);
            // Code is one text element without marks, or no content at all when the block is
            // empty.
            InlineResult inlines = cachedInline(textBlock, true);
            if (!inlines.plainText.isEmpty()) {
                json::object text = element("text");
                text["text"] = toUtf8(inlines.plainText);
                setContent(out, json::array{std::move(text)});
            }
            // The block goes in before its stray pictures, which thus follow it as siblings in the
            // same container.
            append(level, std::move(out));
            appendStray(level, inlines);
            return;
        }
        json::object out;
        if (kind == BlockKind::Heading) {
            out = element("heading");
            json::object attrs;
            // intProperty gives 0 for a missing property, so a heading without a level becomes
            // level 1; 9 would become 6.
            attrs["level"] = std::clamp(format.intProperty(prop::HeadingLevel), 1, 6);
            out["attrs"] = std::move(attrs);
        } else {
            out = element("paragraph");
        }
        InlineResult inlines = cachedInline(textBlock, false);
        setContent(out, std::move(inlines.content));
        append(level, std::move(out));
        appendStray(level, inlines);
    }

    // The block's inline content from its cache when neither its text nor its formats changed.
    InlineResult cachedInline(const QTextBlock& textBlock, bool code) const
    {
        // Runs are part of the key because a format change leaves the text alone: making "hello"
        // bold in "hello world" can turn one run of 11 into runs of 5 and 6. The `code` flag is
        // compared too, since the same text gives different results as a paragraph and as code.
        std::vector<std::pair<int, int>> runs;
        for (auto it = textBlock.begin(); !it.atEnd(); ++it)
            runs.emplace_back(it.fragment().length(), it.fragment().charFormatIndex());
        const QString text = textBlock.text();
        auto* cache = dynamic_cast<InlineCache*>(textBlock.userData());
        if (cache && cache->code == code && cache->runs == runs && cache->text == text)
            return InlineResult{cache->content, cache->plainText, {}};
        InlineResult result = inlineContent(textBlock, code);
        // The cache has no field for pictures, and a hit returns none. Storing this result would
        // make them vanish from the next serialisation.
        if (!result.strayImages.empty()) return result;
        if (!cache) {
            cache = new InlineCache;
            // The block takes ownership of the cache. The copied QTextBlock is only a handle to
            // the same block, needed because setUserData is not const.
            QTextBlock(textBlock).setUserData(cache);
        }
        cache->text = text;
        cache->runs = std::move(runs);
        cache->code = code;
        cache->content = result.content;
        cache->plainText = result.plainText;
        return result;
    }

    // Moves the pictures out of the result, so it is called once for each.
    void appendStray(Level& level, InlineResult& inlines)
    {
        for (json::object& image : inlines.strayImages) append(level, std::move(image));
    }

    json::object imageBlockJson(const QTextImageFormat& format) const
    {
        json::object out = element("clipboardImage");
        json::object attrs;
        const QString name = format.stringProperty(prop::ImageKey);
        // Null when the document is not a NoteDocument or does not know the name; `src` is then
        // written as an empty string, in either picture form.
        SharedSrc src = m_notes ? m_notes->picture(name) : SharedSrc();
        if (m_pictures == PictureForm::Name && src)
            attrs["src"] = name.toStdString();
        else
            attrs["src"] = src ? json::value(*src) : json::value(json::string());
        // `src` is already in place as the first key. The one among the completed attributes is
        // skipped below, or it would overwrite the value just set.
        const json::object rest = completeAttrs(
            "clipboardImage", json::object{{"attrs", parseJsonObject(format.stringProperty(prop::ImageAttrs))}});
        for (const auto& [key, value] : rest)
            if (key != "src") attrs[key] = value;
        out["attrs"] = std::move(attrs);
        return out;
    }

    // Text is gathered in `pending` across fragments and written out when the marks change or when
    // an inline image or hard break needs its place after it. A final flush writes the rest.
    InlineResult inlineContent(const QTextBlock& textBlock, bool code) const
    {
        InlineResult result;
        QString pending;
        MarkValues pendingMarks;
        auto flush = [&] {
            if (pending.isEmpty()) return;
            json::object text = element("text");
            const json::array marks = marksJson(pendingMarks);
            if (!marks.empty()) text["marks"] = marks;
            text["text"] = toUtf8(pending);
            result.content.push_back(std::move(text));
            pending.clear();
        };

        for (auto it = textBlock.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.isImageFormat() && format.hasProperty(prop::ImageKey)) {
                // Neighbouring characters with equal formats share a fragment, so one fragment can
                // stand for several pictures and each character gives one.
                for (qsizetype i = 0; i < text.size(); ++i)
                    if (text[i] == QChar::ObjectReplacementCharacter)
                        result.strayImages.push_back(imageBlockJson(format.toImageFormat()));
                // `pending` is not flushed, since the picture leaves this content: "ab", a picture
                // and "cd" with the same marks become the single text "abcd".
                continue;
            }
            if (code) {
                for (QChar c : text) {
                    // Code holds only text, so the placeholder character of an inline image is
                    // dropped. The same character in ordinary text is kept.
                    if (c == QChar::ObjectReplacementCharacter && format.isImageFormat()) continue;
                    if (c == QChar::LineSeparator)
                        result.plainText += format.hasProperty(prop::LineChar)
                            ? QChar(char16_t(format.intProperty(prop::LineChar)))
                            : QChar(u'\n');
                    else
                        result.plainText += c;
                }
                continue;
            }
            const MarkValues marks = markValues(format);
            if (format.isImageFormat() && format.hasProperty(prop::InlineImage)) {
                // Text before the image has to go out first, or the image would come ahead of it.
                flush();
                for (qsizetype i = 0; i < text.size(); ++i) {
                    json::object image = element("markdownImage");
                    image["attrs"] = completeAttrs(
                        "markdownImage",
                        json::object{{"attrs", parseJsonObject(format.stringProperty(prop::InlineImage))}});
                    const json::array markArray = marksJson(marks);
                    if (!markArray.empty()) image["marks"] = markArray;
                    result.content.push_back(std::move(image));
                }
                continue;
            }
            if (format.boolProperty(prop::HardBreak)) {
                flush();
                // As with images, two breaks in a row can share a fragment and must give two
                // elements.
                for (qsizetype i = 0; i < text.size(); ++i) {
                    json::object hardBreak = element("hardBreak");
                    const json::array markArray = marksJson(marks);
                    if (!markArray.empty()) hardBreak["marks"] = markArray;
                    result.content.push_back(std::move(hardBreak));
                }
                continue;
            }
            // Runs whose marks are written alike are one text, however their properties differ.
            if (marks != pendingMarks && !pending.isEmpty() && marksJson(marks) != marksJson(pendingMarks)) flush();
            // Set even when nothing was flushed, so the first run after a flush brings its own
            // marks. Bold code followed by plain code is not split: both are written with the code
            // mark alone.
            pendingMarks = marks;
            // The line separator stands in for the character recorded in the format, which is put
            // back here. Without a record it becomes a line feed, as below.
            if (format.hasProperty(prop::LineChar)) {
                const QChar original(char16_t(format.intProperty(prop::LineChar)));
                for (QChar c : text) pending += c == QChar::LineSeparator ? original : c;
            } else if (text.contains(QChar::LineSeparator)) {
                QString converted = text;
                converted.replace(QChar::LineSeparator, QChar(u'\n'));
                pending += converted;
            } else {
                pending += text;
            }
        }
        flush();
        return result;
    }

    void table(Level& level, const QTextTable& table)
    {
        // The path is read from the table's own format, not from a block in a cell. A table
        // directly in a list gets an item around it, as a block does.
        sync(level, containerPath(table.format(), prop::TablePath));
        if (auto out = tableJson(table)) append(level, std::move(*out));
    }

    std::optional<json::object> tableJson(const QTextTable& table)
    {
        json::array rows;
        for (int r = 0; r < table.rows(); ++r) {
            json::array cells;
            for (int c = 0; c < table.columns(); ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                // cellAt returns a merged cell for every position it covers. It is written only at
                // its own row and column, so a cell spanning two columns appears once.
                if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
                // Calls back into `block` and `table`, so tables inside cells are written at any
                // depth.
                json::array content = frameContent(cell.begin());
                const QTextCharFormat cellFormat = cell.format();
                // A cell marked absent is left out while it is empty; once it has content it is
                // written like the others.
                if (cellFormat.boolProperty(prop::CellAbsent) && content.empty()) continue;
                json::object out = element("tableCell");
                json::object attrs;
                const QVariant alignment = cellFormat.property(prop::CellAlignment);
                attrs["alignment"] = alignment.isValid() ? json::value(toUtf8(alignment.toString()))
                                                         : json::value(nullptr);
                out["attrs"] = std::move(attrs);
                setContent(out, std::move(content));
                cells.push_back(std::move(out));
            }
            // Rows without cells are dropped, and a table left without rows gives nothing, which
            // matches what the loader accepts.
            if (cells.empty()) continue;
            json::object row = element("tableRow");
            row["content"] = std::move(cells);
            rows.push_back(std::move(row));
        }
        if (rows.empty()) return std::nullopt;
        json::object out = element("table");
        out["content"] = std::move(rows);
        return out;
    }

    const QTextDocument& m_document;
    const NoteDocument* m_notes;
    PictureForm m_pictures;
    // Set by `rootRange` alone. It stays unchanged while a table's cells are written, so the table
    // keeps its own start.
    int m_itemStart = 0; // where the root item being written starts
};

} // namespace

// Climbs from the innermost frame to the one directly under the root. For a block in a table
// nested in another table's cell that is the outer table; for a block outside any table it is the
// root itself.
QTextFrame* topLevelFrameOf(const QTextDocument& document, const QTextBlock& block)
{
    QTextFrame* root = document.rootFrame();
    QTextFrame* frame = document.frameAt(block.position());
    while (frame && frame != root && frame->parentFrame() != root) frame = frame->parentFrame();
    return frame ? frame : root;
}

// Depth first, ending at the first hit. A missing or malformed `src` counts as no name.
bool holdsPictureName(const json::value& element, const NoteDocument& document)
{
    if (nodeType(element) == "clipboardImage") {
        // Read in place: the data of a picture is never copied to be looked at.
        const json::object* object = element.if_object();
        const json::value* attrs = object ? object->if_contains("attrs") : nullptr;
        const json::value* src = attrs && attrs->is_object() ? attrs->get_object().if_contains("src") : nullptr;
        return src && src->is_string() && document.pictureForSource(src->get_string());
    }
    for (const json::value& child : contentOf(element))
        if (holdsPictureName(child, document)) return true;
    return false;
}

std::vector<TopLevelElement> serializeTopLevel(const QTextDocument& document, int from, int to, PictureForm pictures)
{
    return Serializer(document, pictures).rootRange(from, to);
}

// The same condition as in `serializeDocument`; the two have to stay in step.
bool needsTrailingParagraph(const std::vector<Body::Element>& elements)
{
    return elements.empty() || nodeType(*elements.back()) != "paragraph";
}

// Each call returns the same shared element, so its pointer is stable. The value is const because
// its holders share it.
const Body::Element& emptyParagraphElement()
{
    static const Body::Element paragraph = std::make_shared<const json::value>(element("paragraph"));
    return paragraph;
}

json::value serializeDocument(const QTextDocument& document, PictureForm pictures)
{
    // The last block starts below characterCount(), so the range covers the whole document.
    json::array content;
    for (TopLevelElement& top : serializeTopLevel(document, 0, document.characterCount(), pictures))
        content.push_back(std::move(top.element));
    // The emptiness test must come first, because back() needs at least one element. An empty
    // document thus gives a `doc` with one empty paragraph.
    if (content.empty() || nodeType(content.back()) != "paragraph") content.push_back(element("paragraph"));
    json::object doc = element("doc");
    doc["content"] = std::move(content);
    return doc;
}

} // namespace nivora
