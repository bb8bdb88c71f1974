/*
 * Reduces pasted HTML to a small set of attribute-free tags, or builds replacement markup when
 * another reading of the paste fits better. gumbo parses the input, and rebuild copies what is
 * kept into a tree of Piece values that no longer depends on the parser. The cleaning function
 * then tries its readings in a fixed order: a Markdown table spread over paragraphs, a single
 * block for a one-line field, paragraphs that were only lines, the cleaned markup itself, and last
 * the plain text. The first that fits is returned. Theme detection is separate and scans the raw
 * HTML, because the attributes it looks for do not survive cleaning.
 */
#include "ui/convert/pasted_html.h"

#include "host/ascii_case.h"
#include "ui/convert/markdown.h"
#include "ui/convert/markdown_tables.h"
#include "ui/convert/text_conversions.h"
#include "ui/text/html_text.h"
#include "ui/text/text_trim.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <regex>
#include <vector>

namespace nivora {

namespace {

// A cleaned node: text, or an element of the keep set without attributes.
struct Piece {
    // For text, the string holds decoded characters, and escaping is left to serialize; children
    // then stay empty. For an element, the string is one of the names keptName returns.
    bool isText = false;
    std::string text; // text, or the tag name
    std::vector<Piece> children;
};

bool inSet(GumboTag tag, std::initializer_list<GumboTag> set)
{
    return std::find(set.begin(), set.end(), tag) != set.end();
}

// Reads the element member of gumbo's union, so the caller must have ruled out text and comment
// nodes first, as rebuild does.
bool isDropped(const GumboNode* node)
{
    const GumboTag tag = node->v.element.tag;
    if (inSet(tag,
              {GUMBO_TAG_STYLE, GUMBO_TAG_SCRIPT, GUMBO_TAG_SVG, GUMBO_TAG_CANVAS, GUMBO_TAG_IFRAME, GUMBO_TAG_OBJECT,
               GUMBO_TAG_EMBED, GUMBO_TAG_FORM, GUMBO_TAG_INPUT, GUMBO_TAG_TEXTAREA, GUMBO_TAG_SELECT, GUMBO_TAG_BUTTON,
               GUMBO_TAG_IMG, GUMBO_TAG_VIDEO, GUMBO_TAG_AUDIO, GUMBO_TAG_NAV, GUMBO_TAG_ASIDE, GUMBO_TAG_FOOTER,
               GUMBO_TAG_NOSCRIPT}))
        return true;
    // gumbo knows "image" only as the legacy alias it rewrites to img; foreign elements keep
    // their own names.
    return false;
}

// Null means the tag itself goes but its content stays: rebuild then adds the children to the
// surrounding list.
const char* keptName(GumboTag tag)
{
    switch (tag) {
        case GUMBO_TAG_H1: return "h1";
        case GUMBO_TAG_H2: return "h2";
        case GUMBO_TAG_H3: return "h3";
        case GUMBO_TAG_P: return "p";
        case GUMBO_TAG_UL: return "ul";
        case GUMBO_TAG_OL: return "ol";
        case GUMBO_TAG_LI: return "li";
        case GUMBO_TAG_PRE: return "pre";
        case GUMBO_TAG_CODE: return "code";
        case GUMBO_TAG_BLOCKQUOTE: return "blockquote";
        case GUMBO_TAG_BR: return "br";
        case GUMBO_TAG_STRONG: return "strong";
        case GUMBO_TAG_B: return "b";
        case GUMBO_TAG_EM: return "em";
        case GUMBO_TAG_I: return "i";
        case GUMBO_TAG_S: return "s";
        case GUMBO_TAG_HR: return "hr";
        case GUMBO_TAG_TABLE: return "table";
        case GUMBO_TAG_TBODY: return "tbody";
        case GUMBO_TAG_TR: return "tr";
        case GUMBO_TAG_TH: return "th";
        case GUMBO_TAG_TD: return "td";
        default: return nullptr;
    }
}

// Appends the cleaned form of the node to the list. For a div holding a p with the text "a" and a
// span with "b", the result is one "p" piece with two text children: div and span vanish and their
// content moves up.
void rebuild(const GumboNode* node, std::vector<Piece>& into)
{
    switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE: {
            Piece text;
            text.isText = true;
            text.text = node->v.text.text;
            into.push_back(std::move(text));
            return;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: break;
        default: return; // comments, CDATA, the document
    }
    const GumboElement& element = node->v.element;
    const bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
    // Outside the HTML namespace only svg is dropped. Other foreign elements get no kept name, so
    // their children are lifted out like those of an unknown tag.
    if (isDropped(node) && (html || element.tag == GUMBO_TAG_SVG)) return;
    const char* kept = html ? keptName(element.tag) : nullptr;
    std::vector<Piece>* target = &into;
    if (kept) {
        Piece piece;
        piece.text = kept;
        into.push_back(std::move(piece));
        // The pointer stays valid through the loop below, because the recursion appends to this
        // child list and not to the list that holds the new piece.
        target = &into.back().children;
    }
    for (unsigned i = 0; i < element.children.length; ++i)
        rebuild(static_cast<const GumboNode*>(element.children.data[i]), *target);
}

bool isVoid(const std::string& tag)
{
    return tag == "br" || tag == "hr";
}

void serialize(const Piece& piece, std::string& out);

void serializeChildren(const std::vector<Piece>& pieces, std::string& out)
{
    for (const Piece& p : pieces) serialize(p, out);
}

void serialize(const Piece& piece, std::string& out)
{
    if (piece.isText) {
        // No-break spaces stay visible as references in the cleaned markup.
        std::string_view rest = piece.text;
        for (std::size_t nbsp; (nbsp = rest.find("\xC2\xA0")) != std::string_view::npos; rest.remove_prefix(nbsp + 2)) {
            appendHtmlText(out, rest.substr(0, nbsp));
            out += "&nbsp;";
        }
        appendHtmlText(out, rest);
        return;
    }
    out += '<';
    out += piece.text;
    out += '>';
    if (isVoid(piece.text)) return;
    serializeChildren(piece.children, out);
    out += "</";
    out += piece.text;
    out += '>';
}

// Joins the texts with nothing between them, and a "br" contributes nothing; callers that need
// line breaks must run replaceBreaks first.
std::string textContent(const Piece& piece)
{
    if (piece.isText) return piece.text;
    std::string out;
    for (const Piece& c : piece.children) out += textContent(c);
    return out;
}

// JavaScript's trim: ASCII white space, no-break space, BOM and the Unicode spaces.
bool isBlankText(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        static const std::array<std::string_view, 8> spaces = {"\xC2\xA0",     "\xEF\xBB\xBF", "\xE3\x80\x80",
                                                               "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                                                               "\xE2\x81\x9F", "\xE1\x9A\x80"};
        bool matched = false;
        for (std::string_view sp : spaces) {
            if (s.substr(i, sp.size()) == sp) {
                i += sp.size();
                matched = true;
                break;
            }
        }
        // Matches U+2000 to U+200A as a range instead of listing them. The zero-width space U+200B
        // lies just past it and counts as visible text.
        if (!matched && c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80
            && static_cast<unsigned char>(s[i + 2]) >= 0x80 && static_cast<unsigned char>(s[i + 2]) <= 0x8A) {
            i += 3;
            matched = true;
        }
        if (!matched) return false;
    }
    return true;
}

// Replaces the outermost elements named in `names` by a text of their content in markers.
void replaceOutermost(std::vector<Piece>& pieces, std::initializer_list<const char*> names, const std::string& marker)
{
    for (Piece& p : pieces) {
        if (p.isText) continue;
        const bool match = std::any_of(names.begin(), names.end(), [&](const char* n) { return p.text == n; });
        if (match) {
            // The content is flattened, so nested matches get no markers of their own: a "b"
            // inside a "strong" still yields one pair, as in "**ab**".
            std::string content = marker + textContent(p) + marker;
            p = Piece{true, std::move(content), {}};
        } else {
            replaceOutermost(p.children, names, marker);
        }
    }
}

void replaceBreaks(std::vector<Piece>& pieces)
{
    for (Piece& p : pieces) {
        if (p.isText) continue;
        if (p.text == "br")
            p = Piece{true, "\n", {}};
        else
            replaceBreaks(p.children);
    }
}

std::string paragraphMarkdownText(const Piece& paragraph)
{
    // Works on a copy, since the caller may still need the paragraph's markup. Breaks go first,
    // because flattening an element would lose them. Strong goes before emphasis: "y" in strong
    // inside emphasis with "x" becomes "*x**y***", whereas emphasis inside strong is flattened
    // away and leaves only "**xy**".
    std::vector<Piece> copy = paragraph.children;
    replaceBreaks(copy);
    replaceOutermost(copy, {"strong", "b"}, "**");
    replaceOutermost(copy, {"em", "i"}, "*");
    replaceOutermost(copy, {"code"}, "`");
    std::string out;
    for (const Piece& p : copy) out += textContent(p);
    return out;
}

std::string innerHtml(const Piece& piece)
{
    std::string out;
    serializeChildren(piece.children, out);
    return out;
}

} // namespace

std::string cleanPastedHtml(std::string_view html, std::string_view plainText, SingleLine singleLine)
{
    std::vector<Piece> container;
    {
        GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
        const GumboVector& top = parsed->root->v.element.children;
        for (unsigned i = 0; i < top.length; ++i) {
            const auto* n = static_cast<const GumboNode*>(top.data[i]);
            if (n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == GUMBO_TAG_BODY) {
                for (unsigned k = 0; k < n->v.element.children.length; ++k)
                    rebuild(static_cast<const GumboNode*>(n->v.element.children.data[k]), container);
            }
        }
        // The pieces own copies of their text, so the parser's tree can be released here.
        gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    }

    std::string serialized;
    serializeChildren(container, serialized);
    const std::string s(trimAscii(serialized));
    // These point into container, which must not be changed from here on.
    std::vector<const Piece*> elements;
    bool looseTextBlank = true;
    for (const Piece& p : container) {
        if (p.isText)
            looseTextBlank = looseTextBlank && isBlankText(p.text);
        else
            elements.push_back(&p);
    }
    const bool allParagraphs = std::all_of(elements.begin(), elements.end(),
                                           [](const Piece* p) { return p->text == "p"; });

    // Each paragraph becomes one line, so "| a | b |" and "|---|---|" in two paragraphs read as a
    // header and its delimiter row. One such table anywhere sends the whole text through the
    // Markdown converter. Visible text outside the paragraphs rules this reading out, as it would
    // be missing from the joined lines.
    if (elements.size() > 1 && allParagraphs && looseTextBlank) {
        std::string text;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i) text += '\n';
            text += paragraphMarkdownText(*elements[i]);
        }
        const std::vector<std::string> lines = splitTextLines(text);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lineStartsTable(lines, i)) return markdownToHtml(text);
    }

    // A one-line field takes the inline content without its block tag; with several elements the
    // paste goes on to the cases below.
    if (singleLine == SingleLine::Yes && elements.size() == 1) {
        const std::string& tag = elements.front()->text;
        if (tag == "p" || tag == "h1" || tag == "h2" || tag == "h3") return innerHtml(*elements.front());
    }

    std::string q;
    q.reserve(plainText.size());
    for (std::size_t i = 0; i < plainText.size(); ++i) {
        if (plainText[i] == '\r') {
            q += '\n';
            if (i + 1 < plainText.size() && plainText[i + 1] == '\n') ++i;
        } else {
            q += plainText[i];
        }
    }
    // Built once and kept, as compiling a regex is costly. It knows only line feeds, which is why
    // the plain text had its CR and CR LF converted above.
    static const std::regex blankLine(R"(\n\s*\n)");
    // Plain text with breaks but no blank line shows that the paragraphs were consecutive lines.
    // Paragraphs "a" and "b" with the plain text "a\nb" become one paragraph "a<br>b"; with
    // "a\n\nb" they stay two.
    if (elements.size() > 1 && allParagraphs && q.find('\n') != std::string::npos && !std::regex_search(q, blankLine)) {
        std::string out = "<p>";
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i) out += "<br>";
            out += innerHtml(*elements[i]);
        }
        out += "</p>";
        return out;
    }

    std::string allText;
    for (const Piece& p : container) allText += textContent(p);
    // Markup can be non-empty and still show nothing, as with an empty paragraph or a lone "hr";
    // such a paste falls through to the plain text.
    if (!s.empty() && !isBlankText(allText)) return s;

    if (!plainText.empty()) return isMarkdown(plainText) ? markdownToHtml(plainText) : textToHtml(plainText);
    return "<p></p>";
}

