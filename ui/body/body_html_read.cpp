/*
 * Turns HTML into a note body: Gumbo parses the text and HtmlReader walks the tree, building
 * elements on a stack of open frames. placeBlock and placeInline consult the schema to close
 * frames or add helper wrappers before anything is inserted, and closeTop hands a finished element
 * to the frame below. The marks in force are shared state, changed on entering an element and
 * restored after it. Each Visit remembers what its element opened, so leave can undo just that.
 * The doc frame at the bottom stays until the end, when read takes its content.
 */
#include "ui/body/body_html_read.h"

#include "host/ascii_case.h"
#include "ui/body/body_document.h"
#include "ui/body/body_schema.h"
#include "ui/text/allowed_addresses.h"
#include "ui/text/text_trim.h"
#include "ui/text/web_address.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

namespace json = boost::json;

namespace {

// The non-breaking space is not included; it takes two bytes in UTF-8, so runs of non-breaking
// spaces survive collapsing and trimming.
bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements a browser lays out as blocks; without a read rule of their own they still end the
// current text block, so `<div>one</div><div>two</div>` stays two paragraphs.
constexpr std::array<std::string_view, 32> kBlockTags{
    "address", "article", "aside",   "body",   "caption", "center",   "dd",         "details",
    "dialog",  "dir",     "div",     "dl",     "dt",      "fieldset", "figcaption", "figure",
    "footer",  "form",    "header",  "hgroup", "html",    "legend",   "main",       "menu",
    "nav",     "section", "summary", "tbody",  "tfoot",   "thead",    "search",     "optgroup"};

// Never note text: scripts, styles and document metadata.
constexpr std::array<std::string_view, 7> kIgnoredTags{"script", "style", "template", "noscript",
                                                       "title",  "head",  "object"};

std::string tagName(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    // Tags without a Gumbo enum value have no normalised name, so theirs is cut out of the source
    // text, without brackets and attributes, and lowered because the tag comparisons use
    // lower-case names.
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return asciiLowered(std::string_view(piece.data, piece.length));
}

// The pointer belongs to the parse tree. Null means the attribute is absent, while an attribute
// written without a value gives an empty string.
const char* attribute(const GumboNode* node, const char* name)
{
    const GumboAttribute* attr = gumbo_get_attribute(&node->v.element.attributes, name);
    return attr ? attr->value : nullptr;
}

std::optional<std::string> optionalAttribute(const GumboNode* node, const char* name)
{
    if (const char* value = attribute(node, name)) return std::string(value);
    return std::nullopt;
}

// Declarations of a `style` attribute, property names in lower case; a later one wins.
std::map<std::string, std::string> parseStyle(const GumboNode* node)
{
    std::map<std::string, std::string> declarations;
    const char* style = attribute(node, "style");
    if (!style) return declarations;
    std::string_view rest(style);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view declaration = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        std::string value = asciiLowered(trimAscii(declaration.substr(colon + 1), kHtmlWhiteSpace));
        // The suffix is 10 characters long and is cut before callers compare values: "Font-Weight:
        // 700 !important" is stored as font-weight with the value 700.
        if (value.ends_with("!important"))
            value = std::string(trimAscii(value.substr(0, value.size() - 10), kHtmlWhiteSpace));
        declarations[asciiLowered(trimAscii(declaration.substr(0, colon), kHtmlWhiteSpace))] = std::move(value);
    }
    return declarations;
}

std::string styleValue(const std::map<std::string, std::string>& style, const std::string& name)
{
    const auto found = style.find(name);
    return found == style.end() ? std::string() : found->second;
}

