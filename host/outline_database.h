#pragma once

#include "host/file_rows_record.h"
#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace nivora {

class Statement;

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

// The node columns in stored order. Every read of node rows selects them first, in this order;
// the first five (up to the icon) come before the body, so reading only them never reads a note.
inline constexpr std::string_view kNodeColumns
    = "id, parent_id, order_index, title, icon, body_json, theme, tags_json, collapsed, locked, created_at, updated_at";
inline constexpr std::string_view kNodePlaceColumns = "id, parent_id, order_index, title, icon";

inline constexpr const char* kNodesUnreadable = "ノードを読み込めませんでした: ";
inline constexpr const char* kNoNodes = "ノードが存在しないため開けません。";

// The format, the password flag and the project row, into `rows` (no nodes).
Result<void> readProjectHeader(sqlite3* db, ProjectRows& rows);

// A node's place in the tree (id, parent, order, title, icon) from the current row of a
// statement that selects kNodePlaceColumns first.
Result<void> readNodePlace(const Statement& row, OutlineNode& node);

// A whole node but its body from the current row of a statement that selects kNodeColumns first;
// the body's stored text comes back as a view valid until the next step.
Result<void> readNodeFields(const Statement& row, OutlineNode& node, std::string_view& bodyText);

// NULL parents first, then parent ids in byte order (code point order for UTF-8), then
// order_index; rows that tie keep their stored order (with a stable sort).
bool treeOrder(const OutlineNode& a, const OutlineNode& b);

// With `seen`, also describes the node rows as stored, when the table is one whose rows a later
// save may change one by one (`seen` is left without nodes otherwise).
Result<ProjectRows> readProjectRows(sqlite3* db, FileRowsRecord* seen = nullptr);

// Whether the nodes table has exactly the program's columns and no trigger.
bool nodesTableIsPlain(sqlite3* db);

// Code points, not bytes or UTF-16 units.
inline constexpr std::size_t kMaxPasswordCodePoints = 32;

} // namespace nivora
