#include "host/outline_file_reader.h"

#include "host/file_extension.h"
#include "host/outline_file_commands.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace nivora {

namespace {

// Notes up to this many bytes are read with their row in the first pass (a row of a 4 KiB page
// that holds it whole); longer ones continue on pages of their own, read when asked for.
constexpr int kShortNoteBytes = 3584;

// The first pass: each row's place, and the rest of the row when its note is short. The columns
// after the note are asked for only then, since reaching them past a long note reads its pages.
std::string firstPassQuery()
{
    const std::string shortNote = "octet_length(body_json) <= " + std::to_string(kShortNoteBytes);
    std::string sql = "SELECT " + std::string(kNodePlaceColumns);
    for (const char* column : {"body_json", "theme", "tags_json", "collapsed", "locked", "created_at", "updated_at"})
        sql += ", CASE WHEN " + shortNote + " THEN " + column + " END";
    return sql + ", rowid, " + shortNote + " FROM nodes";
}

constexpr int kRowidColumn = 12;
constexpr int kShortColumn = 13;

} // namespace

Result<OutlineFileReader> OutlineFileReader::open(const HostContext& context, const std::string& path,
                                                  const std::optional<std::string>& password)
{
    if (!hasExtension(path, {"nvx"})) return fail(kWrongOutlineExtension);

    Result<Database> opened = openOutlineDatabase(context, path, password, OpenMode::ExistingOnly);
    if (!opened) return opened.failure();
    OutlineFileReader reader;
    reader.m_db = std::move(*opened);
    sqlite3* db = reader.m_db.get();
    if (Result<void> schema = prepareOutlineSchema(db); !schema) return schema.failure();
    // One read transaction for the tree and every node read later: one state of the file.
    if (Result<void> begun = executeSql(db, "BEGIN DEFERRED"); !begun) return begun.failure();

    // Rows are found by number only in a table this program shaped; another is read whole.
    ProjectRows header;
    std::optional<Statement> byRow;
    std::optional<Statement> places;
    if (nodesTableIsPlain(db)) {
        Result<Statement> one = Statement::prepare(db, "SELECT " + std::string(kNodeColumns) + " FROM nodes WHERE rowid = ?");
        Result<Statement> all = Statement::prepare(db, firstPassQuery());
        if (one && all) {
            byRow = std::move(*one);
            places = std::move(*all);
        }
    }
    if (!places) {
        Result<ProjectRows> rows = readProjectRows(db);
        if (!rows) return rows.failure();
        header = std::move(*rows);
        reader.m_loadedWhole = true;
    } else {
        if (Result<void> read = readProjectHeader(db, header); !read) return read.failure();
        // Rows are numbered from 1 when written: the highest number is about their count.
        if (Result<Statement> last = Statement::prepare(db, "SELECT max(rowid) FROM nodes");
            last && last->step() == SQLITE_ROW) {
            const auto expected = static_cast<std::size_t>(std::clamp<std::int64_t>(last->columnInt64(0), 0, 1 << 22));
            header.nodes.reserve(expected);
            reader.m_rows.reserve(expected);
        }
        int rc = SQLITE_OK;
        while ((rc = places->step()) == SQLITE_ROW) {
            OutlineNode& node = header.nodes.emplace_back();
            Row& row = reader.m_rows.emplace_back();
            row.rowid = places->columnInt64(kRowidColumn);
            row.kept = places->columnInt64(kShortColumn) != 0;
            if (row.kept) {
                std::string_view bodyText;
                if (Result<void> read = readNodeFields(*places, node, bodyText); !read) return read.failure();
                row.keptBody = reader.m_keptTexts.keep(bodyText);
            } else if (Result<void> read = readNodePlace(*places, node); !read) {
                return read.failure();
            }
        }
        if (rc != SQLITE_DONE) return fail(kNodesUnreadable + databaseError(db));
        if (header.nodes.empty()) return fail(kNoNodes);
        reader.m_byRow = std::move(*byRow);
    }

    Project& outline = reader.m_outline;
    outline.id = std::move(header.id);
    outline.name = std::move(header.name);
    outline.selectedId = std::move(header.selectedId);
    outline.updatedAt = std::move(header.updatedAt);
    outline.nodes = std::move(header.nodes);
    outline.dirty = false;
    outline.filePath = pathAsText(path);
    outline.passwordProtected = header.passwordProtected;
    return reader;
}

Result<const OutlineNode*> OutlineFileReader::node(std::size_t index)
{
    if (index >= m_outline.nodes.size()) return fail(std::string(kNodesUnreadable) + "no such node");
    // Read-only access: the outline's list may be shared with the caller's copy.
    if (m_loadedWhole) return &std::as_const(m_outline.nodes)[index];
    Row& row = m_rows[index];
    row.read = true;
    if (row.kept) {
        m_current = std::as_const(m_outline.nodes)[index];
        m_current.body = Body::parsedForOneRead(row.keptBody);
        return &m_current;
    }
    m_byRow.reset();
    if (m_byRow.bindInt64(1, row.rowid) != SQLITE_OK || m_byRow.step() != SQLITE_ROW)
        return fail(kNodesUnreadable + databaseError(m_db.get()));
    m_current = OutlineNode();
    std::string_view bodyText;
    if (Result<void> read = readNodeFields(m_byRow, m_current, bodyText); !read) return read.failure();
    m_current.body = Body::parsedForOneRead(bodyText);
    m_byRow.reset();
    return &m_current;
}

Result<void> OutlineFileReader::readRemaining()
{
    // Rows kept from the first pass were read whole there.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].read && !m_rows[i].kept)
            if (Result<const OutlineNode*> read = node(i); !read) return read.failure();
    return {};
}

} // namespace nivora
