/*
 * Turns body elements, held as JSON values, into HTML text in one walk over the tree. A Writer
 * appends to a single string and keeps a stack of the marks whose tags are open: an inline element
 * adjusts that stack to its own marks, while a block first closes the whole stack, so formatting
 * tags do not cross block borders. Containers such as lists and tables write a start tag, go back
 * through writeNodes for their content and then write the end tag. Attributes are read through the
 * schema, which supplies defaults for missing ones. take has to be the last call on a Writer.
 */
#include "ui/body/body_html_write.h"

#include "ui/body/body_document.h"
#include "ui/body/body_schema.h"
#include "ui/text/allowed_addresses.h"
#include "ui/text/html_text.h"
#include "ui/text/web_address.h"

#include <vector>

namespace nivora {

namespace json = boost::json;

namespace {

// The value goes through appendHtmlAttribute but the name is written as it stands, so pass a fixed
// name. The leading space lets calls follow directly after a tag name or after one another.
void appendAttr(std::string& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendHtmlAttribute(out, value);
    out += '"';
}

void appendOptionalAttr(std::string& out, std::string_view name, const std::optional<std::string>& value)
{
    if (value) appendAttr(out, name, *value);
}

// A plain integer converts to a filled optional, so passing one writes the attribute even when it
// is 0.
void appendIntegerAttr(std::string& out, std::string_view name, std::optional<std::int64_t> value)
{
    if (value) appendAttr(out, name, std::to_string(*value));
}

// A type without a branch writes no tag here and none in closeMark, so it can be on the stack
// without unbalancing the output. A new mark needs a branch in both functions.
void openMark(std::string& out, const json::value& mark)
{
    const std::string_view type = nodeType(mark);
    if (type == "bold") {
        out += "<strong>";
    } else if (type == "italic") {
        out += "<em>";
    } else if (type == "strike") {
        out += "<s>";
    } else if (type == "underline") {
        out += "<u>";
    } else if (type == "code") {
        out += "<code>";
    } else if (type == "link") {
        out += "<a";
        // A null href leaves the attribute out, while an address that isAllowedLinkAddress refuses
        // becomes an empty href. The link element itself is written either way.
        if (auto href = attrOptionalText(mark, "href"))
            appendAttr(out, "href", isAllowedLinkAddress(*href) ? *href : std::string());
        // Schema defaults apply here: a link that stores no target gets _blank, but a stored null
        // drops the attribute. The same holds for rel.
        appendOptionalAttr(out, "target", attrOptionalText(mark, "target"));
        appendOptionalAttr(out, "rel", attrOptionalText(mark, "rel"));
        appendOptionalAttr(out, "class", attrOptionalText(mark, "class"));
        appendOptionalAttr(out, "title", attrOptionalText(mark, "title"));
        out += '>';
    } else if (type == "externalLink") {
        out += "<a";
        appendAttr(out, "data-nivora-external-link", "true");
        // When normalizeWebAddress returns empty text, the element is kept without an href.
        if (std::string href = normalizeWebAddress(attrText(mark, "href")); !href.empty())
            appendAttr(out, "href", href);
        appendAttr(out, "rel", "noopener noreferrer");
        appendAttr(out, "class", "external-link");
        out += '>';
    } else if (type == "outlineLink") {
        out += "<a";
        appendAttr(out, "data-nivora-node-link", "true");
        appendOptionalAttr(out, "data-target-node-id", attrOptionalText(mark, "targetNodeId"));
        appendAttr(out, "data-target-anchor-id", attrText(mark, "targetAnchorId"));
        appendAttr(out, "data-target-text", attrText(mark, "targetText"));
        appendAttr(out, "class", "outline-node-link");
        out += '>';
    } else if (type == "outlineAnchor") {
        const std::string id = attrText(mark, "id");
        out += "<span";
        appendAttr(out, "id", id);
        appendAttr(out, "data-nivora-anchor", "true");
        appendAttr(out, "data-anchor-id", id);
        out += '>';
    }
}

void closeMark(std::string& out, const json::value& mark)
{
    const std::string_view type = nodeType(mark);
    if (type == "bold")
        out += "</strong>";
    else if (type == "italic")
        out += "</em>";
    else if (type == "strike")
        out += "</s>";
    else if (type == "underline")
        out += "</u>";
    else if (type == "code")
        out += "</code>";
    else if (type == "link" || type == "externalLink" || type == "outlineLink")
        out += "</a>";
    else if (type == "outlineAnchor")
        out += "</span>";
}

class Writer {
public:
    std::string take()
    {
        // writeNode leaves marks open after an inline element so that a sibling can share them.
        // When a single text element is written that way, its end tags come from here.
        closeMarksFrom(0);
        return std::move(m_out);
    }

