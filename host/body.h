#pragma once

#include <boost/json/value.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// A node body: immutable and shared, so copying a project or a history step never copies a
// body (bodies can hold megabytes of pictures). A document body also holds each of its
// top-level elements as a shared value of its own: the editor's body after a keystroke shares
// every element the keystroke did not touch with the body before it.
class Body {
public:
    using Element = std::shared_ptr<const boost::json::value>;

    Body() = default;
    Body(std::nullptr_t) {}

    // Any stored value; a document's elements point into it.
    static Body ofValue(boost::json::value value);
    // The document {"type":"doc","content":[elements]}. Its whole value is built only when
    // someone asks for it.
    static Body ofElements(std::vector<Element> elements);
    // A body as stored: JSON text, parsed when first read as a value (a file's thousands of
    // notes are mostly never opened). Text that is not JSON reads as null.
    static Body ofJsonText(std::string text);
    // Stored text parsed at once into an arena the value owns: for a body read once and then
    // dropped (an export reading a file), which so needs no copy of its text.
    static Body parsedForOneRead(std::string_view text);

    explicit operator bool() const { return bool(m_data); }
    // The whole value; for a body made of elements it is built once, on first use.
    const boost::json::value& operator*() const;
    const boost::json::value* operator->() const { return &**this; }
    // The top-level elements of a document body, each shared; empty for any other value.
    const std::vector<Element>& elements() const;
    // Each top-level element of a document body in order, without listing them as shared
    // values (what a reader that only walks the body wants).
    template <class Visit>
    void forEachElement(Visit visit) const
    {
        if (!isDocument()) return;
        if (m_data->madeOfElements) {
            for (const Element& element : m_data->elements) visit(*element);
            return;
        }
        if (const boost::json::value* content = m_data->whole->get_object().if_contains("content"))
            for (const boost::json::value& element : content->get_array()) visit(element);
    }
    // Whether the elements are the whole body (a document without other members).
    bool isDocument() const;
    // Whether the body was made of elements (its whole value is built only on demand).
    bool isMadeOfElements() const { return m_data && m_data->madeOfElements; }
    // Whether the body is stored text that nobody has read as a value yet.
    bool isUnparsedText() const { return m_data && m_data->fromText && !m_data->ready.load(std::memory_order_acquire); }
    // The stored text of a body made of text; empty for any other body.
    std::string_view jsonText() const { return m_data ? std::string_view(m_data->text) : std::string_view(); }
    // Which body this is: equal for copies of one body, whatever the contents.
    const void* identity() const { return m_data.get(); }

    // Keeps every value of the body alive: for pointers into it that outlive this handle.
    std::shared_ptr<const void> owner() const { return m_data; }
    // For caches keyed by body: a weak reference and whether it was taken from this body. The
    // weak reference keeps its control block allocated, so no later body can match it.
    std::weak_ptr<const void> weak() const { return m_data; }
    bool isSame(const std::weak_ptr<const void>& weak) const
    {
        return !weak.owner_before(m_data) && !m_data.owner_before(weak);
    }

    friend bool operator==(const Body& a, const Body& b) { return a.m_data == b.m_data; }

private:
    struct Data {
        mutable bool document = false;
        bool madeOfElements = false;
        bool fromText = false;
        std::string text;
        mutable std::atomic<bool> ready{false};
        // A stored body lists its elements only when first asked (an open note): a project of
        // thousands of bodies does not hold a list for each.
        mutable std::once_flag split;
        mutable std::vector<Element> elements;
        mutable std::once_flag built;
        mutable std::shared_ptr<const boost::json::value> whole;
    };
    std::shared_ptr<const Data> m_data;
};

inline Body makeBody(boost::json::value value)
{
    return Body::ofValue(std::move(value));
}

// Deep equality without copying (Boost.JSON's own comparison of objects copies members).
// Kinds must match: 1 and 1.0 differ.
bool sameJson(const boost::json::value& a, const boost::json::value& b);

// The body's JSON text, the same bytes as serialising its whole value, without building it.
void appendBodyJson(std::string& out, const Body& body);

// Hands the body's value to `visit` (null for no body) without keeping a value parsed for the
// purpose: a reader that passes over every body once (an export) holds one at a time. The
// value may live in an arena that ends with the visit: a copy that outlives it must be made
// with storage of its own (`boost::json::value(v, {})`).
void withBodyValue(const Body& body, const std::function<void(const boost::json::value&)>& visit);

} // namespace nivora
