#include "ui/outline/global_search.h"

#include "host/utf8.h"

#include "ui/outline/body_text.h"
#include "ui/outline/joined_match.h"
#include "ui/text/locale_lower.h"
#include "ui/outline/search_text_cache.h"

namespace nivora {

namespace {

constexpr qsizetype kSnippetLead = 45;
constexpr qsizetype kSnippetLength = 120;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString globalSearchQuery(std::string_view searchText, std::string_view languageCode)
{
    return lowerForLanguage(fromUtf8(searchText).trimmed(), languageCode);
}

std::string searchSnippet(const QString& searchText, std::optional<qsizetype> matchPosition, const std::string& title)
{
    const qsizetype start = matchPosition ? std::max<qsizetype>(0, *matchPosition - kSnippetLead) : 0;
    QStringView piece = QStringView(searchText).mid(start, kSnippetLength);
    // A cut through a surrogate pair would leave half a character; it is dropped, not shown.
    if (!piece.isEmpty() && piece.front().isLowSurrogate()) piece = piece.mid(1);
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) piece.chop(1);

    // White-space runs become one space and the ends are trimmed, written straight as UTF-8:
    // a one-letter query can hit every node, so this runs thousands of times per keystroke.
    std::string out;
    out.reserve(static_cast<std::size_t>(piece.size()) + 8);
    bool pendingSpace = false;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c.isSpace()) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < piece.size() && piece[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, piece[++i]);
        else if (c.isSurrogate())
            code = 0xFFFD;
        appendUtf8(out, code);
    }
    if (out.empty()) return title;
    if (start > 0) out.insert(0, "…");
    if (start + kSnippetLength < searchText.size()) out += "…";
    return out;
}

std::vector<SearchHit> globalSearch(const Project& project, std::string_view searchText, std::string_view languageCode,
                                    SearchTextCache* cache)
{
    const QString query = globalSearchQuery(searchText, languageCode);
    if (query.isEmpty()) return {};
    SearchTextCache ownCache{std::string(languageCode)};
    SearchTextCache& texts = cache ? *cache : ownCache;
    texts.prune(project);

    std::vector<SearchHit> hits;
    std::vector<QStringView> parts;
    constexpr std::size_t kBodyPart = 1;
    for (std::size_t i = 0; i < project.nodes.size(); ++i) {
        const OutlineNode& node = project.nodes[i];
        const QString& lowered = texts.loweredSearchText(node.body, i);
        const qsizetype n = lowered.indexOf(query);
        if (n < 0) {
            // title, a space, the text, a space, the tags joined by single spaces; the text
            // itself was just searched, so only the title, the tags and the joins are left
            const SearchTextCache::NodeTexts nodeTexts = texts.nodeTexts(node);
            parts.assign({*nodeTexts.title, lowered});
            if (nodeTexts.tags->empty()) parts.push_back(QStringView());
            for (const QString& tag : *nodeTexts.tags) parts.push_back(tag);
            if (!occursInJoined(parts, query, kBodyPart)) continue;
        }
        hits.push_back({project.nodes.record(i), n >= 0 ? std::optional<qsizetype>(n) : std::nullopt});
    }
    return hits;
}

std::string hitSnippet(const SearchHit& hit, SearchTextCache* cache)
{
    const OutlineNode& node = *hit.node;
    if (cache) return searchSnippet(cache->searchText(node.body), hit.textMatchPosition, node.title);
    return searchSnippet(bodySearchText(node.body), hit.textMatchPosition, node.title);
}

} // namespace nivora
