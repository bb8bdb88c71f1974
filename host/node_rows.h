#pragma once

#include "host/records.h"
#include "host/result.h"
#include "host/row_digest.h"

#include <string>
#include <string_view>

struct sqlite3;

namespace nivora {

class Statement;

// The compact JSON texts a node's row stores for its body and tags, written into reused
// buffers.
void writeBodyText(std::string& out, const Body& body);
void writeTagsText(std::string& out, const std::vector<std::string>& tags);

// The row a node is stored as, with its body by digest.
NodeRowValues nodeRowValues(const OutlineNode& node, const Digest& body, std::string_view tags);

// Binds the twelve columns to parameters 1 to 12 in column order; the texts must outlive the
// statement's execution. Answers SQLite's first failing code, or SQLITE_OK.
int bindNodeRow(Statement& statement, const OutlineNode& node, std::string_view body, std::string_view tags);

// The metadata rows and the project row, into tables the caller has emptied: every save
// replaces them whole.
Result<void> insertHeaderRows(sqlite3* db, const Project& project, bool passwordProtected);

} // namespace nivora
