#pragma once

#include "host/file_rows_record.h"
#include "host/records.h"
#include "host/result.h"

struct sqlite3;

namespace nivora {

// Brings a file whose node rows are exactly `before` to the rows a full rewrite of `project`
// would leave (the same rows in the same scan order), writing only the rows that differ, the
// metadata and the project row. Runs inside the caller's transaction. Answers false, having
// written nothing, when that cannot be done row by row (repeated ids, nodes that changed
// places); the caller then rewrites everything. A failure is the database's own description.
Result<bool> writeChangedRows(sqlite3* db, const Project& project, bool passwordProtected,
                              const FileRowsRecord& before, FileRowsRecord& after);

} // namespace nivora
