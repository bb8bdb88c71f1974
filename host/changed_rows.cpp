/*
 * Brings the stored rows of a project up to date by writing only the node rows that differ from
 * the record of the last write. A first pass plans every node and changes nothing in the database;
 * it answers false when the stored row numbers cannot express the new order. A second pass then
 * rewrites the header rows, deletes, and finally updates and inserts. Along the way `after` is
 * filled with the ids, digests and row numbers that describe the new state, for use as `before`
 * next time.
 */
#include "host/changed_rows.h"

#include "host/node_rows.h"
#include "host/sqlite_statement.h"

#include <sqlite3.h>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace nivora {

namespace {

enum class Change { Keep, Update, Insert };

// What the first pass decides for one node. For an inserted row, rowid stays 0 until numberWaiting
// or the final numbering assigns it.
struct PlannedRow {
    Change change = Change::Keep;
    std::int64_t rowid = 0;
    std::string body; // the text to write; empty for a kept row
    std::string tags;
};

// The body's digest without writing its text when the record knows this very body.
bool knownBody(const OutlineNode& node, const StoredNodeRow& stored)
{
    // A row recorded without a body has an empty weak reference, which counts as expired.
    return node.body && !stored.bodyIdentity.expired() && node.body.isSame(stored.bodyIdentity);
}

} // namespace

// A result of false means nothing was written, but `after` may be partly filled. No transaction is
// opened here, so after a failure the statements already run stay in effect unless the caller
// rolls them back.
Result<bool> writeChangedRows(sqlite3* db, const Project& project, bool passwordProtected,
                              const FileRowsRecord& before, FileRowsRecord& after)
{
    // The keys are views into the ids held by `before`, which must stay unchanged until the end.
    std::unordered_map<std::string_view, std::size_t> stored;
    stored.reserve(before.nodes.size());
    for (std::size_t i = 0; i < before.nodes.size(); ++i) stored.emplace(before.nodes[i].id, i);

    std::unordered_set<std::string_view> ids;
    ids.reserve(project.nodes.size());
    for (const OutlineNode& node : project.nodes)
        if (!ids.insert(node.id).second) return false; // a rewrite reports the repeated id

    // The rows that stay keep their numbers, so they must come in the same order as stored;
    // new rows take free numbers between them.
    std::vector<PlannedRow> plan(project.nodes.size());
    // `before` and `after` must be different objects, since this reset would wipe the record still
    // being read.
    after.nodes.assign(project.nodes.size(), {});
    std::vector<bool> kept(before.nodes.size(), false);
    std::vector<std::size_t> waiting; // new rows not yet numbered
    std::int64_t last = 0;
    // Gives the waiting rows the numbers between `last` and `below`, or fails if they do not fit.
    // With last 5 and below 9, the numbers 6, 7 and 8 are free: two waiting rows get 6 and 7, four
    // make it return false.
    auto numberWaiting = [&](std::int64_t below) {
        if (below - last - 1 < static_cast<std::int64_t>(waiting.size())) return false;
        for (std::size_t index : waiting) plan[index].rowid = ++last;
        waiting.clear();
        return true;
    };

    std::string body;
    std::string tags;
    for (std::size_t i = 0; i < project.nodes.size(); ++i) {
        const OutlineNode& node = project.nodes[i];
        StoredNodeRow& row = after.nodes[i];
        row.id = node.id;
        if (node.body) row.bodyIdentity = node.body.weak();
        writeTagsText(tags, node.tags);

        const auto found = stored.find(node.id);
        const StoredNodeRow* old = found == stored.end() ? nullptr : &before.nodes[found->second];
        // An empty text afterwards marks a body whose digest was reused without writing it out.
        body.clear();
        if (old && knownBody(node, *old)) {
            row.body = old->body;
        } else {
            writeBodyText(body, node.body);
            row.body = digestOfText(body);
        }
        // Covers the node's values, the body's digest and the tags, so one comparison of digests
        // settles whether the row changed.
        row.row = digestOfRow(nodeRowValues(node, row.body, tags));

        PlannedRow& planned = plan[i];
        if (!old) {
            planned.change = Change::Insert;
            waiting.push_back(i);
        } else {
            // Stored numbers must rise along the project's order. If rows 1 and 2 have swapped
            // places, 2 is accepted first, then 1 is not above it and the plan is given up.
            if (old->rowid <= last || !numberWaiting(old->rowid)) return false;
            kept[found->second] = true;
            planned.rowid = last = old->rowid;
            planned.change = old->row == row.row ? Change::Keep : Change::Update;
        }
        if (planned.change != Change::Keep) {
            // Reached without a text when the body is the known one but another value of the row
            // changed, such as the title.
            if (body.empty()) writeBodyText(body, node.body);
            planned.body = std::move(body);
            planned.tags = tags;
        }
    }
    // After the last kept row every number is free: the rows stored there go.
    for (std::size_t index : waiting) plan[index].rowid = ++last;
    waiting.clear();

    for (const char* sql : {"DELETE FROM metadata", "DELETE FROM project"})
        if (Result<void> deleted = executeSql(db, sql); !deleted) return deleted.failure();
    if (Result<void> header = insertHeaderRows(db, project, passwordProtected); !header) return header.failure();

    {
        // Deletion has to precede the inserts, because new rows may take the numbers of rows that
        // go.
        Result<Statement> remove = Statement::prepare(db, "DELETE FROM nodes WHERE rowid = ?1");
        if (!remove) return remove.failure();
        for (std::size_t i = 0; i < before.nodes.size(); ++i) {
            if (kept[i]) continue;
            remove->bindInt64(1, before.nodes[i].rowid);
            if (remove->step() != SQLITE_DONE) return fail(databaseError(db));
            remove->reset();
        }
    }

    Result<Statement> update = Statement::prepare(
        db,
        "UPDATE nodes SET id = ?1, parent_id = ?2, order_index = ?3, title = ?4, icon = ?5, body_json = ?6, "
        "theme = ?7, tags_json = ?8, collapsed = ?9, locked = ?10, created_at = ?11, updated_at = ?12 "
        "WHERE rowid = ?13");
    if (!update) return update.failure();
    // Both statements use the same thirteen parameters in the same places, so one binding path
    // serves either.
    Result<Statement> insert = Statement::prepare(
        db,
        "INSERT INTO nodes (id, parent_id, order_index, title, icon, body_json, theme, tags_json, collapsed, "
        "locked, created_at, updated_at, rowid) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (!insert) return insert.failure();
    for (std::size_t i = 0; i < plan.size(); ++i) {
        PlannedRow& planned = plan[i];
        // Kept rows are recorded too, although nothing is written for them.
        after.nodes[i].rowid = planned.rowid;
        if (planned.change == Change::Keep) continue;
        Statement& statement = planned.change == Change::Update ? *update : *insert;
        if (bindNodeRow(statement, project.nodes[i], planned.body, planned.tags) != SQLITE_OK
            || statement.bindInt64(13, planned.rowid) != SQLITE_OK)
            return fail(databaseError(db));
        if (statement.step() != SQLITE_DONE) return fail(databaseError(db));
        statement.reset();
        // The texts are bound without copying; they are no longer needed once written.
        planned.body = std::string();
    }
    return true;
}

} // namespace nivora
