#pragma once

#include "host/file_rows_record.h"
#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace nivora {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;

enum class OpenMode {
    CreateWhenMissing,
    ExistingOnly, // opening to read must not leave an empty file behind
};

// Opens an outline database and checks its key. A password over 32 code points is refused
// before the file is created or touched. Failure texts are the user-facing ones, including the
// INVALID_PASSWORD:/PASSWORD_REQUIRED: coded texts.
Result<Database> openOutlineDatabase(const HostContext& context, const std::string& path,
                                     const std::optional<std::string>& password,
                                     OpenMode mode = OpenMode::CreateWhenMissing);

Result<void> prepareOutlineSchema(sqlite3* db);

// Runs inside the caller's transaction; a failure is the database's own description. With
// `written`, also describes the rows it leaves (their witness is the caller's to set).
Result<void> writeProjectRows(sqlite3* db, const Project& project, bool passwordProtected,
                              FileRowsRecord* written = nullptr);

struct ProjectRows {
    std::string id;
    std::string name;
    std::string selectedId;
    std::string updatedAt;
    std::vector<OutlineNode> nodes;
    bool passwordProtected = false;
    // Whether the `seen` record describes the node rows.
    bool rowsRecorded = false;
};

// With `seen`, also describes the node rows as stored, when the table is one whose rows a later
// save may change one by one (`seen` is left without nodes otherwise).
Result<ProjectRows> readProjectRows(sqlite3* db, FileRowsRecord* seen = nullptr);

// Whether the nodes table has exactly the program's columns and no trigger.
bool nodesTableIsPlain(sqlite3* db);

// Code points, not bytes or UTF-16 units.
inline constexpr std::size_t kMaxPasswordCodePoints = 32;

} // namespace nivora
