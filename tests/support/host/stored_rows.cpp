/*
 * Gives tests a plain text view of what a database file holds, and a repeatable edit to save over
 * it. storedRows() opens the file through the host's own database code and dumps three tables; a
 * failure to open or prepare comes back as text in place of the dump. editedProject() works on a
 * copy, so the caller can compare before and after.
 */
#include "tests/support/host/stored_rows.h"

#include "host/outline_database.h"
#include "host/sqlite_statement.h"

#include <boost/json.hpp>
#include <algorithm>
#include <sqlite3.h>

namespace nivora::test {

std::string storedRows(const HostContext& context, const std::string& path,
                       const std::optional<std::string>& password)
{
    Result<Database> db = openOutlineDatabase(context, path, password, OpenMode::ExistingOnly);
    if (!db) return "cannot open: " + db.error();
    std::string out;
    for (const char* table : {"metadata", "project", "nodes"}) {
        out += table;
        out += ":\n";
        // There is no ORDER BY on purpose of the comparison: rows appear as SQLite scans them, so
        // a different row order shows up as a different dump.
        Result<Statement> rows = Statement::prepare(db->get(), std::string("SELECT * FROM ") + table);
        if (!rows) return "cannot read " + std::string(table) + ": " + rows.error();
        const int columns = sqlite3_column_count(rows->get());
        while (rows->step() == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // The kind prefix keeps an integer 5 (i5) apart from a text 5 (t'5').
                switch (rows->columnType(c)) {
                    case SQLITE_NULL: out += "NULL"; break;
                    case SQLITE_INTEGER: out += "i" + std::to_string(rows->columnInt64(c)); break;
                    default: out += "t'" + std::string(rows->columnText(c)) + "'"; break;
                }
                out += c + 1 < columns ? "|" : "\n";
            }
        }
    }
    return out;
}

Project editedProject(const Project& project)
{
    Project edited = project;
    edited.name += " (edited)";
    edited.updatedAt = "2024-06-02T00:00:00.000Z";
    // Indexes refer to the array before the edit. With ten children there are eleven nodes, so
    // index 5, child n4, goes. From six nodes up the dropped index differs from 1 and 2; below
    // that the drop can win over a change.
    const std::size_t middle = edited.nodes.size() / 2;
    NodeList nodes;
    for (std::size_t i = 0; i < edited.nodes.size(); ++i) {
        if (i == middle) continue;
        OutlineNode node = edited.nodes[i];
        if (i == 1) {
            node.body = makeBody(boost::json::parse(
                R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"書き直した本文"}]}]})"));
            node.updatedAt = "2024-06-02T00:00:00.000Z";
        }
        if (i == 2) node.title = "新しい題";
        nodes.push_back(std::move(node));
    }
    // New ids, also when the project was edited this way before.
    int next = 0;
    // One past the highest number in use: after a first edit left added-0 and added-1, the next
    // edit adds added-2 and added-3.
    for (const OutlineNode& node : project.nodes)
        if (node.id.rfind("added-", 0) == 0) next = std::max(next, std::stoi(node.id.substr(6)) + 1);
    for (int added = 0; added < 2; ++added) {
        // Copies the last node of the input, so at least one node is needed. Both copies start
        // from its order index: a last index of 9 gives 10 and 11.
        OutlineNode node = edited.nodes.back();
        node.id = "added-" + std::to_string(next + added);
        node.orderIndex += 1 + added;
        node.tags = {"新", "tag"};
        nodes.push_back(std::move(node));
    }
    edited.nodes = std::move(nodes);
    return edited;
}

} // namespace nivora::test
