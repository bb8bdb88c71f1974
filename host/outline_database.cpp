#include "host/outline_database.h"

#include "host/json_text.h"
#include "host/node_rows.h"

#include "host/sqlite_statement.h"
#include "host/utf8.h"
#include "host/utf8_path.h"

#include <boost/json.hpp>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

namespace json = boost::json;

namespace nivora {

void SqliteCloser::operator()(sqlite3* db) const
{
    // close_v2 so a statement still alive somewhere cannot keep the handle from closing.
    sqlite3_close_v2(db);
}

namespace {

constexpr const char* kOpenFailed = "ファイルを開けませんでした: ";
constexpr const char* kPasswordTooLong = "パスワードは32文字以内にしてください。";
constexpr const char* kKeyFailed = "暗号化を初期化できませんでした: ";
constexpr const char* kInvalidPassword = "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。";
constexpr const char* kPasswordRequired = "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。";
constexpr const char* kSchemaFailed = "保存形式を初期化できませんでした: ";
constexpr const char* kNotOutlineFile = "Nivora Outlineファイルとして認識できません。";
constexpr const char* kProjectUnreadable = "プロジェクト情報を読み込めませんでした: ";

// Deep bodies (lists nested many levels) are ordinary notes; the parser's default limit of
// 32 would silently turn them into null bodies.
constexpr std::size_t kMaxBodyDepth = kMaxJsonDepth;

// An existing SQLCipher file keeps its key-derivation salt in its first 16 bytes. A new or
// empty file gets a fresh one, which SQLCipher then writes into the header.
bool fileSalt(const std::string& path, KeyCache::Salt& salt)
{
    std::ifstream file(pathFromUtf8(path), std::ios::binary);
    if (file.read(reinterpret_cast<char*>(salt.data()), static_cast<std::streamsize>(salt.size()))) return true;
    return RAND_bytes(salt.data(), static_cast<int>(salt.size())) == 1;
}

// Derives the key once per (key text, salt) and hands SQLCipher the raw key with its salt, the
// same key the passphrase alone would derive.
Result<void> applyKey(const HostContext& context, sqlite3* db, const std::string& path, std::string_view keyText)
{
    KeyCache::Salt salt{};
    if (!fileSalt(path, salt)) return fail(std::string(kKeyFailed) + "no random bytes for the key salt");

    std::optional<KeyCache::Key> key = context.keyCache ? context.keyCache->derive(keyText, salt)
                                                        : deriveSqlcipherKey(keyText, salt);
    if (!key) return fail(std::string(kKeyFailed) + "key derivation failed");

    static constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 3 + 2 * (sizeof(KeyCache::Key) + sizeof(KeyCache::Salt))> raw{};
    std::size_t at = 0;
    raw[at++] = 'x';
    raw[at++] = '\'';
    auto appendHex = [&](const unsigned char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            raw[at++] = kHex[bytes[i] >> 4];
            raw[at++] = kHex[bytes[i] & 0x0F];
        }
    };
    appendHex(key->data(), key->size());
    appendHex(salt.data(), salt.size());
    raw[at++] = '\'';

