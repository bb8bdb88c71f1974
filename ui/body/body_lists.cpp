/*
 * Scans the top-level content of a body from left to right and folds a list, an empty paragraph
 * and a list of the same type into one list until no such triple is left.
 */
#include "ui/body/body_lists.h"

#include "ui/body/body_schema.h"

namespace nivora {

namespace json = boost::json;

namespace {

bool isList(const json::value& node)
{
    const ElementSpec* schema = elementSpec(nodeType(node));
    return schema && schema->isList();
}

// A paragraph holding a hard break is not empty.
bool isEmptyParagraph(const json::value& node)
{
    return nodeType(node) == "paragraph" && contentOf(node).empty();
}

} // namespace

json::value mergeSplitLists(const json::value& body)
{
    const auto* doc = body.if_object();
    const auto* stored = doc ? doc->if_contains("content") : nullptr;
    if (!stored || !stored->is_array()) return body;

    json::array content = stored->get_array();
    bool changed = false;
    std::size_t i = 0;
    while (i + 2 < content.size()) {
        const json::value& a = content[i];
        const json::value& b = content[i + 2];
        if (!isList(a) || !isEmptyParagraph(content[i + 1]) || nodeType(b) != nodeType(a)) {
            ++i;
            continue;
        }
        json::array items(contentOf(a).begin(), contentOf(a).end());
        for (const json::value& item : contentOf(b)) items.push_back(item);
        json::object merged = a.get_object();
        if (items.empty())
            merged.erase("content");
        else
            merged["content"] = std::move(items);
        // i stays in place after a merge, so the joined list is tested against what follows: three
        // lists with an empty paragraph between neighbours end up as one. a and b refer into
        // content and must not be used past this point.
        content[i] = std::move(merged);
        content.erase(content.begin() + i + 1, content.begin() + i + 3);
        changed = true;
    }
    if (!changed) return body;
    json::value result = body;
    result.get_object()["content"] = std::move(content);
    return result;
}

} // namespace nivora
