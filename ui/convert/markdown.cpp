/*
 * Converts Markdown to HTML and on to a body, and decides whether a text uses Markdown at all. The
 * text is first rewritten: tables are normalised, then link definitions with refused destinations
 * are escaped. md4c parses the result and calls the enter, leave and text callbacks, which grow a
 * Node tree through one shared Builder and its stack of open nodes. Task items are marked on the
 * finished tree, which is then rendered to HTML or searched for constructs. Destinations are
 * checked and normalised as their spans close, so the renderer writes them as stored.
 */
#include "ui/convert/markdown.h"

#include "host/ascii_case.h"
#include "host/utf8.h"

#include "ui/body/body_document.h"
#include "ui/body/body_html_read.h"
#include "ui/text/html_text.h"
#include "ui/convert/markdown_tables.h"

#include <gumbo.h>
#include <idn2.h>
#include <md4c.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <vector>

namespace nivora {

namespace {

// Limits how many nodes may be open at once. plainText, applyTaskItems, the renderers and
// hasMarkdownConstruct recurse as deep as the tree goes, so this also bounds their use of the call
// stack.
constexpr int kMaxNesting = 100;

// The order matters: push treats Text and every kind after it as inline and wraps it in a
// paragraph when it lands straight in an item. A new block kind belongs before Text, a new inline
// kind after it.
enum class Kind {
    Doc,
    Quote,
    BulletList,
    OrderedList,
    Item,
    Rule,
    Heading,
    Code,
    Paragraph,
    Table,
    TableHead,
    TableBody,
    Row,
    HeaderCell,
    Cell,
    Text,
    SoftBreak,
    HardBreak,
    Em,
    Strong,
    Strike,
    CodeSpan,
    Link,
    Image,
};

// One element of the parsed tree, which owns its children; several fields have a meaning for some
// kinds alone. text holds the content of a Text node and, once its span has closed, the alt text
// of an Image.
struct Node {
    Kind kind = Kind::Doc;
    std::string text;
    int level = 0;
    unsigned start = 1;
    bool tight = false; // lists: tight; paragraphs: hidden (tight list item)
    bool implicit = false; // paragraph made for inline content placed straight in an item
    std::string language;
    int align = 0; // 0 none, 1 left, 2 center, 3 right
    std::string href;
    std::string title;
    std::string rawHref;
    // Whether md4c's destination points into the source text. For e-mail autolinks it does not,
    // because md4c builds mailto: plus the address in a buffer of its own.
    bool hrefInSource = false;
    bool hrefAfterAngle = false;
    std::string task; // "checked" / "unchecked" on items
    std::vector<std::unique_ptr<Node>> children;

    // The returned pointer stays valid while children grows, because the vector moves the
    // unique_ptrs and not the nodes. Builder's stack relies on this.
    Node* add(Kind k)
    {
        children.push_back(std::make_unique<Node>());
        children.back()->kind = k;
        return children.back().get();
    }
};

// md4c hands over entities verbatim (it has already checked they are valid); numeric ones are
// decoded here, named ones by the HTML parser, which knows the whole table.
std::string decodeEntity(std::string_view entity)
{
    std::string out;
    if (entity.size() > 3 && entity[1] == '#') {
        const bool hex = entity[2] == 'x' || entity[2] == 'X';
        // The digits lie between the prefix and the semicolon: &#65; has size 5, so substr(2, 2)
        // gives 65, and &#x41; has size 6, so substr(3, 2) gives 41. Both decode to A.
        const std::string digits(entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)));
        unsigned long value = 0;
        try {
            value = std::stoul(digits, nullptr, hex ? 16 : 10);
        } catch (...) {
            value = 0xFFFD;
        }
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
        appendUtf8(out, static_cast<char32_t>(value));
        return out;
    }
    const std::string html(entity);
    GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html.c_str(), html.size());
    const GumboNode* body = nullptr;
    // Gumbo builds html, head and body even around a bare entity, so the decoded text is a child
    // of body. It belongs to the parsed tree and is copied before that is destroyed.
    const GumboVector& top = parsed->root->v.element.children;
    for (unsigned i = 0; i < top.length; ++i) {
        const auto* n = static_cast<const GumboNode*>(top.data[i]);
        if (n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == GUMBO_TAG_BODY) body = n;
    }
    if (body) {
        const GumboVector& kids = body->v.element.children;
        for (unsigned i = 0; i < kids.length; ++i) {
            const auto* n = static_cast<const GumboNode*>(kids.data[i]);
            if (n->type == GUMBO_NODE_TEXT) out += n->v.text.text;
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    return out.empty() ? html : out;
}

// Joins the pieces md4c splits an attribute into, decoding entities on the way. The offset table
// has a closing entry equal to the size, which ends the loop and makes entry i + 1 readable for
// the last piece. An absent attribute gives an empty string.
std::string attributeText(const MD_ATTRIBUTE& attribute)
{
    std::string out;
    if (!attribute.text) return out;
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const MD_OFFSET end = attribute.substr_offsets[i + 1];
        const std::string_view piece(attribute.text + begin, end - begin);
        switch (attribute.substr_types[i]) {
            case MD_TEXT_ENTITY: out += decodeEntity(piece); break;
            case MD_TEXT_NULLCHAR: appendUtf8(out, 0xFFFD); break;
            default: out.append(piece);
        }
    }
    return out;
}

