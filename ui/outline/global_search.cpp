#include "ui/outline/global_search.h"

#include "ui/outline/joined_match.h"
#include "ui/outline/locale_lower.h"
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
    QString piece = searchText.mid(start, kSnippetLength);
    // A cut through a surrogate pair would leave half a character; it is dropped, not shown.
    if (!piece.isEmpty() && piece.front().isLowSurrogate()) piece.remove(0, 1);
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) piece.chop(1);
    piece = piece.simplified();
    if (piece.isEmpty()) return title;
    if (start > 0) piece.prepend(u'…');
    if (start + kSnippetLength < searchText.size()) piece.append(u'…');
    return piece.toStdString();
}

std::vector<SearchHit> globalSearch(const Project& project, std::string_view searchText,
                                    std::string_view languageCode, SearchTextCache* cache)
{
    const QString query = globalSearchQuery(searchText, languageCode);
    if (query.isEmpty()) return {};
    SearchTextCache ownCache{std::string(languageCode)};
    SearchTextCache& texts = cache ? *cache : ownCache;
    texts.prune(project);

    std::vector<SearchHit> hits;
    std::vector<QStringView> parts;
    for (const OutlineNode& node : project.nodes) {
        const QString& lowered = texts.loweredSearchText(node.body);
        const qsizetype n = lowered.indexOf(query);
        if (n < 0) {
            // title, a space, the text, a space, the tags joined by single spaces
            const std::vector<QString>& tags = texts.loweredTags(node);
            parts.assign({texts.loweredTitle(node), lowered});
            if (tags.empty()) parts.push_back(QStringView());
            for (const QString& tag : tags) parts.push_back(tag);
            if (!occursInJoined(parts, query)) continue;
        }
        const std::optional<qsizetype> at = n >= 0 ? std::optional<qsizetype>(n) : std::nullopt;
        hits.push_back({node.id, node.title, node.icon, searchSnippet(texts.searchText(node.body), at, node.title)});
    }
    return hits;
}

} // namespace nivora