// bold, bolder, or a number of three or more digits beginning with 5 to 9.
bool isBoldWeight(std::string_view value)
{
    if (value == "bold" || value == "bolder") return true;
    // So 500 and 700 count as bold, while 50 is too short and 1000 begins with 1.
    return value.size() >= 3 && value[0] >= '5' && value[0] <= '9'
        && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// parseInt in base 10: leading white space, a sign, digits; nothing read gives no value.
std::optional<std::int64_t> parseLeadingInteger(std::string_view text)
{
    while (!text.empty() && isHtmlSpace(text.front())) text.remove_prefix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed by hand. Reading
    // stops at the first non-digit: 7abc gives 7, and a value too large for 64 bits gives none.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// A whole attribute read as a number; fractions are cut off.
std::optional<std::int64_t> parseNumber(const char* text)
{
    if (!text) return std::nullopt;
    const std::string value(trimAscii(text, kHtmlWhiteSpace));
    if (value.empty()) return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // strtod must consume the whole text, so 12.7 gives 12 but 640px gives nothing. The bound
    // keeps the number below 2^53, where a double holds whole numbers exactly and the cast cannot
    // overflow.
    if (end != value.c_str() + value.size() || !std::isfinite(number) || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return std::int64_t(std::trunc(number));
}

// Maps CSS names to the letters of the HTML type attribute. Other styles, decimal among them, give
// no value, so the attribute is left to its default.
std::optional<std::string> listTypeFromStyle(const std::string& value)
{
    if (value == "upper-roman") return "I";
    if (value == "lower-roman") return "i";
    if (value == "upper-alpha" || value == "upper-latin") return "A";
    if (value == "lower-alpha" || value == "lower-latin") return "a";
    return std::nullopt;
}

const GumboNode* firstChildElement(const GumboNode* node, const char* name = nullptr)
{
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        // Text, white space and comments between tags are passed over, so the first element is
        // found even after a line break.
        if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE) continue;
        if (!name || tagName(child) == name) return child;
    }
    return nullptr;
}

const GumboNode* firstDescendant(const GumboNode* node, const char* name)
{
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type != GUMBO_NODE_ELEMENT) continue;
        if (tagName(child) == name) return child;
        if (const GumboNode* found = firstDescendant(child, name)) return found;
    }
    return nullptr;
}

// The type must be known to the schema, as its entry is dereferenced. completeAttrs reads
// attributes from a stored mark, hence the temporary object with an attrs member.
json::object markObject(std::string_view type, json::object attrs = {})
{
    json::object mark;
    mark.reserve(2);
    mark["type"] = type;
    if (!markSpec(type)->attrs.empty()) {
        json::value stored = json::object{{"attrs", std::move(attrs)}};
        mark["attrs"] = completeAttrs(type, stored);
    }
    return mark;
}

// Adds a mark the way a mark set does: an equal mark is kept, a mark of the same type is
// replaced, `code` removes every other mark and keeps any other from being added.
void addMark(json::array& marks, json::object object)
{
    const json::value mark(std::move(object));
    const std::string_view type = nodeType(mark);
    const bool excludesOthers = markSpec(type)->excludesOthers;
    json::array result;
    // Inside a link, an inner link with another address replaces the outer one; under code, an
    // added bold is refused and the list stays as it was.
    for (const json::value& other : marks) {
        if (other == mark) return;
        const std::string_view otherType = nodeType(other);
        if (otherType == type || excludesOthers) continue;
        if (markSpec(otherType)->excludesOthers) return;
        result.push_back(other);
    }
    result.push_back(mark);
    // A fixed order makes mark arrays comparable: insertText joins two texts only when their
    // arrays are equal, whichever way the tags were nested.
    marks = normalizeMarks(result);
}

void removeMark(json::array& marks, std::string_view type)
{
    json::array result;
    for (const json::value& mark : marks) {
        if (nodeType(mark) != type) result.push_back(mark);
    }
    marks = std::move(result);
}

// The first `a` rule that takes the element, in precedence order.
std::optional<json::object> anchorMark(const GumboNode* node)
{
    // An allowed address comes first, then one that normalizeWebAddress can make usable, then a
    // node link, and last a bare id. The id rule needs href to be absent, not merely empty.
    const char* href = attribute(node, "href");
    if (href && *href && isAllowedLinkAddress(href)) {
        json::object attrs{{"href", href}};
        for (const char* name : {"target", "rel", "class", "title"}) {
            if (const char* value = attribute(node, name)) attrs[name] = value;
        }
        return markObject("link", std::move(attrs));
    }
    if (href) {
        if (std::string address = normalizeWebAddress(href); !address.empty())
            return markObject("externalLink", {{"href", address}});
    }
    if (attribute(node, "data-nivora-node-link")) {
        json::object attrs;
        if (const char* id = attribute(node, "data-target-node-id")) attrs["targetNodeId"] = id;
        if (const char* anchor = attribute(node, "data-target-anchor-id")) attrs["targetAnchorId"] = anchor;
        if (const char* text = attribute(node, "data-target-text")) attrs["targetText"] = text;
        return markObject("outlineLink", std::move(attrs));
    }
    if (const char* id = attribute(node, "id"); id && !href) return markObject("outlineAnchor", {{"id", id}});
    return std::nullopt;
}