// The state the md4c callbacks share. stack runs from the root to the innermost open node and is
// never empty. Its first pointer refers to this object's own root, so a Builder must not be copied
// or moved.
struct Builder {
    std::string_view source;
    Node root;
    std::vector<Node*> stack{&root};
    int skipped = 0; // containers not opened because the nesting limit was reached

    Node* top() { return stack.back(); }

    // md4c sends no end for a paragraph that inlineParent made up, so each block start and end
    // closes it here first. Otherwise a nested list would become a child of the text before it.
    void closeImplicit()
    {
        if (top()->kind == Kind::Paragraph && top()->implicit) stack.pop_back();
    }

    // Inline content needs a paragraph; tight list items report it without one.
    Node* inlineParent()
    {
        Node* t = top();
        if (t->kind == Kind::Item) {
            Node* p = t->add(Kind::Paragraph);
            p->implicit = true;
            p->tight = true;
            stack.push_back(p);
            return p;
        }
        return t;
    }

    bool atLimit() const { return static_cast<int>(stack.size()) > kMaxNesting; }

    // Adds a node under the innermost open one and makes it the new top. At the limit nothing is
    // added and made receives null; skipped counts the container so that pop can match its end,
    // and its text lands in the deepest open node.
    void push(Kind k, Node** made = nullptr)
    {
        if (atLimit()) {
            ++skipped;
            if (made) *made = nullptr;
            return;
        }
        Node* n = (k >= Kind::Text ? inlineParent() : top())->add(k);
        stack.push_back(n);
        if (made) *made = n;
    }

    void pop()
    {
        if (skipped > 0) {
            --skipped;
            return;
        }
        if (stack.size() > 1) stack.pop_back();
    }

    // Extends the last Text node where there is one, so text that md4c delivers in pieces, for
    // example around an entity, stays one node. applyTaskItems depends on this, as it looks for
    // the marker in the first Text node alone.
    void addText(std::string_view text)
    {
        Node* parent = inlineParent();
        if (!parent->children.empty() && parent->children.back()->kind == Kind::Text) {
            parent->children.back()->text.append(text);
            return;
        }
        parent->add(Kind::Text)->text.assign(text);
    }
};

// The document block opens nothing because the root already stands for it, and leaveBlock skips it
// likewise. The type behind detail depends on the block type. Returning 0 tells md4c to go on.
int enterBlock(MD_BLOCKTYPE type, void* detail, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->closeImplicit();
    Node* n = nullptr;
    switch (type) {
        case MD_BLOCK_DOC: return 0;
        case MD_BLOCK_QUOTE: b->push(Kind::Quote, &n); break;
        case MD_BLOCK_UL:
            b->push(Kind::BulletList, &n);
            if (n) n->tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight;
            break;
        case MD_BLOCK_OL:
            b->push(Kind::OrderedList, &n);
            if (n) {
                n->tight = static_cast<MD_BLOCK_OL_DETAIL*>(detail)->is_tight;
                n->start = static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start;
            }
            break;
        case MD_BLOCK_LI: b->push(Kind::Item, &n); break;
        case MD_BLOCK_HR: b->push(Kind::Rule, &n); break;
        case MD_BLOCK_H:
            b->push(Kind::Heading, &n);
            if (n) n->level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
            break;
        case MD_BLOCK_CODE: {
            b->push(Kind::Code, &n);
            if (n) n->language = attributeText(static_cast<MD_BLOCK_CODE_DETAIL*>(detail)->lang);
            break;
        }
        case MD_BLOCK_P: b->push(Kind::Paragraph, &n); break;
        case MD_BLOCK_TABLE: b->push(Kind::Table, &n); break;
        case MD_BLOCK_THEAD: b->push(Kind::TableHead, &n); break;
        case MD_BLOCK_TBODY: b->push(Kind::TableBody, &n); break;
        case MD_BLOCK_TR: b->push(Kind::Row, &n); break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            b->push(type == MD_BLOCK_TH ? Kind::HeaderCell : Kind::Cell, &n);
            if (n) n->align = static_cast<int>(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align);
            break;
        default: b->push(Kind::Paragraph, &n); break; // raw HTML blocks are off
    }
    return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->closeImplicit();
    if (type != MD_BLOCK_DOC) b->pop();
    return 0;
}

