#pragma once

// The storage baselines: the least work SQLCipher itself needs to write and read the same rows.
// A raw key-with-salt skips the key derivation, every text is serialised before the clock
// starts, and there is no error reporting beyond stopping the bench.

#include "host/records.h"

#include <boost/json.hpp>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nivora::bench {

// One node as its row is stored: the body and tags already written as compact JSON.
struct NodeRow {
    const OutlineNode* node;
    std::string bodyJson;
    std::string tagsJson;
};

inline std::vector<NodeRow> serialisedRows(const Project& project)
{
    std::vector<NodeRow> rows;
    rows.reserve(project.nodes.size());
    for (const OutlineNode& node : project.nodes) {
        boost::json::array tags;
        for (const std::string& tag : node.tags) tags.emplace_back(tag);
        rows.push_back({&node, boost::json::serialize(node.bodyValue()), boost::json::serialize(tags)});
    }
    return rows;
}

inline void check(int code, sqlite3* db, const char* what)
{
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return;
    std::fprintf(stderr, "baseline %s failed: %s\n", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    std::exit(2);
}

// SQLCipher's raw form: x'<32-byte key><16-byte salt>' in hex, used as is without derivation.
inline std::string randomRawKey()
{
    unsigned char bytes[48];
    RAND_bytes(bytes, sizeof bytes);
    static constexpr char hex[] = "0123456789abcdef";
    std::string key = "x'";
    for (unsigned char byte : bytes) key += hex[byte >> 4], key += hex[byte & 15];
    key += '\'';
    return key;
}

inline sqlite3* openRaw(const std::string& path, const std::string& rawKey)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db, "open");
    check(sqlite3_key_v2(db, "main", rawKey.data(), static_cast<int>(rawKey.size())), db, "key");
    return db;
}

