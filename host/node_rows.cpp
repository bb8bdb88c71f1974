/*
 * Turns an outline node into the values of its table row, and writes the metadata and project rows
 * stored beside the nodes. Body and tags are rendered to text first; the node then feeds both
 * bindNodeRow, which fills the insert, and nodeRowValues, from which the row's digest is taken.
 * Both must convert a field alike, or the digest would not describe the stored row.
 */
#include "host/node_rows.h"

#include "host/sqlite_statement.h"

#include <boost/json.hpp>
#include <sqlite3.h>

namespace nivora {

namespace json = boost::json;

void writeBodyText(std::string& out, const Body& body)
{
    // The body is appended, so without this the previous node's text would stay in front of it in
    // the reused buffer.
    out.clear();
    appendBodyJson(out, body);
}

void writeTagsText(std::string& out, const std::vector<std::string>& tags)
{
    const json::value array(json::array(tags.begin(), tags.end()));
    out = json::serialize(array);
}

NodeRowValues nodeRowValues(const OutlineNode& node, const Digest& body, std::string_view tags)
{
    NodeRowValues row;
    row.id = node.id;
    if (node.parentId) row.parentId = *node.parentId;
    row.orderIndex = node.orderIndex;
    row.title = node.title;
    if (node.icon) row.icon = *node.icon;
    row.body = body;
    row.theme = node.theme;
    row.tags = tags;
    row.collapsed = node.collapsed ? 1 : 0;
    row.locked = node.locked ? 1 : 0;
    row.createdAt = node.createdAt;
    row.updatedAt = node.updatedAt;
    return row;
}

int bindNodeRow(Statement& statement, const OutlineNode& node, std::string_view body, std::string_view tags)
{
    int rc = SQLITE_OK;
    // Later binds still run after a failure, but the first code is kept: if parameter 4 fails and
    // 5 succeeds, the answer is still the code from 4.
    auto bound = [&rc](int result) {
        if (rc == SQLITE_OK) rc = result;
    };
    bound(statement.bindText(1, node.id));
    bound(statement.bindOptionalText(2, node.parentId));
    bound(statement.bindInt64(3, node.orderIndex));
    bound(statement.bindText(4, node.title));
    bound(statement.bindOptionalText(5, node.icon));
    bound(statement.bindText(6, body));
    bound(statement.bindText(7, node.theme));
    bound(statement.bindText(8, tags));
    bound(statement.bindInt64(9, node.collapsed ? 1 : 0));
    bound(statement.bindInt64(10, node.locked ? 1 : 0));
    bound(statement.bindText(11, node.createdAt));
    bound(statement.bindText(12, node.updatedAt));
    return rc;
}

Result<void> insertHeaderRows(sqlite3* db, const Project& project, bool passwordProtected)
{
    {
        // One statement inserts both rows. The flag is stored as the text "1" or "0", and
        // readProjectHeader compares it with "1".
        Result<Statement> metadata = Statement::prepare(
            db, "INSERT INTO metadata (key, value) VALUES ('format_version', '2.0'), ('password_protected', ?1)");
        if (!metadata) return metadata.failure();
        metadata->bindText(1, passwordProtected ? "1" : "0");
        if (metadata->step() != SQLITE_DONE) return fail(databaseError(db));
    }
    Result<Statement> row = Statement::prepare(
        db, "INSERT INTO project (id, name, selected_id, updated_at) VALUES (?1, ?2, ?3, ?4)");
    if (!row) return row.failure();
    row->bindText(1, project.id);
    row->bindText(2, project.name);
    row->bindText(3, project.selectedId);
    row->bindText(4, project.updatedAt);
    // An INSERT without RETURNING yields no rows, so SQLITE_DONE is its one successful answer.
    if (row->step() != SQLITE_DONE) return fail(databaseError(db));
    return {};
}

} // namespace nivora