    const int rc = sqlite3_key_v2(db, "main", raw.data(), static_cast<int>(at));
    OPENSSL_cleanse(raw.data(), raw.size());
    OPENSSL_cleanse(key->data(), key->size());
    if (rc != SQLITE_OK) return fail(std::string(kKeyFailed) + databaseError(db));
    return {};
}

// SQLCipher writes its diagnostics to standard error by default; the program keeps no log, and
// the command line's standard error carries only the command's failure text. Logging is not a
// cipher setting and changes nothing in the files.
void silenceLibraryLog(sqlite3* db)
{
    static std::once_flag once;
    std::call_once(once, [db] { (void)executeSql(db, "PRAGMA cipher_log_level = NONE"); });
}

bool keyOpensDatabase(sqlite3* db)
{
    Result<Statement> check = Statement::prepare(db, "SELECT count(*) FROM sqlite_master");
    return check.ok() && check->step() == SQLITE_ROW;
}

const char* typeName(int type)
{
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

// Reads typed columns of the current row; the first mismatch is kept as the description.
class RowReader {
public:
    explicit RowReader(const Statement& statement) : m_statement(statement) {}

    bool text(int column, const char* name, std::string& out)
    {
        if (!expect(column, name, SQLITE_TEXT, "text")) return false;
        out.assign(m_statement.columnText(column));
        return true;
    }
    // The view stays valid until the next step; JSON is parsed straight from it.
    bool textView(int column, const char* name, std::string_view& out)
    {
        if (!expect(column, name, SQLITE_TEXT, "text")) return false;
        out = m_statement.columnText(column);
        return true;
    }
    bool optionalText(int column, const char* name, std::optional<std::string>& out)
    {
        if (m_statement.columnType(column) == SQLITE_NULL) {
            out.reset();
            return true;
        }
        if (!expect(column, name, SQLITE_TEXT, "text or NULL")) return false;
        out.emplace(m_statement.columnText(column));
        return true;
    }
    bool integer(int column, const char* name, std::int64_t& out)
    {
        if (!expect(column, name, SQLITE_INTEGER, "an integer")) return false;
        out = m_statement.columnInt64(column);
        return true;
    }
    bool flag(int column, const char* name, bool& out)
    {
        std::int64_t value = 0;
        if (!integer(column, name, value)) return false;
        out = value != 0;
        return true;
    }
    const std::string& error() const { return m_error; }

private:
    bool expect(int column, const char* name, int type, const char* wanted)
    {
        const int actual = m_statement.columnType(column);
        if (actual == type) return true;
        m_error = std::string("column ") + name + " holds " + typeName(actual) + ", expected " + wanted;
        return false;
    }

    const Statement& m_statement;
    std::string m_error;
};

std::optional<json::value> parseJson(json::parser& parser, std::string_view text)
{
    parser.reset();
    json::error_code error;
    parser.write(text.data(), text.size(), error);
    if (error) return std::nullopt;
    return parser.release();
}

std::vector<std::string> tagsFrom(std::optional<json::value> parsed)
{
    std::vector<std::string> tags;
    if (!parsed || !parsed->is_array()) return tags;
    const json::array& array = parsed->get_array();
    tags.reserve(array.size());
    for (const json::value& tag : array) {
        if (!tag.is_string()) return {};
        tags.emplace_back(tag.get_string());
    }
    return tags;
}

} // namespace

bool treeOrder(const OutlineNode& a, const OutlineNode& b)
{
    if (a.parentId.has_value() != b.parentId.has_value()) return !a.parentId.has_value();
    if (a.parentId && *a.parentId != *b.parentId) return *a.parentId < *b.parentId;
    return a.orderIndex < b.orderIndex;
}

// The nodes table as this program makes it: the twelve columns under their names, no other
// column that "rowid" could name, and no trigger that could write rows of its own.
bool nodesTableIsPlain(sqlite3* db)
{
    static constexpr std::array<std::string_view, 12> kColumns = {
        "id", "parent_id", "order_index", "title", "icon", "body_json", "theme", "tags_json", "collapsed",
        "locked", "created_at", "updated_at"};
    Result<Statement> columns = Statement::prepare(db, "SELECT name FROM pragma_table_info('nodes')");
    if (!columns) return false;
    std::size_t count = 0;
    while (columns->step() == SQLITE_ROW) {
        if (count >= kColumns.size() || columns->columnText(0) != kColumns[count]) return false;
        ++count;
    }
    if (count != kColumns.size()) return false;
    Result<Statement> triggers = Statement::prepare(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'");
    return triggers && triggers->step() == SQLITE_ROW && triggers->columnInt64(0) == 0;
}

Result<Database> openOutlineDatabase(const HostContext& context, const std::string& path,
                                     const std::optional<std::string>& password, OpenMode mode)
{
    if (path.find('\0') != std::string::npos)
        return fail(std::string(kOpenFailed) + "the path contains a NUL character");
    if (password && codePointCount(*password) > kMaxPasswordCodePoints) return fail(kPasswordTooLong);

    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::CreateWhenMissing) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return fail(std::string(kOpenFailed) + databaseError(db.get()));
    silenceLibraryLog(db.get());

    std::string keyText = context.settings.fileKey;
    if (password) {
        keyText += context.settings.passwordSeparator;
        keyText += *password;
    }
    Result<void> keyed = applyKey(context, db.get(), path, keyText);
    OPENSSL_cleanse(keyText.data(), keyText.size());
    if (!keyed) return keyed.failure();

    if (!keyOpensDatabase(db.get())) return fail(password ? kInvalidPassword : kPasswordRequired);
    return db;
}

Result<void> prepareOutlineSchema(sqlite3* db)
{
    Result<void> created = executeSql(db,
                                      "CREATE TABLE IF NOT EXISTS metadata ("
                                      "key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                      "CREATE TABLE IF NOT EXISTS project ("
                                      "id TEXT PRIMARY KEY, name TEXT NOT NULL, selected_id TEXT NOT NULL, "
                                      "updated_at TEXT NOT NULL);"
                                      "CREATE TABLE IF NOT EXISTS nodes ("
                                      "id TEXT PRIMARY KEY, parent_id TEXT, order_index INTEGER NOT NULL, "
                                      "title TEXT NOT NULL, icon TEXT, body_json TEXT NOT NULL, theme TEXT NOT NULL, "
                                      "tags_json TEXT NOT NULL, collapsed INTEGER NOT NULL, "
                                      "locked INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, "
                                      "updated_at TEXT NOT NULL);");
    if (!created) return fail(kSchemaFailed + created.error());
    // Upgrades files written before nodes could be locked; on current files the column exists
    // and the statement fails, which is expected.
    (void)executeSql(db, "ALTER TABLE nodes ADD COLUMN locked INTEGER NOT NULL DEFAULT 0");
    return {};
}

Result<void> writeProjectRows(sqlite3* db, const Project& project, bool passwordProtected, FileRowsRecord* written)
{
    for (const char* sql : {"DELETE FROM metadata", "DELETE FROM project", "DELETE FROM nodes"})
        if (Result<void> deleted = executeSql(db, sql); !deleted) return deleted;
    if (Result<void> header = insertHeaderRows(db, project, passwordProtected); !header) return header;

    Result<Statement> insert = Statement::prepare(
        db,
        "INSERT INTO nodes (id, parent_id, order_index, title, icon, body_json, theme, tags_json, collapsed, "
        "locked, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    if (!insert) return insert.failure();

    if (written) {
        written->nodes.clear();
        written->nodes.reserve(project.nodes.size());
    }
    std::string body;
    std::string tags;
    std::int64_t rowid = 0;
    for (const OutlineNode& node : project.nodes) {
        // A body the editor made of shared elements is written without building its whole value.
        writeBodyText(body, node.body);
        writeTagsText(tags, node.tags);
        if (bindNodeRow(*insert, node, body, tags) != SQLITE_OK) return fail(databaseError(db));
        if (insert->step() != SQLITE_DONE) return fail(databaseError(db));
        insert->reset();
        // The table was emptied, so the rows are numbered from 1 in the order written.
        ++rowid;
        if (written) {
            StoredNodeRow& row = written->nodes.emplace_back();
            row.id = node.id;
            row.rowid = rowid;
            row.body = digestOfText(body);
            row.row = digestOfRow(nodeRowValues(node, row.body, tags));
            if (node.body) row.bodyIdentity = node.body.weak();
        }
    }
    return {};
}

Result<void> readProjectHeader(sqlite3* db, ProjectRows& rows)
{
    auto metadataValue = [db](const char* sql) -> std::optional<std::string> {
        Result<Statement> query = Statement::prepare(db, sql);
        if (!query || query->step() != SQLITE_ROW || query->columnType(0) != SQLITE_TEXT) return std::nullopt;
        return std::string(query->columnText(0));
    };

    const std::optional<std::string> version = metadataValue("SELECT value FROM metadata WHERE key = 'format_version'");
    if (!version) return fail(kNotOutlineFile);
    if (*version != "1" && *version != "2.0") return fail("未対応の.nvx形式です（バージョン " + *version + "）。");

    rows.passwordProtected = metadataValue("SELECT value FROM metadata WHERE key = 'password_protected'")
        == std::optional<std::string>("1");

    Result<Statement> project = Statement::prepare(db, "SELECT id, name, selected_id, updated_at FROM project LIMIT 1");
    if (!project) return fail(kProjectUnreadable + project.error());
    const int rc = project->step();
    if (rc == SQLITE_DONE) return fail(std::string(kProjectUnreadable) + "the project table has no row");
    if (rc != SQLITE_ROW) return fail(kProjectUnreadable + databaseError(db));
    RowReader reader(*project);
    if (!reader.text(0, "id", rows.id) || !reader.text(1, "name", rows.name)
        || !reader.text(2, "selected_id", rows.selectedId) || !reader.text(3, "updated_at", rows.updatedAt))
        return fail(kProjectUnreadable + reader.error());
    return {};
}

namespace {

bool readPlaceColumns(RowReader& reader, OutlineNode& node)
{
    return reader.text(0, "id", node.id) && reader.optionalText(1, "parent_id", node.parentId)
        && reader.integer(2, "order_index", node.orderIndex) && reader.text(3, "title", node.title)
        && reader.optionalText(4, "icon", node.icon);
}

// Every column but the body and the tags, which come back as views valid until the next step.
Result<void> readNodeColumns(const Statement& row, OutlineNode& node, std::string_view& bodyText,
                             std::string_view& tagsText)
{
    RowReader reader(row);
    if (!readPlaceColumns(reader, node) || !reader.text(6, "theme", node.theme)
        || !reader.flag(8, "collapsed", node.collapsed) || !reader.flag(9, "locked", node.locked)
        || !reader.text(10, "created_at", node.createdAt) || !reader.text(11, "updated_at", node.updatedAt)
        || !reader.textView(5, "body_json", bodyText) || !reader.textView(7, "tags_json", tagsText))
        return fail(kNodesUnreadable + reader.error());
    return {};
}

} // namespace

Result<void> readNodePlace(const Statement& row, OutlineNode& node)
{
    RowReader reader(row);
    if (!readPlaceColumns(reader, node)) return fail(kNodesUnreadable + reader.error());
    return {};
}

Result<void> readNodeFields(const Statement& row, OutlineNode& node, std::string_view& bodyText)
{
    std::string_view tagsText;
    if (Result<void> read = readNodeColumns(row, node, bodyText, tagsText); !read) return read;
    json::parser parser;
    node.tags = tagsFrom(parseJson(parser, tagsText));
    return {};
}

Result<ProjectRows> readProjectRows(sqlite3* db, FileRowsRecord* seen)
{
    ProjectRows rows;
    if (Result<void> header = readProjectHeader(db, rows); !header) return header.failure();

    // One plain scan, sorted afterwards: an ORDER BY would make SQLite copy every body through
    // its sorter, doubling the memory of a load full of images.
    const std::string selectNodes = "SELECT " + std::string(kNodeColumns);
    // The row numbers come along only for a record of the rows, and only from a table whose
    // row numbers are the plain ones a rewrite numbers anew.
    const bool numbered = seen && nodesTableIsPlain(db);
    Result<Statement> nodes = Statement::prepare(db, selectNodes + (numbered ? ", rowid FROM nodes" : " FROM nodes"));
    if (!nodes) return nodes.failure();
    if (seen) seen->nodes.clear();
    rows.rowsRecorded = numbered;

    json::parse_options options;
    options.max_depth = kMaxBodyDepth;
    json::parser parser({}, options);
    int rc = SQLITE_OK;
    while ((rc = nodes->step()) == SQLITE_ROW) {
        OutlineNode& node = rows.nodes.emplace_back();
        std::string_view bodyText;
        std::string_view tagsText;
        if (Result<void> read = readNodeColumns(*nodes, node, bodyText, tagsText); !read) return read.failure();
        if (rows.rowsRecorded) {
            StoredNodeRow& row = seen->nodes.emplace_back();
            row.id = node.id;
            row.rowid = nodes->columnInt64(12);
            row.body = digestOfText(bodyText);
            // The values as stored, which may differ from what a rewrite of this node writes (a
            // damaged body, a flag stored as 5): such a row then differs and is written again.
            NodeRowValues stored = nodeRowValues(node, row.body, tagsText);
            stored.collapsed = nodes->columnInt64(8);
            stored.locked = nodes->columnInt64(9);
            row.row = digestOfRow(stored);
        }
        // Kept as stored and parsed when first read: a parsed note is several times its text.
        node.body = Body::ofJsonText(std::string(bodyText));
        node.tags = tagsFrom(parseJson(parser, tagsText));
    }
    if (rc != SQLITE_DONE) return fail(kNodesUnreadable + databaseError(db));
    if (rows.nodes.empty()) return fail(kNoNodes);

    std::stable_sort(rows.nodes.begin(), rows.nodes.end(), treeOrder);
    return rows;
}

} // namespace nivora
