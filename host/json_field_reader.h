#pragma once

#include "host/result.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nivora {

// Whose fields are read decides how a failure is worded: a command's arguments ("invalid args
// `key` for command `save_nvx`: …") or a record's fields ("missing field `id` in Project").
enum class FieldOwner { CommandArguments, Record };

// Reads typed fields out of one JSON object by exact key and keeps the first failure; after it,
// every read answers an empty value. Absent and null both mean "none" for the optional reads.
class JsonFieldReader {
public:
    // `name` is the command or the record; both must outlive the reader.
    JsonFieldReader(const boost::json::object& object, FieldOwner owner, std::string_view name);

    bool failed() const { return !m_error.empty(); }
    Error error() const { return fail(m_error); }

    std::string string(std::string_view key);
    std::optional<std::string> optionalString(std::string_view key);
    bool boolean(std::string_view key);
    std::optional<bool> optionalBoolean(std::string_view key);
    std::int64_t integer(std::string_view key);
    std::vector<std::string> strings(std::string_view key);
    // The value itself, of any type; nullptr when absent (a failure) or after a failure.
    const boost::json::value* any(std::string_view key);

    // A required field decoded by `decode` (a function of the value answering a Result); its
    // failure text is kept as the reason.
    template <class Decode>
    auto decoded(std::string_view key, Decode decode) -> std::decay_t<decltype(decode(*any(key)).value())>
    {
        using T = std::decay_t<decltype(decode(*any(key)).value())>;
        const boost::json::value* v = any(key);
        if (!v) return T();
        auto result = decode(*v);
        if (!result) return refuse(key, result.error()), T();
        return std::move(result).value();
    }

    // The field's value is not what it must be: `reason` is worded for the owner.
    void refuse(std::string_view key, const std::string& reason);
    // The field has the wrong type; `expected` as in "a string".
    void refuseType(std::string_view key, std::string_view expected);
    // Keeps `text` as it is when nothing failed before.
    void setError(std::string text);

private:
    const boost::json::value* require(std::string_view key);

    const boost::json::object& m_object;
    FieldOwner m_owner;
    std::string_view m_name;
    std::string m_error;
};

} // namespace nivora