inline void execute(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

inline void bindOptional(sqlite3_stmt* statement, int index, const std::optional<std::string>& text)
{
    if (text)
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(statement, index);
}

// Every row of the project, inside the caller's transaction.
inline void writeRows(sqlite3* db, const Project& project, const std::vector<NodeRow>& rows)
{
    execute(db, "INSERT INTO metadata (key, value) VALUES ('format_version', '2.0'), ('password_protected', '0')");
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO project VALUES (?1, ?2, ?3, ?4)", -1, &statement, nullptr), db,
          "prepare project");
    sqlite3_bind_text(statement, 1, project.id.data(), static_cast<int>(project.id.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, project.name.data(), static_cast<int>(project.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 3, project.selectedId.data(), static_cast<int>(project.selectedId.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(statement, 4, project.updatedAt.data(), static_cast<int>(project.updatedAt.size()),
                      SQLITE_STATIC);
    check(sqlite3_step(statement), db, "insert project");
    sqlite3_finalize(statement);
    check(sqlite3_prepare_v2(db, "INSERT INTO nodes VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)", -1,
                             &statement, nullptr),
          db, "prepare nodes");
    for (const NodeRow& row : rows) {
        const OutlineNode& node = *row.node;
        sqlite3_bind_text(statement, 1, node.id.data(), static_cast<int>(node.id.size()), SQLITE_STATIC);
        bindOptional(statement, 2, node.parentId);
        sqlite3_bind_int64(statement, 3, node.orderIndex);
        sqlite3_bind_text(statement, 4, node.title.data(), static_cast<int>(node.title.size()), SQLITE_STATIC);
        bindOptional(statement, 5, node.icon);
        sqlite3_bind_text(statement, 6, row.bodyJson.data(), static_cast<int>(row.bodyJson.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 7, node.theme.data(), static_cast<int>(node.theme.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 8, row.tagsJson.data(), static_cast<int>(row.tagsJson.size()), SQLITE_STATIC);
        sqlite3_bind_int(statement, 9, node.collapsed ? 1 : 0);
        sqlite3_bind_int(statement, 10, node.locked ? 1 : 0);
        sqlite3_bind_text(statement, 11, node.createdAt.data(), static_cast<int>(node.createdAt.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 12, node.updatedAt.data(), static_cast<int>(node.updatedAt.size()), SQLITE_STATIC);
        check(sqlite3_step(statement), db, "insert node");
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// R: a new file, the three tables, and every row in one transaction.
inline void insertRows(const std::string& path, const std::string& rawKey, const Project& project,
                       const std::vector<NodeRow>& rows)
{
    sqlite3* db = openRaw(path, rawKey);
    execute(db,
            "CREATE TABLE IF NOT EXISTS metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS project (id TEXT PRIMARY KEY, name TEXT NOT NULL, selected_id TEXT "
            "NOT NULL, updated_at TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS nodes (id TEXT PRIMARY KEY, parent_id TEXT, order_index INTEGER NOT "
            "NULL, title TEXT NOT NULL, icon TEXT, body_json TEXT NOT NULL, theme TEXT NOT NULL, tags_json "
            "TEXT NOT NULL, collapsed INTEGER NOT NULL, locked INTEGER NOT NULL DEFAULT 0, created_at TEXT "
            "NOT NULL, updated_at TEXT NOT NULL);");
    execute(db, "BEGIN");
    writeRows(db, project, rows);
    execute(db, "COMMIT");
    sqlite3_close(db);
}

// The same rows written again over a file that holds them: what rewriting in place costs
// SQLCipher itself (the rollback journal keeps every page the transaction changes).
inline void rewriteRows(const std::string& path, const std::string& rawKey, const Project& project,
                        const std::vector<NodeRow>& rows)
{
    sqlite3* db = openRaw(path, rawKey);
    execute(db, "BEGIN");
    execute(db, "DELETE FROM metadata; DELETE FROM project; DELETE FROM nodes;");
    writeRows(db, project, rows);
    execute(db, "COMMIT");
    sqlite3_close(db);
}

// R(select): the same rows read back in the order a load needs, every text touched once.
// Returns a checksum so the reads cannot be optimised away.
inline std::uint64_t selectRows(const std::string& path, const std::string& rawKey)
{
    sqlite3* db = openRaw(path, rawKey);
    std::uint64_t sum = 0;
    sqlite3_stmt* statement = nullptr;
    const auto touchRow = [&](int columns) {
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            const int bytes = sqlite3_column_bytes(statement, c);
            sum += static_cast<std::uint64_t>(bytes) + (text && bytes ? text[bytes - 1] : 0);
        }
    };
    check(sqlite3_prepare_v2(db, "SELECT key, value FROM metadata", -1, &statement, nullptr), db, "prepare");
    while (sqlite3_step(statement) == SQLITE_ROW) touchRow(2);
    sqlite3_finalize(statement);
    check(sqlite3_prepare_v2(db, "SELECT id, name, selected_id, updated_at FROM project LIMIT 1", -1, &statement,
                             nullptr),
          db, "prepare");
    while (sqlite3_step(statement) == SQLITE_ROW) touchRow(4);
    sqlite3_finalize(statement);
    check(sqlite3_prepare_v2(db,
                             "SELECT id, parent_id, order_index, title, icon, body_json, theme, tags_json, "
                             "collapsed, locked, created_at, updated_at FROM nodes ORDER BY parent_id, order_index",
                             -1, &statement, nullptr),
          db, "prepare");
    int code = 0;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) touchRow(12);
    check(code, db, "select nodes");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return sum;
}

// R(500 KB) for the stash: one row replaced in its own transaction, on a file that exists.
inline void replacePayload(const std::string& path, const std::string& rawKey, const std::string& payload)
{
    sqlite3* db = openRaw(path, rawKey);
    execute(db,
            "CREATE TABLE IF NOT EXISTS exit_drafts (id INTEGER PRIMARY KEY CHECK(id = 1), payload TEXT NOT "
            "NULL);");
    execute(db, "BEGIN");
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO exit_drafts(id, payload) VALUES (1, ?1)", -1, &statement,
                             nullptr),
          db, "prepare");
    sqlite3_bind_text(statement, 1, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    check(sqlite3_step(statement), db, "replace payload");
    sqlite3_finalize(statement);
    execute(db, "COMMIT");
    sqlite3_close(db);
}

// P: every body parsed into values that stay alive, as a load keeps them; the caller frees
// them after the clock stops.
inline std::vector<boost::json::value> parseBodies(const std::vector<NodeRow>& rows)
{
    std::vector<boost::json::value> values;
    values.reserve(rows.size());
    for (const NodeRow& row : rows) values.push_back(boost::json::parse(row.bodyJson));
    return values;
}

// What the parsed bodies occupy on the heap: the floor of a load's memory that no reading
// strategy avoids, since the loaded project keeps every body as a parsed value.
class CountingResource : public boost::json::memory_resource {
public:
    std::size_t live = 0;
    std::size_t peak = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        live += bytes;
        peak = std::max(peak, live);
        return ::operator new(bytes, std::align_val_t(alignment));
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        live -= bytes;
        ::operator delete(p, bytes, std::align_val_t(alignment));
    }
    bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }
};

inline std::size_t parsedBodyBytes(const std::vector<NodeRow>& rows)
{
    CountingResource resource;
    {
        std::vector<boost::json::value> values;
        values.reserve(rows.size());
        for (const NodeRow& row : rows) values.push_back(boost::json::parse(row.bodyJson, &resource));
    }
    return resource.peak;
}

} // namespace nivora::bench