// Styles are applied before the tag, so a tag can add back what its own style removed: strong
// stays bold under font-weight 400. A b with weight normal, or an i with style normal, adds no
// mark.
void applyElementMarks(const GumboNode* node, const std::string& tag, json::array& marks)
{
    const auto style = parseStyle(node);
    const std::string weight = styleValue(style, "font-weight");
    const std::string fontStyle = styleValue(style, "font-style");
    const std::string decoration = styleValue(style, "text-decoration");
    if (isBoldWeight(weight))
        addMark(marks, markObject("bold"));
    else if (weight == "400")
        removeMark(marks, "bold");
    if (fontStyle == "italic")
        addMark(marks, markObject("italic"));
    else if (fontStyle == "normal")
        removeMark(marks, "italic");
    // A text-decoration value can name several lines, so it is searched rather than compared:
    // "underline line-through" gives both marks.
    if (decoration.find("line-through") != std::string::npos) addMark(marks, markObject("strike"));
    if (decoration.find("underline") != std::string::npos) addMark(marks, markObject("underline"));

    if (tag == "strong" || (tag == "b" && weight != "normal"))
        addMark(marks, markObject("bold"));
    else if (tag == "em" || (tag == "i" && fontStyle != "normal"))
        addMark(marks, markObject("italic"));
    else if (tag == "s" || tag == "del" || tag == "strike")
        addMark(marks, markObject("strike"));
    else if (tag == "u")
        addMark(marks, markObject("underline"));
    else if (tag == "code")
        addMark(marks, markObject("code"));
    else if (tag == "a") {
        if (auto mark = anchorMark(node)) addMark(marks, std::move(*mark));
    } else if (tag == "span" && attribute(node, "data-nivora-anchor")) {
        const char* id = attribute(node, "data-anchor-id");
        addMark(marks, markObject("outlineAnchor", {{"id", id ? id : ""}}));
    }
}

// As in markObject, the type must be one the schema knows. Empty content is left out, as
// normalizeBody does.
json::value element(std::string_view type, json::object attrs = {}, json::array content = {})
{
    json::object out;
    out.reserve(3); // growing a Boost.JSON object rehashes; this was a tenth of the reading time
    out["type"] = type;
    const ElementSpec* schema = elementSpec(type);
    if (!schema->attrs.empty()) {
        json::value stored = json::object{{"attrs", std::move(attrs)}};
        out["attrs"] = completeAttrs(type, stored);
    }
    if (!content.empty()) out["content"] = std::move(content);
    return out;
}

// The smallest element content that satisfies a required type or group.
json::value filler(std::string_view typeOrGroup)
{
    if (typeOrGroup == "block" || typeOrGroup == "paragraph") return element("paragraph");
    const ElementSpec* schema = elementSpec(typeOrGroup);
    json::array content;
    // Recurses along the first required child until a type needs no content, so the required
    // children in the schema must not lead back to the same type.
    if (schema->content.requiresContent()) content.push_back(filler(schema->content.first));
    return element(typeOrGroup, {}, std::move(content));
}

// The element that must hold a type that cannot stand among blocks.
std::string_view requiredParent(std::string_view type)
{
    if (type == "listItem") return "bulletList";
    if (type == "tableRow") return "table";
    if (type == "tableCell") return "tableRow";
    return "paragraph";
}

// Limits the open frames, doc and helper wrappers included, rather than the nesting of the HTML.
constexpr std::size_t kMaxDepth = 100;

// One reader serves one document: read moves the content out of the doc frame, and nothing sets
// that frame up again.
class HtmlReader {
public:
    explicit HtmlReader(bool keepWhitespace) : m_keep(keepWhitespace)
    {
        // The doc frame takes id 0, so every later frame has a higher id and the ids rise towards
        // the top of the stack; leave relies on that order.
        m_frames.push_back(Frame{elementSpec("doc"), {}, {}, false, m_nextId++});
    }

