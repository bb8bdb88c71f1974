#include "ui/editor/editor_body_cache.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_block_writer.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/editor_serializer.h"
#include "ui/editor/note_document.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>

#include <climits>

namespace nivora {

namespace json = boost::json;

namespace {

// Picture data in place of the document's picture names.
json::value withPictureData(const json::value& element, const NoteDocument& document)
{
    json::value out = element;
    auto fill = [&document](auto& self, json::value& node) -> void {
        json::object* object = node.if_object();
        if (!object) return;
        if (nodeType(node) == "clipboardImage") {
            json::value* attrs = object->if_contains("attrs");
            json::value* src = attrs && attrs->is_object() ? attrs->get_object().if_contains("src") : nullptr;
            if (src && src->is_string())
                if (const SharedSrc data = document.pictureForSource(src->get_string())) *src = *data;
            return;
        }
        if (json::value* content = object->if_contains("content"); content && content->is_array())
            for (json::value& child : content->get_array()) self(self, child);
    };
    fill(fill, out);
    return out;
}

bool holdsTable(const json::value& element)
{
    if (nodeType(element) == "table") return true;
    for (const json::value& child : contentOf(element))
        if (nodeType(child) != "text" && holdsTable(child)) return true;
    return false;
}

// The element type a top-level item of the document stands for.
std::string_view typeOfItem(const Container* top, BlockKind kind, bool table)
{
    if (top) {
        switch (top->kind) {
            case ContainerKind::Blockquote: return "blockquote";
            case ContainerKind::BulletList: return "bulletList";
            case ContainerKind::OrderedList: return "orderedList";
            case ContainerKind::ListItem: return "bulletList";
        }
    }
    if (table) return "table";
    switch (kind) {
        case BlockKind::Heading: return "heading";
        case BlockKind::CodeBlock: return "codeBlock";
        case BlockKind::HorizontalRule: return "horizontalRule";
        case BlockKind::ClipboardImage: return "clipboardImage";
        default: return "paragraph";
    }
}

} // namespace

EditorBodyCache::EditorBodyCache(NoteDocument& document) : m_document(document), m_context(std::make_unique<QObject>())
{
    // The document announces the range of a change only once it has a layout.
    (void)m_document.documentLayout();
    QObject::connect(&m_document, &QTextDocument::contentsChange, m_context.get(),
                     [this](int from, int removed, int added) { changed(from, removed, added); });
}

EditorBodyCache::~EditorBodyCache() = default;

void EditorBodyCache::changed(int from, int removed, int added)
{
    m_hasBodies = false;
    if (m_all) return;
    if (!m_changed) {
        m_changed = true;
        m_from = from;
        m_to = from + added;
        m_shift = added - removed;
        return;
    }
    // Everything from the end of both changes on is unchanged and moves by this change.
    const int unchangedFrom = std::max(m_to, from + removed);
    m_from = std::min(m_from, from);
    m_to = unchangedFrom + added - removed;
    m_shift += added - removed;
}

EditorBodyCache::Entry EditorBodyCache::entryOf(int start, Body::Element element, bool namesPicture) const
{
    Entry entry{start, element, element};
    if (namesPicture) entry.report = std::make_shared<const json::value>(withPictureData(*element, m_document));
    return entry;
}

void EditorBodyCache::reset(const Body& loaded)
{
    m_hasBodies = false;
    m_changed = false;
    m_entries.clear();
    m_all = !primeFrom(loaded);
}

bool EditorBodyCache::primeFrom(const Body& loaded)
{
    if (!loaded.isDocument()) return false;
    const std::vector<Body::Element>& elements = loaded.elements();
    const bool names = m_document.hasPictures();
    QTextFrame* root = m_document.rootFrame();
    std::vector<Entry> entries;
    entries.reserve(elements.size() + 1);
    std::optional<quint64> openTop;
    auto item = [&](int start, const ContainerPath& path, BlockKind kind, bool table) {
        const Container* top = path.items.isEmpty() ? nullptr : &path.items.first();
        if (top && openTop == top->id) return true;
        openTop = top ? std::optional<quint64>(top->id) : std::nullopt;
        const std::size_t index = entries.size();
        const Body::Element& element = index < elements.size() ? elements[index] : emptyParagraphElement();
        // The loader adds a paragraph after a body that does not end with one.
        if (index >= elements.size() && (index > elements.size() || !needsTrailingParagraph(elements))) return false;
        if (nodeType(*element) != typeOfItem(top, kind, table)) return false;
        entries.push_back(entryOf(start, element, names && holdsPictureName(*element, m_document)));
        return true;
    };
    QTextBlock block = m_document.begin();
    while (block.isValid()) {
        QTextFrame* frame = topLevelFrameOf(m_document, block);
        if (frame == root) {
            const QTextBlockFormat format = block.blockFormat();
            const BlockKind kind = blockKind(format);
            const ContainerPath path = containerPath(format);
            const bool skipped = kind == BlockKind::Filler && block.length() <= 1 && path.items.isEmpty();
            if (!skipped && !item(block.position(), path, kind, false)) return false;
            block = block.next();
            continue;
        }
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table
            && !item(frame->firstPosition(), containerPath(table->format(), prop::TablePath), BlockKind::Paragraph,
                     true))
            return false;
        const int last = frame->lastPosition();
        while (block.isValid() && block.position() <= last) block = block.next();
    }
    // Lists merged while loading leave fewer items than elements.
    const std::size_t expected = elements.size() + (needsTrailingParagraph(elements) ? 1 : 0);
    if (entries.size() != expected) return false;
    m_entries = std::move(entries);
    return true;
}

