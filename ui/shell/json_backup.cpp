/*
 * Turns a project into readable JSON text for a backup and derives the matching file name. The
 * project's JSON is placed in a small envelope object, which a recursive writer then appends piece
 * by piece to a single string.
 */
#include "ui/shell/json_backup.h"

#include "host/record_json.h"

#include <boost/json.hpp>

namespace nivora {

namespace json = boost::json;

namespace {

// The caller has already written whatever stands before the value on its line, so the opening
// bracket gets no indentation here. depth counts the enclosing containers: at depth 1, members are
// indented by four spaces and the closing bracket by two.
void writeIndented(const json::value& value, std::string& out, int depth)
{
    const std::string inner(2 * (depth + 1), ' ');
    const std::string outer(2 * depth, ' ');
    if (const json::object* object = value.if_object()) {
        if (object->empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& member : *object) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            // Passing the key through the serializer as a string value adds the quotes and escapes
            // special characters, so a key containing a quote still gives valid JSON.
            out += json::serialize(json::value(member.key()));
            out += ": ";
            writeIndented(member.value(), out, depth + 1);
        }
        out += "\n" + outer + "}";
    } else if (const json::array* array = value.if_array()) {
        if (array->empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const json::value& item : *array) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            writeIndented(item, out, depth + 1);
        }
        out += "\n" + outer + "]";
    } else {
        out += json::serialize(value);
    }
}

} // namespace

std::string indentedJson(const json::value& value)
{
    std::string out;
    writeIndented(value, out, 0);
    return out;
}

std::string jsonBackupText(const Project& project)
{
    json::object backup;
    // A Boost.JSON object keeps insertion order, so the order of these assignments is the order in
    // the text.
    backup["format"] = kJsonBackupFormat;
    backup["encrypted"] = false;
    backup["project"] = projectToJson(project);
    return indentedJson(backup);
}

QString jsonBackupFileName(const Project& project)
{
    return QString::fromStdString(project.name) + ".nvx.json";
}

} // namespace nivora