    json::value read(const GumboNode* document)
    {
        walk(document);
        while (m_frames.size() > 1) closeTop();
        Frame& doc = m_frames.front();
        // Input with no readable content, an empty string among them, still gives a doc with one
        // empty paragraph.
        if (doc.content.empty()) doc.content.push_back(filler("block"));
        return element("doc", {}, std::move(doc.content));
    }

private:
    // An element still being filled. automatic marks a wrapper that the reader added itself, which
    // placeBlock may close early; id lets a Visit name its frame without a pointer that vector
    // growth would invalidate.
    struct Frame {
        const ElementSpec* schema;
        json::object attrs;
        json::array content;
        bool automatic;
        int id;
    };

    // What leaving an element undoes.
    struct Visit {
        const GumboNode* node;
        unsigned next = 0;
        json::array savedMarks;
        // The id of the frame this element opened, or -1 for none.
        int closeFrame = -1;
        // Frames with this id or a higher one were opened inside the element and end with it; -1
        // for none.
        int syncFrom = -1;
        bool leavesPre = false;
    };

    static const GumboVector* childrenOf(const GumboNode* node)
    {
        if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
        if (node->type == GUMBO_NODE_ELEMENT) return &node->v.element.children;
        return nullptr;
    }

    // Iterative, so deeply nested input cannot exhaust the stack.
    void walk(const GumboNode* root)
    {
        std::vector<Visit> stack;
        stack.push_back(Visit{root});
        while (!stack.empty()) {
            Visit& visit = stack.back();
            const GumboVector* children = childrenOf(visit.node);
            if (!children || visit.next >= children->length) {
                // Moved off the stack first, because leave needs the data after pop_back has
                // destroyed the slot.
                Visit done = std::move(visit);
                stack.pop_back();
                leave(done);
                continue;
            }
            // The index advances before the push below, which may move the stack and leave visit
            // dangling; the reference is fetched anew on the next turn.
            const auto* child = static_cast<const GumboNode*>(children->data[visit.next++]);
            switch (child->type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                case GUMBO_NODE_CDATA: readText(child->v.text.text); break;
                case GUMBO_NODE_ELEMENT: {
                    Visit entered{child};
                    // Saved before enter changes the marks. An element whose children are not read
                    // never reaches leave, so its marks are restored here.
                    entered.savedMarks = m_marks;
                    if (enter(child, entered))
                        stack.push_back(std::move(entered));
                    else
                        m_marks = std::move(entered.savedMarks);
                    break;
                }
                default: break;
            }
        }
    }

