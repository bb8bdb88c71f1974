/*
 * Writes a project as one HTML page through a text buffer shared by writePage and appendSections.
 * The buffer goes to the sink and is cleared after each node, so the first node's piece also
 * carries the page head, and end tags travel with the next node or with the foot. Children are
 * nested inside their parent's section by a walk that visits a node twice, once to open and once
 * to close it. projectToHtml runs the same writer two times, to measure and then to fill.
 */
#include "ui/export/printable_page.h"

#include "ui/export/body_html.h"
#include "ui/export/export_tree.h"
#include "ui/text/html_text.h"

#include <array>
#include <vector>

namespace nivora {

namespace {

// Ends inside the title element, which kStyle closes with its first characters; the escaped
// project name has to be written between the two.
constexpr std::string_view kPageHead = "<!doctype html>\n"
                                       "<html lang=\"ja\">\n"
                                       "<head>\n"
                                       "  <meta charset=\"utf-8\">\n"
                                       "  <meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
                                       "  <title>";

// Each section sets --depth and --node-accent inline, and these rules read them. The depth is
// capped at 4: depth 2 indents by 36px, depth 4 and anything deeper by 72px, while the heading
// shrinks from 1.45rem to 1.13rem. The color-mix calls keep to the two-colour "in srgb" form that
// colorMixFallbackScript can evaluate.
constexpr std::string_view kStyle
    = "</title>\n"
      "  <style>\n"
      "    :root{color-scheme:light dark;--paper:#fdfcf9;--ink:#292b29;--muted:#73776f;--line:#ddd9cf;--code:#252823}\n"
      "    *{box-sizing:border-box}body{margin:0;background:#eeece6;color:var(--ink);font-family:\"Yu Gothic UI\",\"Noto Sans JP\",sans-serif;line-height:1.75}\n"
      "    main{width:min(900px,calc(100% - 32px));margin:32px auto;padding:clamp(32px,7vw,82px);background:var(--paper);box-shadow:0 16px 50px #302e2814}\n"
      "    .project-title{margin:0 0 48px;padding-bottom:18px;border-bottom:1px solid var(--line);font-family:Georgia,\"Yu Mincho\",serif;font-size:2.25rem}\n"
      "    .outline-node{margin:38px 0 0 calc(min(var(--depth),4)*18px);padding-left:20px;border-left:2px solid color-mix(in srgb,var(--node-accent),transparent 58%)}.outline-node.single-node{margin:0;padding-left:0;border-left:0}\n"
      "    .node-title{display:flex;align-items:center;gap:9px;margin:0 0 12px;color:var(--ink);font-family:Georgia,\"Yu Mincho\",serif;font-size:calc(1.45rem - min(var(--depth),4)*.08rem)}\n"
      "    .tags{display:flex;gap:6px;flex-wrap:wrap;margin:-4px 0 15px}.tags span{padding:2px 8px;border-radius:999px;background:color-mix(in srgb,var(--node-accent),transparent 88%);color:var(--node-accent);font-size:.72rem}\n"
      "    .node-body{overflow-wrap:anywhere}.node-body h1{font-size:1.65rem}.node-body h2{font-size:1.35rem}.node-body h3{font-size:1.1rem}.node-body p{margin:.65em 0}.node-body li p{margin:.2em 0}\n"
      "    blockquote{margin:1.2em 0;padding:.4em 1em;border-left:3px solid var(--node-accent);background:color-mix(in srgb,var(--node-accent),transparent 94%);color:var(--muted)}\n"
      "    code{padding:.12em .32em;border-radius:4px;background:#e7e3da;font-family:Consolas,monospace;font-size:.88em}pre{max-width:100%;overflow:auto;padding:18px;border-radius:8px;background:var(--code);color:#eee}pre code{padding:0;background:none;color:inherit}\n"
      "    hr{border:0;border-top:1px solid var(--line)}\n"
      "    table{width:100%;border-collapse:collapse;margin:1.2em 0;color:var(--ink)}td{padding:8px 10px;border:1px solid var(--line);vertical-align:top;color:var(--ink)}tr:nth-child(even){background:color-mix(in srgb,var(--node-accent),transparent 92%)}\n"
      "    footer{margin-top:56px;padding-top:14px;border-top:1px solid var(--line);color:var(--muted);font-size:.72rem}\n"
      "    @media print{body{background:#fff}main{width:auto;margin:0;padding:18mm;box-shadow:none}.outline-node{break-inside:avoid}}\n"
      "    @media(prefers-color-scheme:dark){:root{--paper:#292c28;--ink:#e9e9e3;--muted:#a3a79d;--line:#43473f}body{background:#20221f}code{background:#3b3e38}}\n"
      "  </style>\n"
      "</head>\n"
      "<body>\n"
      "  <main>\n"
      "    ";

constexpr std::string_view kPageFoot = "\n"
                                       "    <footer>Nivora Outlineから書き出し</footer>\n"
                                       "  </main>\n"
                                       "</body>\n"
                                       "</html>";

// Leaves the section element open; the closing step of the walk writes its end tag after the
// children. Icon, title and tags go through appendHtmlForPage, while the depth and the accent are
// written as they are, being a number and one of the fixed colours below.
void appendSectionOpening(const OutlineNode& node, std::size_t depth, bool singleNode, std::string& out)
{
    out += singleNode ? "<section class=\"outline-node single-node\" style=\"--depth:"
                      : "<section class=\"outline-node\" style=\"--depth:";
    out += std::to_string(depth);
    out += ";--node-accent:";
    out += themeAccentColour(node.theme);
    out += "\">\n      <h2 class=\"node-title\">";
    // The title is a flex row with a 9px gap, so a span for an empty icon would push the title
    // text to the right.
    if (node.icon && !node.icon->empty()) {
        out += "<span>";
        appendHtmlForPage(out, *node.icon);
        out += "</span>";
    }
    appendHtmlForPage(out, node.title);
    out += "</h2>\n      ";
    if (!node.tags.empty()) {
        out += "<div class=\"tags\">";
        for (const std::string& tag : node.tags) {
            out += "<span>#";
            appendHtmlForPage(out, tag);
            out += "</span>";
        }
        out += "</div>";
    }
    out += "\n      <div class=\"node-body\">";
    withBodyValue(node.body, [&out](const boost::json::value& body) { appendBodyHtml(out, body); });
    out += "</div>\n      ";
}

// Sections nest: a node's children follow its body inside its own section. The walk uses an
// explicit stack so that a deep tree cannot exhaust the call stack.
bool appendSections(const Project& project, std::string& out, const TextSink& sink, const NodeSupply& supply)
{
    // `node` is the place in the walked project, not the supplied form. A step with `closing` set
    // is the second visit, which writes just the end tag.
    struct Step {
        const OutlineNode* node;
        std::size_t depth;
        bool closing;
    };
    ExportTree tree(project.nodes);
    // Counts all nodes of the project, not just the top level; writePage uses the same count to
    // leave out the project title.
    const bool singleNode = project.nodes.size() == 1;
    std::vector<Step> pending;
    const auto& top = tree.topLevel();
    // Pushed in reverse so that the first sibling is popped first. With top nodes A and B and a
    // child C of A, the order is open A, open C, close C, close A, open B, close B.
    for (auto it = top.rbegin(); it != top.rend(); ++it) pending.push_back({*it, 0, false});

    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        // Handled before markVisited, since the node was marked when it was opened and its end tag
        // would otherwise be skipped.
        if (step.closing) {
            out += "\n    </section>";
            continue;
        }
        // A node turned away here pushes no closing step and no children, so start and end tags
        // stay paired.
        if (!tree.markVisited(step.node)) continue;
        // A supplied node is kept alive only until the next request, so `whole` is used up within
        // this turn. The stack and the child look-up keep to step.node, which belongs to the
        // project.
        const OutlineNode* whole = supply ? supply(*step.node) : step.node;
        // Ends the page with its open sections unclosed; the caller learns of it from the false
        // result.
        if (!whole) return false;
        appendSectionOpening(*whole, step.depth, singleNode, out);
        // A node at a time, so that only one body's markup is held.
        sink(out);
        // The sink receives a view into `out`, which is cleared right after, so it must use or
        // copy the text before it returns.
        out.clear();
        // Goes under the children on the stack, so it is popped after the whole subtree has been
        // written.
        pending.push_back({step.node, step.depth, true});
        const auto& children = tree.childrenOf(step.node);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, step.depth + 1, false});
    }
    return true;
}

} // namespace