int enterSpan(MD_SPANTYPE type, void* detail, void* user)
{
    auto* b = static_cast<Builder*>(user);
    Node* n = nullptr;
    switch (type) {
        case MD_SPAN_EM: b->push(Kind::Em, &n); break;
        case MD_SPAN_STRONG: b->push(Kind::Strong, &n); break;
        case MD_SPAN_DEL: b->push(Kind::Strike, &n); break;
        case MD_SPAN_CODE: b->push(Kind::CodeSpan, &n); break;
        case MD_SPAN_A: {
            b->push(Kind::Link, &n);
            if (!n) break;
            const auto* a = static_cast<MD_SPAN_A_DETAIL*>(detail);
            n->rawHref = attributeText(a->href);
            n->title = attributeText(a->title);
            // Tells an autolink from a labelled link by the characters before the destination: an
            // opening angle bracket marks an autolink unless a round bracket precedes it, as in an
            // inline link. The addresses can be compared only because source is the very buffer
            // md_parse reads.
            const char* begin = b->source.data();
            const char* end = begin + b->source.size();
            n->hrefInSource = a->href.text >= begin && a->href.text < end;
            n->hrefAfterAngle = n->hrefInSource && a->href.text > begin + 1 && a->href.text[-1] == '<'
                && a->href.text[-2] != '(';
            if (n->hrefInSource && a->href.text == begin + 1 && begin[0] == '<') n->hrefAfterAngle = true;
            break;
        }
        case MD_SPAN_IMG: {
            b->push(Kind::Image, &n);
            if (!n) break;
            const auto* img = static_cast<MD_SPAN_IMG_DETAIL*>(detail);
            n->rawHref = attributeText(img->src);
            n->title = attributeText(img->title);
            break;
        }
        default: b->push(Kind::Em, &n); break;
    }
    return 0;
}

// Flattens a node to its words, without formatting. A nested image contributes its alt text, which
// leaveSpan has already stored in text because inner spans close first.
std::string plainText(const Node& n)
{
    std::string out = n.text;
    if (n.kind == Kind::SoftBreak || n.kind == Kind::HardBreak) out += '\n';
    for (const auto& c : n.children) out += plainText(*c);
    return out;
}

// Must agree with enterSpan, Em for unlisted types included, because leaveSpan ignores an end
// whose kind differs from that of the open node.
Kind spanKind(MD_SPANTYPE type)
{
    switch (type) {
        case MD_SPAN_STRONG: return Kind::Strong;
        case MD_SPAN_DEL: return Kind::Strike;
        case MD_SPAN_CODE: return Kind::CodeSpan;
        case MD_SPAN_A: return Kind::Link;
        case MD_SPAN_IMG: return Kind::Image;
        default: return Kind::Em;
    }
}