std::optional<std::string> detectSourceTheme(std::string_view html)
{
    struct Theme {
        const char* id;
        std::vector<const char*> patterns;
    };
    static const std::vector<Theme> themes = {
        {"chatgpt", {"data-message-author-role", "conversation-turn", "chatgpt", "openai"}},
        {"claude", {"font-claude", "font-copernicus", "anthropic", "claude"}},
        {"gemini", {"model-response", "user-query", "conversation-container", "gemini", "bard"}},
        {"grok", {"x.com/i/grok", "grok-response", "grok"}},
    };
    // The patterns are written in lower case, so the input has to be lowered for them to match.
    const std::string lowered = asciiLowered(html);
    std::optional<std::string> best;
    std::size_t bestCount = 0;
    for (const Theme& theme : themes) {
        std::size_t count = 0;
        for (const char* pattern : theme.patterns)
            if (lowered.find(pattern) != std::string::npos) ++count;
        // A pattern counts once however often it occurs, and a longer pattern that contains a
        // shorter one scores for both. The strict comparison lets the earlier theme win a tie:
        // with counts 1, 1, 0, 0 the first is returned. With no hits the result stays empty, since
        // 0 is not above 0.
        if (count > bestCount) {
            bestCount = count;
            best = theme.id;
        }
    }
    return best;
}

} // namespace nivora
