/*
 * Turns the members of one JSON object into C++ values, with one kept error text that steers the
 * later reads. Required reads go through require, which finds the key or words its absence; the
 * typed read then checks the JSON kind and converts. A caller can thus read a whole record in a
 * row and check failed() once at the end.
 */
#include "host/json_field_reader.h"

#include <boost/json.hpp>

#include <cstdint>

namespace nivora {

namespace json = boost::json;

JsonFieldReader::JsonFieldReader(const json::object& object, FieldOwner owner, std::string_view name)
    : m_object(object), m_owner(owner), m_name(name)
{}

void JsonFieldReader::setError(std::string text)
{
    // The text itself is the failure flag: an empty one would leave failed() false and let later
    // reads go on.
    if (m_error.empty()) m_error = std::move(text);
}

void JsonFieldReader::refuse(std::string_view key, const std::string& reason)
{
    if (m_owner == FieldOwner::CommandArguments)
        setError("invalid args `" + std::string(key) + "` for command `" + std::string(m_name) + "`: " + reason);
    else
        setError("invalid field `" + std::string(key) + "` in " + std::string(m_name) + ": " + reason);
}

void JsonFieldReader::refuseType(std::string_view key, std::string_view expected)
{
    // For arguments a wrong type is one more reason passed to refuse, giving "invalid args `id`
    // for command `x`: expected a string"; a record gets a sentence of its own.
    if (m_owner == FieldOwner::CommandArguments)
        refuse(key, "expected " + std::string(expected));
    else
        setError("invalid type for field `" + std::string(key) + "` in " + std::string(m_name) + ": expected "
                 + std::string(expected));
}

const json::value* JsonFieldReader::require(std::string_view key)
{
    // After a failure even a present key answers nullptr, so the null check in each typed read
    // covers both cases.
    if (failed()) return nullptr;
    const json::value* v = m_object.if_contains(key);
    if (v) return v;
    if (m_owner == FieldOwner::CommandArguments)
        refuse(key, "missing required key");
    else
        setError("missing field `" + std::string(key) + "` in " + std::string(m_name));
    return nullptr;
}

const json::value* JsonFieldReader::any(std::string_view key)
{
    return require(key);
}

std::string JsonFieldReader::string(std::string_view key)
{
    const json::value* v = require(key);
    if (!v) return {};
    if (!v->is_string()) return refuseType(key, "a string"), std::string();
    return std::string(v->get_string());
}

std::optional<std::string> JsonFieldReader::optionalString(std::string_view key)
{
    if (failed()) return std::nullopt;
    const json::value* v = m_object.if_contains(key);
    // Null is no failure here, whereas string() refuses it as a wrong type.
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) return refuseType(key, "a string or null"), std::nullopt;
    return std::string(v->get_string());
}

bool JsonFieldReader::boolean(std::string_view key)
{
    const json::value* v = require(key);
    if (!v) return false;
    if (!v->is_bool()) return refuseType(key, "a boolean"), false;
    return v->get_bool();
}

std::optional<bool> JsonFieldReader::optionalBoolean(std::string_view key)
{
    if (failed()) return std::nullopt;
    const json::value* v = m_object.if_contains(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_bool()) return refuseType(key, "a boolean"), std::nullopt;
    return v->get_bool();
}

std::int64_t JsonFieldReader::integer(std::string_view key)
{
    const json::value* v = require(key);
    // Zero is also a valid value, so only failed() tells the two apart.
    if (!v) return 0;
    if (v->is_int64()) return v->get_int64();
    // An unsigned value is taken only while it fits: 9223372036854775807 passes,
    // 9223372036854775808 is refused. A number held as a double, such as 1.0, is refused too.
    if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v->get_uint64());
    refuseType(key, "a 64-bit integer");
    return 0;
}

std::vector<std::string> JsonFieldReader::strings(std::string_view key)
{
    std::vector<std::string> out;
    const json::value* v = require(key);
    if (!v) return out;
    if (!v->is_array()) return refuseType(key, "an array of strings"), out;
    out.reserve(v->get_array().size());
    for (const json::value& item : v->get_array()) {
        // One bad item discards the whole list: ["a", 1] answers an empty vector and a failure,
        // not a vector holding "a".
        if (!item.is_string()) return refuseType(key, "an array of strings"), std::vector<std::string>();
        out.emplace_back(item.get_string());
    }
    return out;
}

} // namespace nivora