int leaveSpan(MD_SPANTYPE type, void*, void* user)
{
    auto* b = static_cast<Builder*>(user);
    if (b->skipped > 0) {
        b->pop();
        return 0;
    }
    // n outlives the pop below: that takes it off the stack, while its parent still owns it.
    Node* n = b->top();
    // md4c 0.4.8 can report the end of a strikethrough it never opened (a NUL inside the
    // delimiters); such an end closes nothing.
    if (n->kind != spanKind(type)) return 0;
    b->pop();
    if (type == MD_SPAN_A) {
        const std::string label = plainText(*n);
        // An autolink's label equals its destination, or the destination without mailto: for an
        // e-mail address. A labelled link fails this test and, if refused, keeps its label with an
        // empty href.
        const bool autolink = (n->hrefAfterAngle && label == n->rawHref)
            || (!n->hrefInSource && n->rawHref == "mailto:" + label);
        if (isRefusedMarkdownDestination(n->rawHref)) {
            if (autolink) {
                // An address in angle brackets with a refused scheme stays literal text.
                n->kind = Kind::Text;
                n->text = "<" + label + ">";
                n->children.clear();
            } else {
                n->href.clear();
            }
        } else {
            n->href = normalizeMarkdownDestination(n->rawHref);
        }
    } else if (type == MD_SPAN_IMG) {
        // The alt text is flattened here because an image is rendered as a single tag without
        // children.
        n->text = plainText(*n);
        n->children.clear();
        n->href = isRefusedMarkdownDestination(n->rawHref) ? std::string() : normalizeMarkdownDestination(n->rawHref);
    }
    return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user)
{
    auto* b = static_cast<Builder*>(user);
    const std::string_view piece(text, size);
    switch (type) {
        case MD_TEXT_NULLCHAR: {
            std::string r;
            appendUtf8(r, 0xFFFD);
            b->addText(r);
            break;
        }
        case MD_TEXT_BR: b->inlineParent()->add(Kind::HardBreak); break;
        case MD_TEXT_SOFTBR: b->inlineParent()->add(Kind::SoftBreak); break;
        case MD_TEXT_ENTITY: b->addText(decodeEntity(piece)); break;
        default: b->addText(piece); break;
    }
    return 0;
}

// Bullet items whose first paragraph opens with "[ ]", "[x]" or "[X]" and white space.
void applyTaskItems(Node& node)
{
    if (node.kind == Kind::BulletList) {
        for (auto& item : node.children) {
            if (item->kind != Kind::Item || item->children.empty()) continue;
            Node& paragraph = *item->children.front();
            if (paragraph.kind != Kind::Paragraph || paragraph.children.empty()) continue;
            Node& first = *paragraph.children.front();
            if (first.kind != Kind::Text) continue;
            // "[ ]", "[x]" or "[X]" followed by spaces or tabs
            const std::string& t = first.text;
            if (t.size() < 4 || t[0] != '[' || (t[1] != ' ' && t[1] != 'x' && t[1] != 'X') || t[2] != ']'
                || (t[3] != ' ' && t[3] != '\t'))
                continue;
            // The marker goes together with all blanks after it: for "[x]  milk" prefix ends at 5,
            // which leaves "milk".
            std::size_t prefix = 4;
            while (prefix < t.size() && (t[prefix] == ' ' || t[prefix] == '\t')) ++prefix;
            // t refers to first.text, so the state has to be read before the erase below changes
            // that string.
            item->task = t[1] == ' ' ? "unchecked" : "checked";
            first.text.erase(0, prefix);
            if (first.text.empty()) paragraph.children.erase(paragraph.children.begin());
            // A task's first paragraph is written with p tags even in a tight list.
            paragraph.tight = false;
        }
    }
    for (auto& child : node.children) applyTaskItems(*child);
}