void EditorBodyCache::update()
{
    const bool names = m_document.hasPictures();
    auto serialized = [&](int from, int to) {
        std::vector<Entry> out;
        for (TopLevelElement& top : serializeTopLevel(m_document, from, to, PictureForm::Name))
            out.push_back(entryOf(top.start, std::make_shared<const json::value>(std::move(top.element)),
                                  names && top.namesPicture));
        return out;
    };
    if (m_all || m_entries.empty()) {
        m_entries = serialized(0, INT_MAX);
        m_all = false;
        m_changed = false;
        return;
    }
    if (!m_changed) return;
    m_changed = false;
    const std::size_t count = m_entries.size();
    auto endOf = [&](std::size_t i) { return i + 1 < count ? m_entries[i + 1].start : INT_MAX; };

    // Kept before the change: the elements that end before it, less the last one, which a
    // change at its end may join with what follows (and any empty one starting where it does).
    std::size_t before = 0;
    while (before < count && endOf(before) < m_from) ++before;
    before = before > 0 ? before - 1 : 0;
    while (before > 0 && m_entries[before - 1].start >= m_entries[before].start) --before;
    // Blocks that hold no element (the empty one before a leading table) belong to the element
    // before them; at the start of the document to the first.
    const int from = before == 0 ? 0 : m_entries[before].start;

    // Kept after it: the elements starting after the change, less the first one.
    const int unchangedFrom = m_to - m_shift; // in positions before the changes
    std::size_t after = before;
    while (after < count && m_entries[after].start <= unchangedFrom) ++after;
    if (after < count) {
        const int dropped = m_entries[after].start;
        while (after < count && m_entries[after].start == dropped) ++after;
    }
    const int to = after < count ? m_entries[after].start + m_shift : INT_MAX;

    std::vector<Entry> middle = serialized(from, to);
    // Neighbours written again unchanged keep their shared values, so history steps and
    // reports go on sharing them.
    const std::size_t old = after - before;
    std::size_t same = 0;
    for (; same < middle.size() && same < old; ++same) {
        const Entry& previous = m_entries[before + same];
        if (!sameJson(*middle[same].history, *previous.history)) break;
        middle[same].history = previous.history;
        middle[same].report = previous.report;
    }
    for (std::size_t back = 1; back <= middle.size() - same && back <= old - same; ++back) {
        const Entry& previous = m_entries[after - back];
        Entry& written = middle[middle.size() - back];
        if (!sameJson(*written.history, *previous.history)) break;
        written.history = previous.history;
        written.report = previous.report;
    }
    std::vector<Entry> entries;
    entries.reserve(before + middle.size() + (count - after));
    entries.insert(entries.end(), m_entries.begin(), m_entries.begin() + std::ptrdiff_t(before));
    for (Entry& entry : middle) entries.push_back(std::move(entry));
    for (std::size_t i = after; i < count; ++i) {
        entries.push_back(std::move(m_entries[i]));
        entries.back().start += m_shift;
    }
    m_entries = std::move(entries);
    m_shift = 0;
}

