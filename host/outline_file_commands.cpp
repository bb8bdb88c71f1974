#include "host/outline_file_commands.h"

#include "host/backup_generations.h"
#include "host/file_extension.h"
#include "host/outline_database.h"
#include "host/sqlite_statement.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace nivora {

namespace {

constexpr const char* kWrongExtension = "Nivora Outlineファイルは.nvx拡張子で保存してください。";

// Length of the valid UTF-8 sequence at text[i], or 0 with `invalid` set to the length of
// the maximal ill-formed part to replace by one U+FFFD.
std::size_t utf8Sequence(std::string_view text, std::size_t i, std::size_t& invalid)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        invalid = 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size() || byte(i + k) < low || byte(i + k) > high) {
            invalid = k;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

bool isExistingRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

void rollback(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db)) (void)executeSql(db, "ROLLBACK");
}

} // namespace

std::string pathAsText(const std::string& path)
{
    std::string text;
    text.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        std::size_t invalid = 0;
        const std::size_t length = utf8Sequence(path, i, invalid);
        if (length) {
            text.append(path, i, length);
            i += length;
        } else {
            text += "\xEF\xBF\xBD";
            i += invalid;
        }
    }
    return text;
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
        if (Result<std::filesystem::path> backup = backupBeforeSave(path, now); !backup)
            return backup.failure();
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

Result<Project> loadNvx(const HostContext& context, const std::string& path,
                        const std::optional<std::string>& password)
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
