#include "host/outline_file_commands.h"

#include "host/backup_generations.h"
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

constexpr const char* kWrongExtension = "Nivora Outlineファイルは.nvx拡張子で保存してください。";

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
    if (!hasExtension(path, {"nvx"})) return fail(kWrongExtension);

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
    if (Result<void> written = writeProjectRows(db, project, password.has_value()); !written) {
        rollback(db);
        return written.failure();
    }
    if (Result<void> committed = executeSql(db, "COMMIT"); !committed) {
        rollback(db);
        return fail("保存を完了できませんでした: " + committed.error());
    }

    project.dirty = false;
    project.filePath = pathAsText(path);
    project.passwordProtected = password.has_value();
    return project;
}

Result<Project> loadNvx(const HostContext& context, const std::string& path, const std::optional<std::string>& password)
{
    if (!hasExtension(path, {"nvx"})) return fail(kWrongExtension);

    Result<Database> opened = openOutlineDatabase(context, path, password, OpenMode::ExistingOnly);
    if (!opened) return opened.failure();
    sqlite3* db = opened->get();

    if (Result<void> schema = prepareOutlineSchema(db); !schema) return schema.failure();
    Result<ProjectRows> rows = readProjectRows(db);
    if (!rows) return rows.failure();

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