    void writeNodes(std::span<const json::value> nodes)
    {
        for (const json::value& node : nodes) writeNode(node);
        // Ends the run before wrap writes the end tag of the surrounding element; otherwise bold
        // text at the end of a paragraph would be closed after the paragraph.
        closeMarksFrom(0);
    }

    void writeNode(const json::value& node)
    {
        const std::string_view type = nodeType(node);
        const ElementSpec* schema = elementSpec(type);
        // A type the schema does not know is handled as a block, and writeBlock then writes its
        // content without a tag of its own.
        if (schema && schema->isInline()) {
            syncMarks(node);
            writeInline(node, type);
            return;
        }
        // The stack is empty when the block begins, so the writeNodes call inside it closes just
        // the marks opened there.
        closeMarksFrom(0);
        writeBlock(node, type);
    }

private:
    // Marks shared with the open ones stay open, so a link over bold and plain text is one `a`.
    void syncMarks(const json::value& node)
    {
        const auto stored = marksOf(node);
        // The comparison below goes position by position, so both sides must be normalized; m_open
        // was filled from such lists by earlier calls.
        const json::array marks = normalizeMarks(json::array(stored.begin(), stored.end()));
        std::size_t keep = 0;
        while (keep < m_open.size() && keep < marks.size() && m_open[keep] == marks[keep]) ++keep;
        // With link and bold open and a next text that has just the link, keep is 1: bold is
        // closed and the link goes on. Whole marks are compared, attributes included, so links
        // with different addresses do not merge.
        closeMarksFrom(keep);
        for (std::size_t i = keep; i < marks.size(); ++i) {
            openMark(m_out, marks[i]);
            m_open.push_back(marks[i]);
        }
    }

    void closeMarksFrom(std::size_t keep)
    {
        // Closes from the innermost mark outward, which keeps the tags properly nested.
        while (m_open.size() > keep) {
            closeMark(m_out, m_open.back());
            m_open.pop_back();
        }
    }

    void writeInline(const json::value& node, std::string_view type)
    {
        if (type == "text") {
            appendHtmlText(m_out, textOf(node));
        } else if (type == "hardBreak") {
            m_out += "<br>";
        } else if (type == "markdownImage") {
            const std::string src = attrText(node, "src");
            m_out += "<img";
            // A refused source drops src but keeps the image element, so the alt text still comes
            // through.
            if (isAllowedImageSource(src)) appendAttr(m_out, "src", src);
            appendAttr(m_out, "alt", attrText(node, "alt"));
            appendOptionalAttr(m_out, "title", attrOptionalText(node, "title"));
            appendAttr(m_out, "loading", "lazy");
            appendAttr(m_out, "referrerpolicy", "no-referrer");
            m_out += '>';
        }
    }

    // attrs is inserted as it stands, so it must be finished output of appendAttr, leading space
    // included, or empty.
    void wrap(std::string_view tag, std::string_view attrs, const json::value& node)
    {
        m_out += '<';
        m_out += tag;
        m_out += attrs;
        m_out += '>';
        writeNodes(contentOf(node));
        m_out += "</";
        m_out += tag;
        m_out += '>';
    }

