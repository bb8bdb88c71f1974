/*
 * Keeps a body as a finished value, as JSON text or as a list of elements, and derives the other
 * forms on demand. Copies of a Body share one Data, whose late-filled fields are guarded by two
 * once flags: built for the whole value, split for the element list. A factory that already
 * supplies one of these forms uses up its flag, so readers can go through call_once without asking
 * which factory ran. Text must be parsed before its kind is known, so even isDocument may trigger
 * the parse.
 */
#include "host/body.h"

#include "host/json_text.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parser.hpp>
#include <boost/json/serializer.hpp>

#include <algorithm>

namespace nivora {

namespace json = boost::json;

namespace {

// A document with no members but its type and content: its elements say all of it.
bool isPlainDocument(const json::value& value)
{
    const json::object* object = value.if_object();
    if (!object) return false;
    const json::value* type = object->if_contains("type");
    if (!type || !type->is_string() || type->get_string() != "doc") return false;
    const json::value* content = object->if_contains("content");
    // Counting members rules out extra ones: {"type":"doc"} has one, with content two, and an
    // added "attrs" makes the count wrong either way.
    if (object->size() != (content ? 2u : 1u)) return false;
    return !content || content->is_array();
}

// Serialises straight into `out`, without a string of its own.
void appendJson(std::string& out, const json::value& value)
{
    json::serializer serializer;
    serializer.reset(&value);
    while (!serializer.done()) {
        // The serializer resumes where it stopped, so a full buffer only means growing and reading
        // again. With 4000 of 4096 bytes used, the first read gets 96 bytes, then the capacity
        // doubles to 8192.
        if (out.size() == out.capacity()) out.reserve(std::max<std::size_t>(out.capacity() * 2, 4096));
        const std::size_t used = out.size();
        out.resize(out.capacity());
        const json::string_view written = serializer.read(out.data() + used, out.size() - used);
        // Cuts off the part of the enlarged string that the serializer did not fill.
        out.resize(used + written.size());
    }
}

// Text that is malformed, incomplete, followed by more data or nested deeper than kMaxJsonDepth
// gives null, not an error. The result uses the given storage in both cases.
json::value parsedOrNull(std::string_view text, json::storage_ptr storage = {})
{
    json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    json::parser parser({}, options);
    parser.reset(storage);
    json::error_code error;
    parser.write(text.data(), text.size(), error);
    if (error) return json::value(nullptr, std::move(storage));
    return parser.release();
}

// Gives elements() something to return by reference when a body has no list, or when there is no
// body at all.
const std::vector<Body::Element>& noElements()
{
    static const std::vector<Body::Element> none;
    return none;
}

} // namespace

Body Body::ofValue(json::value value)
{
    auto data = std::make_shared<Data>();
    data->whole = std::make_shared<const json::value>(std::move(value));
    data->document = isPlainDocument(*data->whole);
    // Uses up the flag so that operator* does not run its builder, which would replace this value
    // with a document made from the empty element list.
    std::call_once(data->built, [] {});
    data->ready.store(true, std::memory_order_release);
    Body body;
    body.m_data = std::move(data);
    return body;
}

Body Body::parsedForOneRead(std::string_view text)
{
    // The value holds a counted reference to the arena, so the arena lives as long as the value
    // does.
    return ofValue(parsedOrNull(text, json::make_shared_resource<json::monotonic_resource>()));
}

Body Body::ofJsonText(std::string text)
{
    auto data = std::make_shared<Data>();
    data->text = std::move(text);
    data->fromText = true;
    Body body;
    body.m_data = std::move(data);
    return body;
}

Body Body::ofElements(std::vector<Element> elements)
{
    auto data = std::make_shared<Data>();
    data->elements = std::move(elements);
    data->document = true;
    data->madeOfElements = true;
    // The list is already complete. Without this, elements() would run its splitter and read the
    // whole value, which is still null at this point.
    std::call_once(data->split, [] {});
    Body body;
    body.m_data = std::move(data);
    return body;
}

const json::value& Body::operator*() const
{
    // The body must not be empty: there is no null check, so callers test the handle first.
    const Data& data = *m_data;
    // Copies on several threads may ask at once; one builds while the others wait for the result.
    std::call_once(data.built, [&data] {
        if (data.fromText) {
            data.whole = std::make_shared<const json::value>(parsedOrNull(data.text));
            data.document = isPlainDocument(*data.whole);
            // Set last and with release order, so whoever sees ready through isUnparsedText also
            // sees the finished value.
            data.ready.store(true, std::memory_order_release);
            return;
        }
        json::array content;
        content.reserve(data.elements.size());
        // Copies each element into the new array, so the whole value and the shared elements are
        // independent of each other.
        for (const Element& element : data.elements) content.push_back(*element);
        json::object doc;
        doc["type"] = "doc";
        doc["content"] = std::move(content);
        data.whole = std::make_shared<const json::value>(std::move(doc));
    });
    return *data.whole;
}

const std::vector<Body::Element>& Body::elements() const
{
    // This call comes first for a second reason: it parses stored text, and the splitter below
    // needs the whole value to be there.
    if (!isDocument()) return noElements();
    const Data& data = *m_data;
    std::call_once(data.split, [&data] {
        const std::shared_ptr<const json::value>& whole = data.whole;
        if (const json::value* content = whole->get_object().if_contains("content")) {
            data.elements.reserve(content->get_array().size());
            // Each element shares the whole value, so it lives as long as any of them does.
            for (const json::value& element : content->get_array()) data.elements.push_back(Element(whole, &element));
        }
    });
    return data.elements;
}

bool Body::isDocument() const
{
    if (!m_data) return false;
    // The parsed value is kept, so a mere question about the kind ends the unparsed state of the
    // body.
    if (m_data->fromText) (void)**this; // known once parsed
    return m_data->document;
}

bool sameJson(const json::value& a, const json::value& b)
{
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case json::kind::object: {
            const json::object& x = a.get_object();
            const json::object& y = b.get_object();
            if (x.size() != y.size()) return false;
            // Keys are unique within an object, so with equal sizes it is enough to find each
            // member of x in y. The order of members does not matter.
            for (const auto& member : x) {
                const json::value* other = y.if_contains(member.key());
                if (!other || !sameJson(member.value(), *other)) return false;
            }
            return true;
        }
        case json::kind::array: {
            const json::array& x = a.get_array();
            const json::array& y = b.get_array();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!sameJson(x[i], y[i])) return false;
            return true;
        }
        default: return a == b;
    }
}