    // Returns whether the element's children are read.
    bool enter(const GumboNode* node, Visit& visit)
    {
        const std::string tag = tagName(node);
        if (isOneOf(tag, kIgnoredTags)) return false;
        // Inside pre no marks are applied and no blocks opened. Ignored tags are dropped before
        // this test, so a script within pre gives no text either.
        if (m_preDepth > 0) return enterInPre(tag);

        applyElementMarks(node, tag, m_marks);

        if (tag == "p") return openBlock(visit, "paragraph");
        // h3 gives level 3; hr has the same length but no digit, so it passes on to its own rule.
        if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6')
            return openBlock(visit, "heading", {{"level", tag[1] - '0'}});
        if (tag == "blockquote") return openBlock(visit, "blockquote");
        if (tag == "ul") return openBlock(visit, "bulletList");
        if (tag == "ol") return openBlock(visit, "orderedList", orderedListAttrs(node));
        if (tag == "li") {
            json::object attrs;
            if (const char* task = attribute(node, "data-nivora-task");
                task && (std::strcmp(task, "checked") == 0 || std::strcmp(task, "unchecked") == 0))
                attrs["taskStatus"] = task;
            return openBlock(visit, "listItem", std::move(attrs));
        }
        if (tag == "pre") {
            openBlock(visit, "codeBlock", {{"language", codeLanguage(node)}});
            // At the depth limit openBlock opens no frame; the content is then read as ordinary
            // text, and m_preDepth is left alone.
            if (visit.closeFrame >= 0) {
                visit.leavesPre = true;
                ++m_preDepth;
            }
            return true;
        }
        if (tag == "table") return openBlock(visit, "table");
        if (tag == "tr") return openBlock(visit, "tableRow");
        if (tag == "td" || tag == "th") {
            json::object attrs;
            const std::string align = styleValue(parseStyle(node), "text-align");
            if (align == "left" || align == "center" || align == "right") attrs["alignment"] = align;
            return openBlock(visit, "tableCell", std::move(attrs));
        }
        if (tag == "hr") {
            placeBlock("horizontalRule");
            top().content.push_back(element("horizontalRule"));
            return false;
        }
        // Tested before the block tags, since figure is also one of them.
        if (tag == "figure" && attribute(node, "data-nivora-clipboard-image")) {
            placeBlock("clipboardImage");
            top().content.push_back(clipboardImage(node));
            return false;
        }
        if (tag == "br") {
            insertInline(element("hardBreak"));
            return false;
        }
        if (tag == "img") {
            const char* src = attribute(node, "src");
            if (src && isAllowedImageSource(src)) {
                json::object attrs{{"src", src}};
                if (const char* alt = attribute(node, "alt")) attrs["alt"] = alt;
                if (const char* title = attribute(node, "title")) attrs["title"] = title;
                insertInline(element("markdownImage", std::move(attrs)));
            }
            return false;
        }
        if (isOneOf(tag, kBlockTags)) {
            endTextblock();
            // Taken after the text block is ended, so frames opened from here on have at least
            // this id. With m_nextId at 4, the paragraph opened for text in a div gets 4 and is
            // closed when the div ends.
            visit.syncFrom = m_nextId;
        }
        // Other tags, such as span, are transparent: their children are read under whatever marks
        // they added.
        return true;
    }

    // Inside `pre` everything is code text: elements give their text, a line break a line feed.
    bool enterInPre(const std::string& tag)
    {
        if (tag == "br") {
            insertText("\n");
            return false;
        }
        return tag != "img" && tag != "hr";
    }

    void leave(const Visit& visit)
    {
        if (visit.closeFrame >= 0) {
            // The frame may be gone already: a div inside a heading that holds text closes the
            // heading early, and its id is then found nowhere.
            const auto open = std::find_if(m_frames.begin(), m_frames.end(),
                                           [&](const Frame& frame) { return frame.id == visit.closeFrame; });
            if (open != m_frames.end()) {
                while (m_frames.back().id != visit.closeFrame) closeTop();
                closeTop();
            }
        }
        if (visit.syncFrom >= 0) {
            while (m_frames.size() > 1 && m_frames.back().id >= visit.syncFrom) closeTop();
        }
        if (visit.leavesPre) --m_preDepth;
        m_marks = visit.savedMarks;
    }

    json::object orderedListAttrs(const GumboNode* node)
    {
        json::object attrs;
        // An unreadable start, such as abc, counts as 1.
        if (const char* start = attribute(node, "start")) attrs["start"] = parseLeadingInteger(start).value_or(1);
        if (const char* type = attribute(node, "type"); type && *type) {
            attrs["type"] = type;
            return attrs;
        }
        const auto listStyle = parseStyle(node);
        std::optional<std::string> type;
        // A list-style-type on the list settles the matter even when it is not one of the mapped
        // names; only without it is the first item consulted.
        if (listStyle.contains("list-style-type")) {
            type = listTypeFromStyle(listStyle.at("list-style-type"));
        } else if (const GumboNode* item = firstChildElement(node, "li")) {
            type = listTypeFromStyle(styleValue(parseStyle(item), "list-style-type"));
        }
        if (type) attrs["type"] = *type;
        return attrs;
    }

    static json::value codeLanguage(const GumboNode* node)
    {
        const GumboNode* first = firstChildElement(node);
        const char* classes = first ? attribute(first, "class") : nullptr;
        if (!classes) return nullptr;
        std::string_view rest(classes);
        while (!rest.empty()) {
            while (!rest.empty() && isHtmlSpace(rest.front())) rest.remove_prefix(1);
            std::size_t end = 0;
            while (end < rest.size() && !isHtmlSpace(rest[end])) ++end;
            const std::string_view name = rest.substr(0, end);
            rest.remove_prefix(end);
            // The prefix is 9 characters long, so the classes "wide language-cpp" give cpp, while
            // a bare "language-" gives null.
            if (name.starts_with("language-")) {
                if (name.size() == 9) return nullptr;
                return json::string(name.substr(9));
            }
        }
        return nullptr;
    }

