/*
 * Turns note bodies into lists of shared elements and back. snapshotOf() compares a new body with
 * the previous snapshot from both ends through sameJson() and copies just the stretch between;
 * bodyOf() copies every element into a new doc.
 */
#include "ui/notes/body_snapshot.h"

#include "ui/notes/body_schema.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace nivora {

namespace json = boost::json;

bool sameJson(const json::value& a, const json::value& b)
{
    // Different kinds differ (1 and 1.0 too, as for Boost): at worst an element is copied.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case json::kind::object: {
        const json::object& x = a.get_object();
        const json::object& y = b.get_object();
        if (x.size() != y.size())
            return false;
        // Equal sizes and unique keys make one direction enough; member order does not matter.
        for (const auto& member : x) {
            const json::value* other = y.if_contains(member.key());
            if (!other || !sameJson(member.value(), *other))
                return false;
        }
        return true;
    }
    case json::kind::array: {
        const json::array& x = a.get_array();
        const json::array& y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameJson(x[i], y[i]))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

// Each element points into the body but shares ownership of the whole, so the body lives as long
// as one such element does. A null body gives a snapshot without elements.
Snapshot snapshotSharing(const Body& body)
{
    auto snapshot = std::make_shared<BodySnapshot>();
    if (body)
        for (const json::value& element : contentOf(*body))
            snapshot->elements.push_back(Body(body, &element)); // shares the body itself
    return snapshot;
}

Snapshot snapshotOf(const json::value& body, const Snapshot& previous)
{
    const auto content = contentOf(body);
    auto snapshot = std::make_shared<BodySnapshot>();
    const std::size_t n = content.size();
    const std::size_t m = previous ? previous->elements.size() : 0;
    // Previous A, B, C and new A, X, C give prefix 1 and suffix 1, so only X is copied.
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && sameJson(content[prefix], *previous->elements[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    // The limits stop the suffix from reusing an element the prefix took. Previous A and new A, A:
    // prefix 1 leaves no room in previous, so suffix is 0 and the second A is copied.
    while (suffix < n - prefix && suffix < m - prefix
        && sameJson(content[n - 1 - suffix], *previous->elements[m - 1 - suffix]))
        ++suffix;
    snapshot->elements.reserve(n);
    for (std::size_t i = 0; i < prefix; ++i)
        snapshot->elements.push_back(previous->elements[i]);
    for (std::size_t i = prefix; i < n - suffix; ++i)
        snapshot->elements.push_back(makeBody(content[i]));
    for (std::size_t i = m - suffix; i < m; ++i)
        snapshot->elements.push_back(previous->elements[i]);
    return snapshot;
}

Body bodyOf(const Snapshot& snapshot)
{
    json::array content;
    if (snapshot) {
        content.reserve(snapshot->elements.size());
        for (const Body& element : snapshot->elements)
            content.push_back(*element);
    }
    json::object doc;
    doc["type"] = "doc";
    // A note without elements gets no content key at all.
    if (!content.empty())
        doc["content"] = std::move(content);
    return makeBody(std::move(doc));
}

} // namespace nivora