// A link reference definition whose destination is refused must not be recognised at all: its
// line stays paragraph text and references to its label stay literal. md4c has no hook for
// that, so the definition's "[" is escaped before parsing (outside fenced code).
std::string escapeRefusedDefinitions(std::string text)
{
    if (text.find("]:") == std::string::npos) return text;
    // Group 1 is what may stand before the bracket: quote marks, one list marker and indentation.
    // Group 2 is the label, which may not end in a backslash. Group 3 is the destination, in angle
    // brackets or up to the next blank.
    static const std::regex definition(
        R"(^((?:[ ]{0,3}>[ ]?)*[ ]{0,3}(?:(?:[-*+]|[0-9]{1,9}[.)])[ ]+)?[ ]{0,3})\[([^\]\n]*[^\]\n\\])\]:[ \t]*(<[^>\n]*>|[^ \t\n]+))");
    std::string out;
    out.reserve(text.size() + 8);
    char fence = 0;
    std::size_t fenceLength = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A fence may be indented by three spaces at most. With a fourth, line[i] is still a space
        // and run stays 0.
        std::size_t i = 0;
        while (i < line.size() && i < 3 && line[i] == ' ') ++i;
        std::size_t run = 0;
        if (i < line.size() && (line[i] == '`' || line[i] == '~'))
            while (i + run < line.size() && line[i + run] == line[i]) ++run;
        if (run >= 3) {
            // An open fence ends only at a run of the same character that is at least as long and
            // has nothing but blanks after it, so ~~~~ is not closed by ~~~.
            if (!fence) {
                fence = line[i];
                fenceLength = run;
            } else if (line[i] == fence && run >= fenceLength
                       && line.find_first_not_of(" \t\r", i + run) == std::string::npos) {
                fence = 0;
            }
        } else if (!fence) {
            std::smatch match;
            if (line.find("]:") != std::string::npos && std::regex_search(line, match, definition)) {
                std::string destination = match[3].str();
                if (destination.size() >= 2 && destination.front() == '<')
                    destination = destination.substr(1, destination.size() - 2);
                // In "> [a]: javascript:x" group 1 is "> " with length 2, so the line becomes ">
                // \[a]: javascript:x" and md4c takes the bracket literally.
                if (isRefusedMarkdownDestination(destination))
                    line.insert(static_cast<std::size_t>(match.length(1)), "\\");
            }
        }
        out += line;
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The tree holds its own copies of all strings, so text has to live only until this returns.
std::unique_ptr<Node> parseMarkdown(std::string_view text)
{
    auto builder = std::make_unique<Builder>();
    builder->source = text;
    MD_PARSER parser{};
    // With raw HTML off, tags in the Markdown arrive as ordinary text and are escaped like it.
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = onText;
    md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, builder.get());
    // Runs on the finished tree, since the marker can be recognised only once the paragraph's text
    // has been joined.
    applyTaskItems(builder->root);
    auto root = std::make_unique<Node>(std::move(builder->root));
    return root;
}

void renderInline(std::string& out, const Node& n);

void appendAttribute(std::string& out, const char* name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendHtmlAttribute(out, value);
    out += '"';
}

void renderChildrenInline(std::string& out, const Node& n)
{
    for (const auto& c : n.children) renderInline(out, *c);
}

void renderInline(std::string& out, const Node& n)
{
    switch (n.kind) {
        case Kind::Text: appendHtmlAttribute(out, n.text); break;
        case Kind::SoftBreak: out += '\n'; break;
        case Kind::HardBreak: out += "<br>\n"; break;
        case Kind::Em:
            out += "<em>";
            renderChildrenInline(out, n);
            out += "</em>";
            break;
        case Kind::Strong:
            out += "<strong>";
            renderChildrenInline(out, n);
            out += "</strong>";
            break;
        case Kind::Strike:
            out += "<s>";
            renderChildrenInline(out, n);
            out += "</s>";
            break;
        case Kind::CodeSpan:
            out += "<code>";
            renderChildrenInline(out, n);
            out += "</code>";
            break;
        case Kind::Link:
            out += "<a";
            appendAttribute(out, "href", n.href);
            if (!n.title.empty()) appendAttribute(out, "title", n.title);
            out += '>';
            renderChildrenInline(out, n);
            out += "</a>";
            break;
        case Kind::Image:
            out += "<img";
            appendAttribute(out, "src", n.href);
            appendAttribute(out, "alt", n.text);
            if (!n.title.empty()) appendAttribute(out, "title", n.title);
            out += '>';
            break;
        default: renderChildrenInline(out, n); break;
    }
}

// Takes md4c's MD_ALIGN values, which enterBlock stored as int. A cell without alignment gets an
// empty string, so its tag stays bare.
const char* alignStyle(int align)
{
    switch (align) {
        case MD_ALIGN_LEFT: return " style=\"text-align:left\"";
        case MD_ALIGN_CENTER: return " style=\"text-align:center\"";
        case MD_ALIGN_RIGHT: return " style=\"text-align:right\"";
        default: return "";
    }
}

void renderBlock(std::string& out, const Node& n);

void renderBlocks(std::string& out, const Node& n)
{
    for (const auto& c : n.children) renderBlock(out, *c);
}

