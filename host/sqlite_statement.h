#pragma once

#include "host/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace nivora {

// The database's own description of its last error on this connection.
std::string databaseError(sqlite3* db);

// Runs one or more statements without results; a failure is the database's description alone.
Result<void> executeSql(sqlite3* db, const char* sql);

// Owns one prepared statement. Text is bound without copying: the caller keeps the bound text
// alive until the statement has been stepped and reset, which every use here does anyway.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    static Result<Statement> prepare(sqlite3* db, std::string_view sql);

    sqlite3_stmt* get() const { return m_statement; }

    // Binding: 1-based parameter index; each returns the SQLite result code.
    int bindText(int index, std::string_view text);
    int bindOptionalText(int index, const std::optional<std::string>& text);
    int bindInt64(int index, std::int64_t value);
    int bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready for the next execution; bindings are kept until rebound.
    void reset();

    // Column access for the current row (0-based). Text views are valid until the next step.
    int columnType(int column) const;
    std::string_view columnText(int column) const;
    std::int64_t columnInt64(int column) const;

private:
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}

    sqlite3_stmt* m_statement = nullptr;
};

} // namespace nivora
