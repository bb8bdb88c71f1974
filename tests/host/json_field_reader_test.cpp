/*
 * Checks how JsonFieldReader reads typed fields from a JSON object and how it words a failure. The
 * same wrong read is run once for command arguments and once for a record, since the owner decides
 * the wording. A read does not return its error: the reader keeps the first one, and the caller
 * asks for it afterwards through error() or failed().
 */
#include "host/json_field_reader.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace nivora;
namespace json = boost::json;

namespace {

// A decoder to pass to decoded(). It returns just the reason, and the reader puts the field and
// its owner in front: -1 in "neg" ends up as "invalid field `neg` in Project: expected a positive
// number".
Result<int> positive(const json::value& v)
{
    if (v.is_int64() && v.get_int64() > 0) return static_cast<int>(v.get_int64());
    return fail("expected a positive number");
}

} // namespace

TEST(JsonFieldReader, WordsEachFailureForArgumentsOrRecords)
{
    const json::object object = json::parse(R"({"s":"x","n":1,"b":true,"list":["a",2],"neg":-1})").as_object();
    struct Case {
        const char* name;
        // The value read is thrown away in the cases, because what matters is the error left in
        // the reader.
        std::function<void(JsonFieldReader&)> read;
        const char* argumentsText;
        const char* recordText;
    };
    const Case cases[] = {
        {"missing", [](JsonFieldReader& r) { (void)r.string("gone"); },
         "invalid args `gone` for command `save_nvx`: missing required key", "missing field `gone` in Project"},
        {"string", [](JsonFieldReader& r) { (void)r.string("n"); },
         "invalid args `n` for command `save_nvx`: expected a string",
         "invalid type for field `n` in Project: expected a string"},
        {"optional string", [](JsonFieldReader& r) { (void)r.optionalString("b"); },
         "invalid args `b` for command `save_nvx`: expected a string or null",
         "invalid type for field `b` in Project: expected a string or null"},
        {"boolean", [](JsonFieldReader& r) { (void)r.boolean("s"); },
         "invalid args `s` for command `save_nvx`: expected a boolean",
         "invalid type for field `s` in Project: expected a boolean"},
        {"integer", [](JsonFieldReader& r) { (void)r.integer("b"); },
         "invalid args `b` for command `save_nvx`: expected a 64-bit integer",
         "invalid type for field `b` in Project: expected a 64-bit integer"},
        {"strings", [](JsonFieldReader& r) { (void)r.strings("list"); },
         "invalid args `list` for command `save_nvx`: expected an array of strings",
         "invalid type for field `list` in Project: expected an array of strings"},
        {"decoded", [](JsonFieldReader& r) { (void)r.decoded("neg", positive); },
         "invalid args `neg` for command `save_nvx`: expected a positive number",
         "invalid field `neg` in Project: expected a positive number"},
        // Only the first failure is kept.
        {"first failure", [](JsonFieldReader& r) { (void)r.string("n"), (void)r.string("gone"); },
         "invalid args `n` for command `save_nvx`: expected a string",
         "invalid type for field `n` in Project: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonFieldReader arguments(object, FieldOwner::CommandArguments, "save_nvx");
        c.read(arguments);
        EXPECT_EQ(arguments.error().message, c.argumentsText);
        // A fresh reader, because the first one already holds an error and would keep it.
        JsonFieldReader record(object, FieldOwner::Record, "Project");
        c.read(record);
        EXPECT_EQ(record.error().message, c.recordText);
    }
}

TEST(JsonFieldReader, ReadsValuesAndTakesNullOrAbsenceAsNone)
{
    const json::object object
        = json::parse(R"({"s":"x","empty":"","none":null,"n":9007199254740993,"b":false,"list":["a","b"],"p":3})")
              .as_object();
    JsonFieldReader r(object, FieldOwner::Record, "OutlineNode");
    EXPECT_EQ(r.string("s"), "x");
    // An empty string is a value, whereas null and a missing key both give none.
    EXPECT_EQ(r.optionalString("empty"), std::optional<std::string>(""));
    EXPECT_EQ(r.optionalString("none"), std::nullopt);
    EXPECT_EQ(r.optionalString("absent"), std::nullopt);
    EXPECT_EQ(r.optionalBoolean("none"), std::nullopt);
    // This is 2^53 + 1, which a double cannot hold. A reader that went through floating point
    // would return 9007199254740992.
    EXPECT_EQ(r.integer("n"), 9007199254740993);
    EXPECT_FALSE(r.boolean("b"));
    EXPECT_EQ(r.strings("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.decoded("p", positive), 3);
    // Covers all the reads above, so taking null or absence as none must not have recorded an
    // error.
    EXPECT_FALSE(r.failed());
}
