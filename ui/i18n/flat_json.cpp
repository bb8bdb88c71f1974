/*
 * Reads one flat JSON document into a FlatJson by handling parser events directly, without
 * building a JSON tree. The parser calls the handler for each piece it meets; the handler collects
 * text in two buffers, moves it into the result when a string ends, and stops the parse at
 * anything nested or not text. parseFlatJson then prefers the handler's own reason to the parser's
 * message and refuses leftover input.
 */
#include "ui/i18n/flat_json.h"

#include <boost/json/basic_parser_impl.hpp>

#include <cstdint>
#include <limits>

namespace nivora {

namespace json = boost::json;

namespace {

class FlatJsonHandler {
public:
    // The parser demands these limits from its handler; the largest values mean that length alone
    // refuses nothing.
    static constexpr std::size_t max_object_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_array_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_key_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_string_size = std::numeric_limits<std::size_t>::max();

    FlatJson result;
    std::string failure;

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }

    bool on_object_begin(json::error_code& ec)
    {
        // The old depth is tested: in {"a":{}} the outer brace sees 0 and passes, the inner sees 1
        // and is refused.
        if (m_depth++ != 0) return refuse(ec, "nested object");
        result.isObject = true;
        return true;
    }
    bool on_object_end(std::size_t, json::error_code&)
    {
        --m_depth;
        return true;
    }
    bool on_array_begin(json::error_code& ec)
    {
        if (m_depth++ != 0) return refuse(ec, "nested array");
        result.isObject = false;
        return true;
    }
    bool on_array_end(std::size_t, json::error_code&)
    {
        --m_depth;
        return true;
    }

    bool on_key_part(json::string_view part, std::size_t, json::error_code&)
    {
        // A key may come in several parts, the last of them through on_key, so both append.
        m_key.append(part.data(), part.size());
        return true;
    }
    bool on_key(json::string_view part, std::size_t, json::error_code&)
    {
        m_key.append(part.data(), part.size());
        return true;
    }
    bool on_string_part(json::string_view part, std::size_t, json::error_code&)
    {
        m_text.append(part.data(), part.size());
        return true;
    }
    bool on_string(json::string_view part, std::size_t, json::error_code& ec)
    {
        m_text.append(part.data(), part.size());
        // Depth 0 here means the whole document is a bare string such as "abc".
        if (m_depth == 0) return refuse(ec, "expected an object or an array");
        if (result.isObject) {
            result.members.emplace_back(std::move(m_key), std::move(m_text));
        } else {
            result.items.push_back(std::move(m_text));
        }
        // Moving leaves a string with an unspecified value, so both buffers are cleared before the
        // next member appends to them.
        m_key.clear();
        m_text.clear();
        return true;
    }

    bool on_number_part(json::string_view, json::error_code& ec) { return refuse(ec, "expected text"); }
    bool on_int64(std::int64_t, json::string_view, json::error_code& ec) { return refuse(ec, "expected text"); }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code& ec) { return refuse(ec, "expected text"); }
    bool on_double(double, json::string_view, json::error_code& ec) { return refuse(ec, "expected text"); }
    bool on_bool(bool, json::error_code& ec) { return refuse(ec, "expected text"); }
    bool on_null(json::error_code& ec) { return refuse(ec, "expected text"); }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

private:
    bool refuse(json::error_code& ec, const char* why)
    {
        // The error code only tells the parser to stop; the first reason is kept here for
        // parseFlatJson to report.
        if (failure.empty()) failure = why;
        ec = json::error::syntax;
        return false;
    }

    int m_depth = 0;
    std::string m_key;
    std::string m_text;
};

} // namespace

Result<FlatJson> parseFlatJson(std::string_view text)
{
    json::basic_parser<FlatJsonHandler> parser(json::parse_options{});
    json::error_code ec;
    // Passing false says that no more input follows, so a document cut short is an error, not a
    // wait for the rest.
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec) {
        const std::string& why = parser.handler().failure;
        return fail(why.empty() ? ec.message() : why);
    }
    // The parser stops after one document; anything behind it is not ours to ignore.
    if (used != text.size()) return fail("extra data after the document");
    return std::move(parser.handler().result);
}

} // namespace nivora