bool EditorBodyCache::restoreInPlace(const Body& target)
{
    if (!target.isDocument()) return false;
    const Body current = bodies().history;
    const std::vector<Body::Element>& now = current.elements();
    const std::vector<Body::Element>& wanted = target.elements();
    // The body now must be exactly the entries (no paragraph added after them).
    if (now.size() != m_entries.size()) return false;
    const std::size_t n = now.size();
    const std::size_t m = wanted.size();
    // Steps share the elements a change did not touch.
    auto same = [](const Body::Element& a, const Body::Element& b) { return a == b || sameJson(*a, *b); };
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && same(now[prefix], wanted[prefix])) ++prefix;
    std::size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && same(now[n - 1 - suffix], wanted[m - 1 - suffix])) ++suffix;
    if (prefix == n - suffix || prefix == m - suffix) return false;
    // Tables have frame characters at their edges: a table in or next to the region, at any
    // depth, is left to a whole load.
    auto isTable = [](const Body::Element& element) { return holdsTable(*element); };
    const std::size_t nowFrom = prefix > 0 ? prefix - 1 : 0;
    const std::size_t nowTo = std::min(n, n - suffix + 1);
    for (std::size_t i = nowFrom; i < nowTo; ++i)
        if (isTable(now[i])) return false;
    std::vector<Body::Element> replacement(wanted.begin() + std::ptrdiff_t(prefix),
                                           wanted.end() - std::ptrdiff_t(suffix));
    for (const Body::Element& element : replacement)
        if (isTable(element)) return false;

    // A block can stand for two elements (a rule with text native editing put after it): the
    // region must not share a block with an element kept on either side.
    if (prefix > 0 && m_entries[prefix - 1].start == m_entries[prefix].start) return false;
    if (suffix > 0 && m_entries[n - suffix - 1].start == m_entries[n - suffix].start) return false;
    const int from = prefix == 0 ? 0 : m_entries[prefix].start;
    const int to = suffix == 0 ? m_document.characterCount() : m_entries[n - suffix].start;
    QTextCursor cursor(&m_document);
    cursor.beginEditBlock();
    // Leaves one empty block at `from` for the writer to take.
    cursor.setPosition(from);
    cursor.setPosition(to - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    BlockWriter writer(m_document, target, cursor, true);
    writer.loadTopLevel(replacement, false);
    // The document always ends with a paragraph.
    if (suffix == 0 && needsTrailingParagraph(replacement)) writer.startBlock(QTextBlockFormat());
    cursor.endEditBlock();
    return true;
}

EditorBodyCache::Bodies EditorBodyCache::bodies()
{
    if (m_hasBodies) return m_bodies;
    update();
    std::vector<Body::Element> history;
    std::vector<Body::Element> report;
    history.reserve(m_entries.size() + 1);
    bool samePictures = true;
    for (const Entry& entry : m_entries) {
        history.push_back(entry.history);
        samePictures = samePictures && entry.report == entry.history;
    }
    if (needsTrailingParagraph(history)) history.push_back(emptyParagraphElement());
    if (!samePictures) {
        report.reserve(history.size());
        for (const Entry& entry : m_entries) report.push_back(entry.report);
        if (report.size() < history.size()) report.push_back(history.back());
    }
    m_bodies.history = Body::ofElements(std::move(history));
    m_bodies.report = samePictures ? m_bodies.history : Body::ofElements(std::move(report));
    m_hasBodies = true;
    return m_bodies;
}

} // namespace nivora