    static json::value clipboardImage(const GumboNode* node)
    {
        json::object attrs;
        const char* src = attribute(node, "data-image-src");
        // The data attribute wins; without it the first img inside the figure supplies the
        // address.
        if (!src || !*src) {
            const GumboNode* img = firstDescendant(node, "img");
            src = img ? attribute(img, "src") : nullptr;
        }
        attrs["src"] = src ? src : "";
        const char* mime = attribute(node, "data-image-mime");
        attrs["mimeType"] = mime && *mime ? mime : "image/jpeg";
        attrs["size"] = parseNumber(attribute(node, "data-image-size")).value_or(0);
        const auto dimension = [&](const char* name) -> json::value {
            const auto number = parseNumber(attribute(node, name));
            // A missing, unreadable or zero dimension is stored as null.
            if (!number || *number == 0) return nullptr;
            return *number;
        };
        attrs["width"] = dimension("data-image-width");
        attrs["originalWidth"] = dimension("data-image-original-width");
        attrs["originalHeight"] = dimension("data-image-original-height");
        const std::pair<const char*, const char*> texts[] = {{"imageId", "data-image-id"},
                                                             {"name", "data-image-name"},
                                                             {"linkHref", "data-image-link-href"},
                                                             {"targetNodeId", "data-target-node-id"},
                                                             {"targetAnchorId", "data-target-anchor-id"}};
        for (const auto& [name, data] : texts) {
            const char* value = attribute(node, data);
            attrs[name] = value ? value : "";
        }
        return element("clipboardImage", std::move(attrs));
    }

    Frame& top() { return m_frames.back(); }

    bool openBlock(Visit& visit, std::string_view type, json::object attrs = {})
    {
        // Past this depth a block element only separates text, so bodies stay shallow
        // enough for every recursive reader of bodies.
        if (m_frames.size() >= kMaxDepth) {
            endTextblock();
            visit.syncFrom = m_nextId;
            return true;
        }
        // Helpers opened by placeBlock get lower ids than the block itself and outlive it. An li
        // without a list opens a helper list, say 5, and an item, 6; leaving the li closes only 6,
        // so the next li joins the same list.
        placeBlock(type);
        visit.closeFrame = openFrame(type, std::move(attrs), false);
        return true;
    }

    int openFrame(std::string_view type, json::object attrs, bool automatic)
    {
        // The push may move every frame, so a Frame reference taken earlier must not be used
        // afterwards.
        const int id = m_nextId++;
        m_frames.push_back(Frame{elementSpec(type), std::move(attrs), {}, automatic, id});
        return id;
    }

    // Makes the top frame a place where an element of `type` may stand next: closes text
    // blocks and helper wrappers that cannot take it, adds the wrappers it needs.
    void placeBlock(std::string_view type)
    {
        const ElementSpec& child = *elementSpec(type);
        // Each turn that does not return changes the top frame, then judges the new one. The fit
        // depends on the child's position, which is the number of children the frame already
        // holds.
        while (true) {
            Frame& frame = top();
            const ElementSpec& schema = *frame.schema;
            const std::size_t index = frame.content.size();
            if (contentAllows(schema, index, child)) return;
            // A list item's first block must be a paragraph: give it an empty one.
            if (index == 0 && schema.content.first == "paragraph" && contentAllows(schema, 1, child)) {
                frame.content.push_back(filler("paragraph"));
                return;
            }
            // A helper wrapper gives way only to an element an enclosing frame can take, or a
            // real row arriving after a helper row would reopen the helper forever.
            if (schema.isTextblock() || (frame.automatic && enclosingFrameAccepts(child))) {
                closeTop();
                continue;
            }
            // A list written straight inside a list (as word processors write nested lists)
            // belongs to the item before it, as a browser shows it.
            if (schema.isList() && child.isList() && reopenLastItem()) continue;
            // A list with no item to reopen gets a helper item; for a nested list the next turn
            // then puts an empty paragraph before it.
            if (schema.isList()) {
                openFrame("listItem", {}, true);
                continue;
            }
            if (schema.type == "table") {
                openFrame("tableRow", {}, true);
                continue;
            }
            if (schema.type == "tableRow") {
                openFrame("tableCell", {}, true);
                continue;
            }
            // The frames left here are containers that refuse the type. Room is made for its
            // required parent first, by recursion, and that parent is opened as a helper: a cell
            // straight in the doc gets a table and a row.
            const std::string_view parent = requiredParent(type);
            placeBlock(parent);
            openFrame(parent, {}, true);
            return;
        }
    }