// The result is put unescaped into a style attribute, so each value must be a plain CSS colour
// without quotes or semicolons.
std::string_view themeAccentColour(std::string_view theme)
{
    if (theme == "chatgpt") return "#3aa179";
    if (theme == "claude") return "#c96a43";
    if (theme == "gemini") return "#4c7edb";
    if (theme == "grok") return "#3a3a3a";
    return "#6b7280";
}

namespace {

bool writePage(const Project& project, std::string& out, const TextSink& sink, const NodeSupply& supply)
{
    out += kPageHead;
    appendHtmlForPage(out, project.name);
    out += kStyle;
    // A project without nodes still gets its title; exactly one node leaves it out.
    if (project.nodes.size() != 1) {
        out += "<h1 class=\"project-title\">";
        appendHtmlForPage(out, project.name);
        out += "</h1>";
    }
    out += "\n    ";
    // On an early end the foot is not written, and end tags still waiting in `out` do not reach
    // the sink.
    if (!appendSections(project, out, sink, supply)) return false;
    out += kPageFoot;
    // The last piece holds the end tags left since the last node and the foot; without any nodes
    // it is the whole page.
    sink(out);
    out.clear();
    return true;
}

} // namespace

std::string projectToHtml(const Project& project)
{
    // Measured first, then written into a string of that size: a string grown by doubling holds
    // two copies of a large page at its last step.
    std::size_t size = 0;
    // No supply is given in either pass, so the walk cannot be ended early and the returned bool
    // is not needed.
    writeProjectHtml(project, [&size](std::string_view piece) { size += piece.size(); });
    std::string out;
    out.reserve(size);
    writeProjectHtml(project, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

bool writeProjectHtml(const Project& project, const TextSink& sink, const NodeSupply& supply)
{
    std::string piece;
    return writePage(project, piece, sink, supply);
}

} // namespace nivora