void appendBodyJson(std::string& out, const Body& body)
{
    if (!body) {
        out += "null";
        return;
    }
    // The text is parsed and written anew, not copied: spacing between tokens disappears, and text
    // that is not JSON comes out as null.
    if (body.isUnparsedText()) {
        // The bytes a parsed body writes, without keeping the value.
        withBodyValue(body, [&out](const json::value& value) { appendJson(out, value); });
        return;
    }
    // A body that is not made of elements has its whole value at hand by now. Only a list with
    // entries is worth writing piece by piece to avoid building that value.
    if (!body.isMadeOfElements() || body.elements().empty()) {
        appendJson(out, *body);
        return;
    }
    // The bytes of the whole value, which is built with the type first.
    out += R"({"type":"doc","content":[)";
    bool first = true;
    for (const Body::Element& element : body.elements()) {
        if (!first) out += ',';
        first = false;
        appendJson(out, *element);
    }
    out += "]}";
}

void withBodyValue(const Body& body, const std::function<void(const json::value&)>& visit)
{
    if (!body) {
        visit(json::value(nullptr));
        return;
    }
    if (body.isUnparsedText()) {
        // The value lives only for the visit: one arena, given back whole, instead of a heap
        // allocation and a free for every member.
        json::monotonic_resource arena;
        // Declared after the arena, so it is destroyed before the memory it lives in.
        const json::value value = parsedOrNull(body.jsonText(), &arena);
        visit(value);
        return;
    }
    visit(*body);
}

} // namespace nivora
