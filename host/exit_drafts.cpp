/*
 * Keeps unsaved projects as one JSON text in a SQLite file in the application data folder. A save
 * checks the limits, then `storePayload` writes the text into the single row of `exit_drafts`,
 * replacing the previous stash; a save of no projects deletes the file instead. Loading reads that
 * row back and parses it, and clearing removes the file. An absent file means that nothing is
 * stashed.
 */
#include "host/exit_drafts.h"

#include "host/json_text.h"

#include "host/outline_database.h"
#include "host/record_json.h"
#include "host/sqlite_statement.h"
#include "host/utf8_path.h"

#include <boost/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace nivora {

namespace {

namespace fs = std::filesystem;

// Creates the folder when needed, even for a load or a clear; one that already exists is no error.
Result<fs::path> storePath(const HostContext& context)
{
    Result<fs::path> folder = context.platform->applicationDataFolder();
    if (!folder) return fail("復元データの保存先を取得できません: " + folder.error());
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error) return fail("復元データの保存先を作成できません: " + error.message());
    return *folder / "exit-drafts.nvx";
}

// The CHECK allows only id 1, so INSERT OR REPLACE swaps the old payload for the new one. Doing
// this inside a transaction keeps the old stash when the write fails.
Result<void> storePayload(sqlite3* db, const std::string& payload)
{
    if (Result<void> created = executeSql(
            db,
            "CREATE TABLE IF NOT EXISTS exit_drafts (id INTEGER PRIMARY KEY CHECK(id = 1), payload TEXT NOT NULL);");
        !created)
        return created;
    if (Result<void> begun = executeSql(db, "BEGIN"); !begun) return begun;

    auto rollBack = [db](std::string message) -> Result<void> {
        // The message is taken first: a rollback replaces the connection's last error.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(std::move(message));
    };

    Result<Statement> insert = Statement::prepare(db, "INSERT OR REPLACE INTO exit_drafts(id, payload) VALUES (1, ?1)");
    if (!insert) return rollBack(insert.error());
    if (insert->bindText(1, payload) != SQLITE_OK || insert->step() != SQLITE_DONE) return rollBack(databaseError(db));
    insert->reset();
    // A failed COMMIT can leave the transaction open, so it is rolled back too.
    if (Result<void> committed = executeSql(db, "COMMIT"); !committed) return rollBack(committed.error());
    return {};
}

} // namespace

Result<void> saveExitDrafts(const HostContext& context, const std::vector<Project>& projects)
{
    // Both limits are tested before the disk is touched, so a refused save leaves the earlier
    // stash as it was. Exactly 20 projects and exactly 1,048,576 bytes of JSON still pass.
    if (projects.size() > kMaxExitDraftProjects) return fail("未保存データの退避上限は20ファイルです。");
    const std::string payload = projectsToJsonText(projects);
    if (payload.size() > kMaxExitDraftPayloadBytes) return fail("未保存データの退避上限は合計1MBです。");

    Result<fs::path> path = storePath(context);
    if (!path) return path.failure();

    if (projects.empty()) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(*path, error);
        // Tested ahead of `error`, which a missing path may set as well; with no store there is
        // nothing to delete and the save has succeeded.
        if (status.type() == fs::file_type::not_found) return {};
        if (error) return fail("復元データを削除できません: " + error.message());
        // Deleted as a file: a folder in its place is not ours to remove.
        if (status.type() == fs::file_type::directory)
            return fail("復元データを削除できません: " + std::make_error_code(std::errc::is_a_directory).message());
        fs::remove(*path, error);
        if (error) return fail("復元データを削除できません: " + error.message());
        return {};
    }

    std::error_code error;
    // Any other failure to look counts as a store that exists, to be left alone.
    const bool existed = fs::symlink_status(*path, error).type() != fs::file_type::not_found;
    // The lambda bounds the life of the Database, so that it is gone before the clean-up below
    // removes the file.
    Result<void> stored = [&]() -> Result<void> {
        Result<Database> db = openOutlineDatabase(context, utf8FromPath(*path), std::nullopt);
        if (!db) return db.failure();
        return storePayload(db->get(), payload);
    }();
    if (!stored && !existed) {
        // A failed first stash leaves no store: an empty database would not load.
        fs::remove(*path, error);
        fs::remove(fs::path(*path) += "-journal", error);
    }
    return stored;
}

Result<std::vector<Project>> loadExitDrafts(const HostContext& context)
{
    Result<fs::path> path = storePath(context);
    if (!path) return path.failure();
    std::error_code error;
    // Without a regular file the answer is an empty list, not a failure.
    if (!fs::is_regular_file(*path, error)) return std::vector<Project>{};

    // Should the file vanish meanwhile, reading must not leave an empty store behind.
    Result<Database> db = openOutlineDatabase(context, utf8FromPath(*path), std::nullopt, OpenMode::ExistingOnly);
    if (!db) return db.failure();

    Result<Statement> select = Statement::prepare(db->get(), "SELECT payload FROM exit_drafts WHERE id = 1");
    if (!select) return select.failure();
    const int stepped = select->step();
    // The table is there but row 1 is not, which counts as a failure, unlike an absent file.
    if (stepped == SQLITE_DONE) return fail(sqlite3_errstr(SQLITE_DONE));
    if (stepped != SQLITE_ROW) return fail(databaseError(db->get()));
    // Copied because SQLite keeps column text valid only until the statement moves on or ends.
    const std::string payload(select->columnText(0));

    const std::string lead = "退避データを読み込めません: ";
    Result<boost::json::value> value = parseJsonText(payload);
    if (!value) return fail(lead + value.error());
    Result<std::vector<Project>> projects = projectsFromJson(*value);
    if (!projects) return fail(lead + projects.error());
    return projects;
}

Result<void> clearExitDrafts(const HostContext& context)
{
    Result<fs::path> path = storePath(context);
    if (!path) return path.failure();
    std::error_code error;
    // With no regular file there is nothing to clear, so clearing twice succeeds.
    if (!fs::is_regular_file(*path, error)) return {};
    fs::remove(*path, error);
    if (error) return fail("退避データを削除できません: " + error.message());
    return {};
}

} // namespace nivora