    // Takes the list's last item back as the top frame, to add to; false without one.
    bool reopenLastItem()
    {
        json::array& items = top().content;
        if (items.empty() || nodeType(items.back()) != "listItem") return false;
        json::object item = std::move(items.back().as_object());
        // Taken out of the list, because closeTop will append the item again.
        items.pop_back();
        json::object attrs;
        if (json::value* stored = item.if_contains("attrs"); stored && stored->is_object())
            attrs = std::move(stored->as_object());
        json::array content;
        if (json::value* stored = item.if_contains("content"); stored && stored->is_array())
            content = std::move(stored->as_array());
        // The old content stays in the frame, so new children are judged at the positions after
        // it.
        m_frames.push_back(Frame{elementSpec("listItem"), std::move(attrs), std::move(content), true, m_nextId++});
        return true;
    }

    // Whether closing helper frames and text blocks reaches a frame that takes `child`.
    bool enclosingFrameAccepts(const ElementSpec& child) const
    {
        // Starts below the top frame and stops at the first one that came from a real element and
        // is no text block, since that one must not be closed for a child's sake. When a real li
        // follows a helper item in a ul, the ul accepts it, so the helper closes.
        for (std::size_t i = m_frames.size() - 1; i-- > 0;) {
            const Frame& frame = m_frames[i];
            if (contentAllows(*frame.schema, frame.content.size(), child)) return true;
            if (!frame.automatic && !frame.schema->isTextblock()) return false;
        }
        return false;
    }

    // Makes the top frame one that holds inline content.
    void placeInline()
    {
        // Adds one wrapper per turn until a text block is on top: text straight in a list gets an
        // item, then a paragraph.
        while (!top().schema->isTextblock()) {
            const ElementSpec& schema = *top().schema;
            if (schema.isList())
                openFrame("listItem", {}, true);
            else if (schema.type == "table")
                openFrame("tableRow", {}, true);
            else if (schema.type == "tableRow")
                openFrame("tableCell", {}, true);
            else
                openFrame("paragraph", {}, true);
        }
    }

    // A block without a read rule ends the current text block once it holds something.
    void endTextblock()
    {
        // An empty text block stays open, so the text of a div inside a still empty heading lands
        // in that heading.
        if (m_frames.size() > 1 && top().schema->isTextblock() && !top().content.empty()) closeTop();
    }

    void insertInline(json::value node)
    {
        placeInline();
        Frame& frame = top();
        if (!frame.schema->marksAllowed
            || !contentAllows(*frame.schema, frame.content.size(), *elementSpec(nodeType(node))))
            return; // an image or a break cannot stand in code
        if (!m_marks.empty()) node.get_object()["marks"] = m_marks;
        frame.content.push_back(std::move(node));
    }

    void insertText(std::string text)
    {
        if (text.empty()) return;
        placeInline();
        Frame& frame = top();
        json::array marks = frame.schema->marksAllowed ? m_marks : json::array();
        if (!frame.content.empty()) {
            // Text with equal marks is joined to the text before it, so tags that add nothing,
            // such as span, leave no seams. A missing marks member counts as an empty list.
            json::object& last = frame.content.back().get_object();
            const json::value* lastMarks = last.if_contains("marks");
            const bool sameMarks = lastMarks ? (lastMarks->is_array() && lastMarks->get_array() == marks)
                                             : marks.empty();
            if (nodeType(last) == "text" && sameMarks) {
                json::string& stored = last["text"].get_string();
                stored.append(text);
                return;
            }
        }
        json::object node;
        node.reserve(3);
        node["type"] = "text";
        if (!marks.empty()) node["marks"] = std::move(marks);
        node["text"] = std::move(text);
        frame.content.push_back(std::move(node));
    }

