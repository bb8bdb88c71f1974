#include "host/outline_file_commands.h"

#include "host/backup_generations.h"
#include "host/changed_rows.h"
#include "host/file_witness.h"
#include "host/file_extension.h"
#include "host/outline_database.h"
#include "host/sqlite_statement.h"
#include "host/utf8.h"
#include "host/utf8_path.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace nivora {

namespace {


bool isExistingRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(pathFromUtf8(path), error);
}

void rollback(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db)) (void)executeSql(db, "ROLLBACK");
}

} // namespace

std::string pathAsText(const std::string& path)
{
    return withValidUtf8(path);
}

Result<Project> saveNvx(const HostContext& context, const std::string& path, Project project,
                        const std::optional<std::string>& password)
{
    return saveOutline(context, path, std::move(project), password, nullptr);
}

Result<Project> saveOutline(const HostContext& context, const std::string& path, Project project,
                            const std::optional<std::string>& password, SaveWay* way)
{
    if (way) *way = SaveWay::Rewrite;
    if (!hasExtension(path, {"nvx"})) return fail(kWrongOutlineExtension);

    // Taken out now: whatever happens below, only a committed save puts a record back.
    const std::string key = recordKey(path);
    std::optional<FileRowsRecord> before = context.fileRows ? context.fileRows->take(key) : std::nullopt;

    // Checked before opening: opening creates an empty file, which is not worth a generation.
    const bool existedBefore = isExistingRegularFile(path);

    Result<Database> opened = openOutlineDatabase(context, path, password);
    if (!opened) return opened.failure();
    sqlite3* db = opened->get();

    if (existedBefore) {
        const std::int64_t now = context.nowMillis ? context.nowMillis() : systemNowMillis();
        if (Result<std::filesystem::path> backup = backupBeforeSave(path, now); !backup) return backup.failure();
    }

    if (Result<void> schema = prepareOutlineSchema(db); !schema) return schema.failure();

    if (Result<void> begun = executeSql(db, "BEGIN DEFERRED"); !begun)
        return fail("保存を開始できませんでした: " + begun.error());

    // Inside the transaction: nobody can write between this look and the commit.
    const bool recording = context.fileRows && nodesTableIsPlain(db);
    const std::optional<WitnessReading> reading = recording ? readFileWitness(db, path) : std::nullopt;
    const std::optional<FileWitness> witness = reading ? std::optional(reading->witness) : std::nullopt;
    FileRowsRecord after;
    bool changedOnly = false;
    if (before && witness && *witness == before->witness && existedBefore) {
        Result<bool> written = writeChangedRows(db, project, password.has_value(), *before, after);
        if (!written) {
            rollback(db);
            return written.failure();
        }
        changedOnly = *written;
    }
    if (!changedOnly) {
        Result<void> written = writeProjectRows(db, project, password.has_value(), witness ? &after : nullptr);
        if (!written) {
            rollback(db);
            return written.failure();
        }
    }
    if (Result<void> committed = executeSql(db, "COMMIT"); !committed) {
        rollback(db);
        return fail("保存を完了できませんでした: " + committed.error());
    }
    // The file as this commit left it: the counter it wrote shows that no other writer came
    // between the commit and this look.
    if (witness && executeSql(db, "BEGIN DEFERRED")) {
        const std::optional<WitnessReading> now = readFileWitness(db, path);
        rollback(db);
        if (now && now->changeCounter == counterAfterCommit(*witness)) {
            after.witness = now->witness;
            context.fileRows->put(key, std::move(after));
        }
    }
    if (way && changedOnly) *way = SaveWay::ChangedRows;

    project.dirty = false;
    project.filePath = pathAsText(path);
    project.passwordProtected = password.has_value();
    return project;
}

Result<Project> loadNvx(const HostContext& context, const std::string& path, const std::optional<std::string>& password)
{
    if (!hasExtension(path, {"nvx"})) return fail(kWrongOutlineExtension);

    Result<Database> opened = openOutlineDatabase(context, path, password, OpenMode::ExistingOnly);
    if (!opened) return opened.failure();
    sqlite3* db = opened->get();

    if (Result<void> schema = prepareOutlineSchema(db); !schema) return schema.failure();

    // The rows are read once, in file order: pages kept for reuse would only add to the load's
    // peak memory (a setting of this connection, nothing in the file).
    (void)executeSql(db, "PRAGMA cache_size = -256");

    // One read transaction, so that the rows and the witness are of the same file state; a
    // load that cannot have one reads as before and keeps no record.
    const std::string key = recordKey(path);
    if (context.fileRows) (void)context.fileRows->take(key);
    const bool recording = context.fileRows && executeSql(db, "BEGIN DEFERRED").ok();
    FileRowsRecord seen;
    Result<ProjectRows> rows = readProjectRows(db, recording ? &seen : nullptr);
    const std::optional<WitnessReading> reading = recording && rows && rows->rowsRecorded
        ? readFileWitness(db, path)
        : std::nullopt;
    if (recording) rollback(db);
    if (!rows) return rows.failure();
    if (reading) {
        seen.witness = reading->witness;
        context.fileRows->put(key, std::move(seen));
    }

    Project project;
    project.id = std::move(rows->id);
    project.name = std::move(rows->name);
    project.selectedId = std::move(rows->selectedId);
    project.updatedAt = std::move(rows->updatedAt);
    project.nodes = std::move(rows->nodes);
    project.dirty = false;
    project.filePath = pathAsText(path);
    project.passwordProtected = rows->passwordProtected;
    return project;
}

} // namespace nivora
