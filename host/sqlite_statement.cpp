/*
 * Wraps the SQLite C calls for running SQL and for preparing, binding, stepping and reading one
 * statement. A statement is prepared, bound and stepped, its columns are read while a row is
 * current, and it is reset before it is bound again. Preparing and executeSql report failures as
 * text, whereas binding and stepping return the raw result code for the caller to check.
 */
#include "host/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

namespace nivora {

std::string databaseError(sqlite3* db)
{
    // SQLite leaves a null connection when it cannot allocate one, hence the fallback text.
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? message : "out of memory";
}

Result<void> executeSql(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return {};
    // The message is copied before it is freed; when SQLite supplied none, the general text for
    // the code stands in.
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return fail(std::move(text));
}

Statement::~Statement()
{
    // Finalizing null does nothing, so empty and moved-from statements need no check.
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement&& other) noexcept : m_statement(std::exchange(other.m_statement, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test, a self-move would finalize the statement and then keep the dead pointer.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so `sql` need not end in a null byte. Only the first statement in it
    // is compiled.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return fail(databaseError(db));
    }
    return Statement(statement);
}

int Statement::bindText(int index, std::string_view text)
{
    // A non-null pointer even for empty text, so it binds '' and not NULL.
    return sqlite3_bind_text64(m_statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

int Statement::bindOptionalText(int index, const std::optional<std::string>& text)
{
    return text ? bindText(index, *text) : bindNull(index);
}

int Statement::bindInt64(int index, std::int64_t value)
{
    return sqlite3_bind_int64(m_statement, index, value);
}

int Statement::bindNull(int index)
{
    return sqlite3_bind_null(m_statement, index);
}

int Statement::step()
{
    return sqlite3_step(m_statement);
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

int Statement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

std::string_view Statement::columnText(int column) const
{
    // The text must be fetched before the byte count, because fetching may convert the value to
    // UTF-8 and change its size. NULL and '' both come back as an empty view; columnType tells
    // them apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text) return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

} // namespace nivora