void renderBlock(std::string& out, const Node& n)
{
    switch (n.kind) {
        case Kind::Paragraph:
            if (n.tight) {
                renderChildrenInline(out, n);
            } else {
                out += "<p>";
                renderChildrenInline(out, n);
                out += "</p>\n";
            }
            break;
        case Kind::Heading: {
            const std::string tag = "h" + std::to_string(std::clamp(n.level, 1, 6));
            out += "<" + tag + ">";
            renderChildrenInline(out, n);
            out += "</" + tag + ">\n";
            break;
        }
        case Kind::Rule: out += "<hr>\n"; break;
        case Kind::Code:
            out += "<pre><code";
            if (!n.language.empty()) {
                out += " class=\"language-";
                appendHtmlAttribute(out, n.language);
                out += '"';
            }
            out += '>';
            for (const auto& c : n.children) appendHtmlAttribute(out, c->text);
            out += "</code></pre>\n";
            break;
        case Kind::Quote:
            out += "<blockquote>\n";
            renderBlocks(out, n);
            out += "</blockquote>\n";
            break;
        case Kind::BulletList:
            out += "<ul>\n";
            renderBlocks(out, n);
            out += "</ul>\n";
            break;
        case Kind::OrderedList:
            // start is written only when it differs from 1, the HTML default; a list that begins
            // at 0 keeps its number.
            out += n.start == 1 ? std::string("<ol>\n") : "<ol start=\"" + std::to_string(n.start) + "\">\n";
            renderBlocks(out, n);
            out += "</ol>\n";
            break;
        case Kind::Item:
            out += n.task.empty() ? std::string("<li>") : "<li data-nivora-task=\"" + n.task + "\">";
            // A tight paragraph gives its content without p tags, then a line feed if another
            // child follows. A first child that is some other block starts on a new line. An item
            // "a" with a nested list thus gives the li tag, "a", a line feed and the ul tag.
            for (std::size_t i = 0; i < n.children.size(); ++i) {
                const Node& c = *n.children[i];
                if (c.kind == Kind::Paragraph && c.tight) {
                    renderChildrenInline(out, c);
                    if (i + 1 < n.children.size()) out += '\n';
                } else {
                    if (i == 0 && c.kind != Kind::Paragraph) out += '\n';
                    renderBlock(out, c);
                }
            }
            out += "</li>\n";
            break;
        case Kind::Table:
            out += "<table>\n";
            renderBlocks(out, n);
            out += "</table>\n";
            break;
        case Kind::TableHead:
            out += "<thead>\n";
            renderBlocks(out, n);
            out += "</thead>\n";
            break;
        case Kind::TableBody:
            out += "<tbody>\n";
            renderBlocks(out, n);
            out += "</tbody>\n";
            break;
        case Kind::Row:
            out += "<tr>\n";
            renderBlocks(out, n);
            out += "</tr>\n";
            break;
        case Kind::HeaderCell:
        case Kind::Cell: {
            const char* tag = n.kind == Kind::HeaderCell ? "th" : "td";
            out += "<";
            out += tag;
            out += alignStyle(n.align);
            out += ">";
            renderChildrenInline(out, n);
            out += "</";
            out += tag;
            out += ">\n";
            break;
        }
        case Kind::Doc: renderBlocks(out, n); break;
        default: renderInline(out, n); break; // inline content cut off by the nesting limit
    }
}

// False as long as the tree holds nothing but paragraphs, text and soft breaks. A hard break, link
// or rule counts as a construct; entities and backslash escapes do not, since they arrive as plain
// text.
bool hasMarkdownConstruct(const Node& n)
{
    switch (n.kind) {
        case Kind::Doc:
        case Kind::Paragraph:
        case Kind::Text:
        case Kind::SoftBreak: break;
        default: return true;
    }
    return std::any_of(n.children.begin(), n.children.end(), [](const auto& c) { return hasMarkdownConstruct(*c); });
}