    void writeBlock(const json::value& node, std::string_view type)
    {
        std::string attrs;
        if (type == "doc") {
            writeNodes(contentOf(node));
        } else if (type == "paragraph") {
            wrap("p", {}, node);
        } else if (type == "heading") {
            const std::int64_t level = attrInt(node, "level");
            // A level outside 1 to 6 falls back to 1, so a stored 9 becomes h1 and not h6.
            const std::string tag = "h" + std::to_string(level >= 1 && level <= 6 ? level : 1);
            wrap(tag, {}, node);
        } else if (type == "blockquote") {
            wrap("blockquote", {}, node);
        } else if (type == "bulletList") {
            wrap("ul", {}, node);
        } else if (type == "orderedList") {
            // Values equal to the HTML default are left out: a start of 1 adds nothing, a start of
            // 3 is written. The list type below follows the same rule.
            if (const std::int64_t start = attrInt(node, "start"); start != 1)
                appendAttr(attrs, "start", std::to_string(start));
            if (auto listType = attrOptionalText(node, "type"); listType && *listType != "1")
                appendAttr(attrs, "type", *listType);
            wrap("ol", attrs, node);
        } else if (type == "listItem") {
            // An empty optional compares unequal to both words, so the dereference is reached only
            // when there is a value.
            if (auto task = attrOptionalText(node, "taskStatus"); task == "checked" || task == "unchecked")
                appendAttr(attrs, "data-nivora-task", *task);
            wrap("li", attrs, node);
        } else if (type == "codeBlock") {
            if (auto language = attrOptionalText(node, "language")) appendAttr(attrs, "class", "language-" + *language);
            m_out += "<pre><code" + attrs + ">";
            // The text is written directly and not through writeNode, so marks on it produce no
            // tags and a child without text adds nothing.
            for (const json::value& child : contentOf(node)) appendHtmlText(m_out, textOf(child));
            m_out += "</code></pre>";
        } else if (type == "horizontalRule") {
            m_out += "<hr>";
        } else if (type == "table") {
            wrap("table", {}, node);
        } else if (type == "tableRow") {
            wrap("tr", {}, node);
        } else if (type == "tableCell") {
            if (auto alignment = attrOptionalText(node, "alignment"))
                appendAttr(attrs, "style", "text-align:" + *alignment);
            wrap("td", attrs, node);
        } else if (type == "clipboardImage") {
            writeClipboardImage(node);
        } else {
            writeNodes(contentOf(node));
        }
    }

    void writeClipboardImage(const json::value& node)
    {
        const std::string src = attrText(node, "src");
        m_out += "<figure";
        appendAttr(m_out, "class", "clipboard-image-block");
        appendAttr(m_out, "data-nivora-clipboard-image", "true");
        appendAttr(m_out, "data-image-src", src);
        appendAttr(m_out, "data-image-mime", attrText(node, "mimeType"));
        appendIntegerAttr(m_out, "data-image-size", attrInt(node, "size"));
        // These three read as null when nothing is stored and are then left out, unlike size,
        // which defaults to 0.
        appendIntegerAttr(m_out, "data-image-width", attrOptionalInt(node, "width"));
        appendIntegerAttr(m_out, "data-image-original-width", attrOptionalInt(node, "originalWidth"));
        appendIntegerAttr(m_out, "data-image-original-height", attrOptionalInt(node, "originalHeight"));
        appendAttr(m_out, "data-image-id", attrText(node, "imageId"));
        appendAttr(m_out, "data-image-name", attrText(node, "name"));
        appendAttr(m_out, "data-image-link-href", attrText(node, "linkHref"));
        appendAttr(m_out, "data-target-node-id", attrText(node, "targetNodeId"));
        appendAttr(m_out, "data-target-anchor-id", attrText(node, "targetAnchorId"));
        m_out += "><img";
        appendAttr(m_out, "src", src);
        appendAttr(m_out, "alt", "");
        appendAttr(m_out, "loading", "lazy");
        m_out += "></figure>";
    }

    std::string m_out;
    // Marks whose start tag is written but whose end tag is still due, outermost first. They are
    // copies because the normalized list in syncMarks ends with that call.
    std::vector<json::value> m_open;
};

} // namespace

std::string writeBodyHtml(const json::value& element)
{
    Writer writer;
    writer.writeNode(element);
    return writer.take();
}

// Neighbouring inline elements of the run can share open marks, which would be lost by writing
// them one at a time through the other overload.
std::string writeBodyHtml(std::span<const json::value> elements)
{
    Writer writer;
    writer.writeNodes(elements);
    return writer.take();
}

} // namespace nivora