    static std::string withLineFeeds(std::string_view text)
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A CR LF pair and a lone CR each become one line feed, so a pair does not turn into
            // two.
            if (text[i] == '\r') {
                out += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    // Formatting line feeds between tags: "\n" alone or followed by two white-space characters.
    static bool isDiscarded(std::string_view text)
    {
        return text == "\n" || (text.size() == 3 && text[0] == '\n' && isHtmlSpace(text[1]) && isHtmlSpace(text[2]));
    }

    void readText(const char* raw)
    {
        const std::string_view text(raw);
        if (isDiscarded(text)) return;
        // Here white space is kept as written; only the line ends are unified.
        if (m_keep || m_preDepth > 0) {
            insertText(withLineFeeds(text));
            return;
        }
        std::string collapsed;
        collapsed.reserve(text.size());
        bool inSpace = false;
        // A run of white space becomes one space, so "a", a line feed, two spaces and "b" give "a
        // b".
        for (char c : text) {
            if (!isHtmlSpace(c))
                collapsed += c;
            else if (!inSpace)
                collapsed += ' ';
            inSpace = isHtmlSpace(c);
        }
        const bool inTextblock = top().schema->isTextblock();
        if (collapsed == " " && !inTextblock) return;
        // Judged against what is already inserted, so a space on both sides of a tag is stored
        // once. The text can become empty, and insertText then returns without opening a
        // paragraph.
        if (collapsed.starts_with(' ') && startsLine()) collapsed.erase(0, 1);
        insertText(std::move(collapsed));
    }

    // Whether leading white space would start a line: a new block, after a break or a space.
    bool startsLine()
    {
        const Frame& frame = top();
        if (!frame.schema->isTextblock() || frame.content.empty()) return true;
        const json::value& last = frame.content.back();
        if (nodeType(last) == "hardBreak") return true;
        const std::string_view lastText = textOf(last);
        return nodeType(last) == "text" && !lastText.empty() && isHtmlSpace(lastText.back());
    }

    void closeTop()
    {
        // Must not run on the doc frame, as the finished element is handed to the frame below.
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        const ElementSpec& schema = *frame.schema;
        // Trimming comes before the test for empty content, as it can remove the last text.
        if (schema.isTextblock() && schema.type != "codeBlock" && !m_keep) trimTrailingSpace(frame.content);
        if (frame.content.empty() && schema.content.requiresContent())
            frame.content.push_back(filler(schema.content.first));
        top().content.push_back(element(schema.type, std::move(frame.attrs), std::move(frame.content)));
    }

    static void trimTrailingSpace(json::array& content)
    {
        // Goes on across texts: after "one ", a bold text of a single space is removed and then
        // "one " is shortened to "one". A text trimmed to nothing is dropped, since
        // checkBodyLoadable refuses empty texts.
        while (!content.empty() && nodeType(content.back()) == "text") {
            json::string& text = content.back().get_object()["text"].get_string();
            std::size_t size = text.size();
            while (size > 0 && isHtmlSpace(text[size - 1])) --size;
            if (size == text.size()) return;
            if (size > 0) {
                text.resize(size);
                return;
            }
            content.pop_back();
        }
    }

    bool m_keep;
    std::vector<Frame> m_frames;
    // The marks in force at the current point of the walk, in schema order.
    json::array m_marks;
    int m_nextId = 0;
    // Above 0 while inside a pre that opened a code block.
    int m_preDepth = 0;
};

} // namespace

json::value parseBodyHtml(std::string_view html, BodyHtmlOptions options)
{
    // The deleter frees the parse tree on return, after read has finished; the JSON result holds
    // its own copies of the strings. The nodes point into html, which must stay alive until then.
    std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()),
        [](GumboOutput* parsed) { gumbo_destroy_output(&kGumboDefaultOptions, parsed); });
    return HtmlReader(options.keepWhitespace).read(output->document);
}

} // namespace nivora