bool isMdurlSafe(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::strchr(";/?:@&=+$,-_.!~*'()#", c) != nullptr;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string percentEncode(std::string_view s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // An existing escape is copied whole, while a stray percent sign is encoded: "a b%20%zz"
        // becomes "a%20b%20%25zz". Other characters are handled byte by byte, so é gives %C3%A9.
        if (c == '%' && i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2])) {
            out.append(s.substr(i, 3));
            i += 2;
        } else if (c != '%' && c < 0x80 && isMdurlSafe(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

} // namespace

// Judges by the scheme, after dropping blanks and control characters at both ends and lowering the
// case, so " JavaScript:x" is refused. Four image types pass as data if a semicolon follows the
// type: "data:image/png;" passes, "data:image/svg+xml;" does not. A destination without a scheme
// passes.
bool isRefusedMarkdownDestination(std::string_view destination)
{
    std::size_t b = 0;
    std::size_t e = destination.size();
    while (b < e && static_cast<unsigned char>(destination[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(destination[e - 1]) <= ' ') --e;
    const std::string lowered = asciiLowered(destination.substr(b, e - b));
    static const std::regex bad(R"(^(vbscript|javascript|file|data):)");
    static const std::regex goodData(R"(^data:image\/(gif|png|jpeg|webp);)");
    if (!std::regex_search(lowered, bad)) return false;
    return !std::regex_search(lowered, goodData);
}

// Converts the host name first and percent-encodes the whole afterwards, because encoding first
// would hide the letters from idn2. A host "bücher" becomes "xn--bcher-kva", while "ä" in the path
// becomes "%C3%A4".
std::string normalizeMarkdownDestination(std::string_view destination)
{
    std::string url(destination);
    // Find the host the way the reference renderer's URL splitter does, and convert a
    // non-ASCII host name to its ASCII form for the schemes where that is meaningful.
    std::size_t pos = 0;
    std::string protocol;
    {
        std::size_t i = 0;
        while (i < url.size()
               && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '.' || url[i] == '+' || url[i] == '-'))
            ++i;
        if (i > 0 && i < url.size() && url[i] == ':') {
            protocol = asciiLowered(url.substr(0, i + 1));
            pos = i + 1;
        }
    }
    const bool slashes = url.compare(pos, 2, "//") == 0;
    const bool slashedProtocol = protocol == "http:" || protocol == "https:" || protocol == "ftp:"
        || protocol == "gopher:" || protocol == "file:";
    // A host is looked for after two slashes, and also right after a scheme that does without
    // them, such as mailto:, where it follows the "@". An http: destination without slashes is
    // only percent-encoded.
    if (protocol != "javascript:" && (slashes || (!protocol.empty() && !slashedProtocol))) {
        const std::size_t hostStart = slashes ? pos + 2 : pos;
        std::size_t hostEnd = url.find_first_of("/?#\\ <>\"`{}|^\t\r\n", hostStart);
        if (hostEnd == std::string::npos) hostEnd = url.size();
        std::size_t nameStart = hostStart;
        // Narrows the range to the bare name, so that user data before the last "@" and a port
        // after the colon survive the replacement. A colon inside the user data lies before
        // nameStart and is ignored.
        if (const std::size_t at = url.rfind('@', hostEnd == 0 ? 0 : hostEnd - 1);
            at != std::string::npos && at >= hostStart && at < hostEnd)
            nameStart = at + 1;
        std::size_t nameEnd = hostEnd;
        if (const std::size_t colon = url.rfind(':', hostEnd == 0 ? 0 : hostEnd - 1);
            colon != std::string::npos && colon >= nameStart && colon < hostEnd)
            nameEnd = colon;
        const std::string host = url.substr(nameStart, nameEnd - nameStart);
        const bool nonAscii = std::any_of(host.begin(), host.end(),
                                          [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        const bool recode = protocol.empty() || protocol == "http:" || protocol == "https:" || protocol == "mailto:";
        if (nonAscii && recode) {
            char* ascii = nullptr;
            // If the conversion fails, the name stays as it is and percentEncode escapes its
            // bytes.
            if (idn2_to_ascii_8z(host.c_str(), &ascii, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) == IDN2_OK && ascii) {
                url.replace(nameStart, nameEnd - nameStart, ascii);
            }
            idn2_free(ascii);
        }
    }
    return percentEncode(url);
}

std::string markdownToHtml(std::string_view text)
{
    // isMarkdown prepares its text with the same two calls. They must stay alike, or its answer
    // would be about a different text from the one rendered here.
    const std::string normalized = escapeRefusedDefinitions(normalizeMarkdownTables(text));
    const std::unique_ptr<Node> root = parseMarkdown(normalized);
    std::string out;
    out.reserve(normalized.size() + normalized.size() / 4);
    renderBlock(out, *root);
    return out;
}

bool isMarkdown(std::string_view text)
{
    const std::string normalized = escapeRefusedDefinitions(normalizeMarkdownTables(text));
    const std::unique_ptr<Node> root = parseMarkdown(normalized);
    return hasMarkdownConstruct(*root);
}

// Goes by way of HTML, so parseBodyHtml decides which elements the body gets. An empty text skips
// the parsers and gives emptyBody directly.
boost::json::value markdownToBody(std::string_view text)
{
    if (text.empty()) return emptyBody();
    return parseBodyHtml(markdownToHtml(text), BodyHtmlOptions{false});
}

} // namespace nivora
