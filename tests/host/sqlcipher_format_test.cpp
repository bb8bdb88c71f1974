// The files are plain SQLCipher 4 files: a minimal reader that knows nothing but the
// passphrase opens what the host writes, and the host opens what such a reader wrote.
#include "host/host_settings.h"
#include "host/outline_file_commands.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

using namespace nivora;
using namespace nivora::test;

namespace {

enum class KeyForm { PragmaText, KeyBytes };

// Builds the passphrase from the host's default settings. No password gives the file key alone,
// while an empty password still adds the separator, so the two cases are kept apart here.
std::string keyText(const std::optional<std::string>& password)
{
    const HostSettings settings = defaultHostSettings();
    return password ? settings.fileKey + settings.passwordSeparator + *password : settings.fileKey;
}

// Doubles each single quote so the text can stand inside an SQL literal: it's becomes it''s.
std::string quoted(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// Returns an open connection that the caller has to close, or null on failure. A non-null result
// does not prove the key right, since SQLCipher only finds out when it first reads a page. The
// create flag lets the old-layout test build its file through this function.
sqlite3* openKeyed(const std::string& path, const std::string& key, KeyForm form)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        // Closing a null handle does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    const int rc = form == KeyForm::PragmaText
        ? sqlite3_exec(db, ("PRAGMA key = '" + quoted(key) + "';").c_str(), nullptr, nullptr, nullptr)
        : sqlite3_key_v2(db, "main", key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The project name and node titles in stored order, or nothing when the key does not open it.
std::optional<std::vector<std::string>> minimalRead(const std::string& path, const std::string& key, KeyForm form)
{
    sqlite3* db = openKeyed(path, key, form);
    if (!db) return std::nullopt;
    std::vector<std::string> rows;
    auto collect = [](void* out, int, char** values, char**) {
        // SQLite passes an SQL NULL as a null pointer, which must not be turned into a string
        // directly.
        static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "NULL");
        return 0;
    };
    // A wrong key surfaces here, at the first statement that reads the file. SQLite sorts NULL
    // first, so nodes without a parent come before the children, which follow grouped by parent.
    const int rc = sqlite3_exec(db,
                                "SELECT name FROM project; SELECT title FROM nodes ORDER BY parent_id, order_index;",
                                collect, &rows, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return std::nullopt;
    return rows;
}

// The project name followed by the sample's titles in the order of minimalRead's query. It has to
// be kept in step with sampleProject().
std::vector<std::string> expectedRows(const Project& project)
{
    return {project.name, "はじめに", "Ideas \"quoted\" 'single'", "子ノード", ""};
}

class SqlcipherFormat : public ::testing::Test {
protected:
    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);
};

} // namespace

TEST(SqlcipherVersion, IsFour)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::string version;
    sqlite3_exec(
        db, "PRAGMA cipher_version",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &version, nullptr);
    sqlite3_close(db);
    EXPECT_THAT(version, ::testing::StartsWith("4."));
}

// Saves the same project under several passwords and reads each file twice, once with the bare
// SQLCipher reader and once through the host. The first shows that the file depends on nothing but
// the passphrase, the second that the host gets its own content back.
TEST_F(SqlcipherFormat, HostFilesOpenWithThePassphraseAlone)
{
    struct Case {
        const char* name;
        std::optional<std::string> password;
        KeyForm form;
    };
    const std::vector<Case> cases = {
        {"none.nvx", std::nullopt, KeyForm::PragmaText},
        {"quote.nvx", std::string("it's a 'secret'"), KeyForm::PragmaText},
        {"empty.nvx", std::string(), KeyForm::PragmaText},
        {"japanese.nvx", std::string("秘密の合言葉"), KeyForm::PragmaText},
        // A NUL cannot live in SQL text; the reader hands it over as key bytes.
        {"nul.nvx", std::string("a\0b", 3), KeyForm::KeyBytes},
    };
    const Project project = sampleProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        Result<Project> saved = saveNvx(context, path, project, c.password);
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(minimalRead(path, keyText(c.password), c.form), expectedRows(project));
        // The reader is strict: a near key fails.
        EXPECT_EQ(minimalRead(path, keyText(c.password) + "x", c.form), std::nullopt);
        Result<Project> loaded = loadNvx(context, path, c.password);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(storedContent(*loaded), storedContent(project));
    }
    // The file was saved with the three bytes a, NUL, b. If the password were cut at the NUL, the
    // key made from a alone would open it.
    EXPECT_EQ(minimalRead(folder.file("nul.nvx"), keyText(std::string("a")), KeyForm::KeyBytes), std::nullopt)
        << "the password is not cut at its NUL";
}

// Builds a file by hand whose nodes table has no locked column, loads it through the host, and
// then looks at the table again with a separate connection.
TEST_F(SqlcipherFormat, FileOfTheOldLayoutOpensAndGetsTheLockedColumn)
{
    const std::string path = folder.file("old.nvx");
    const std::optional<std::string> password = std::string("o'ld");
    sqlite3* db = openKeyed(path, keyText(password), KeyForm::PragmaText);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                     "CREATE TABLE project (id TEXT PRIMARY KEY, name TEXT NOT NULL, selected_id TEXT NOT NULL,"
                     " updated_at TEXT NOT NULL);"
                     "CREATE TABLE nodes (id TEXT PRIMARY KEY, parent_id TEXT, order_index INTEGER NOT NULL,"
                     " title TEXT NOT NULL, icon TEXT, body_json TEXT NOT NULL, theme TEXT NOT NULL,"
                     " tags_json TEXT NOT NULL, collapsed INTEGER NOT NULL, created_at TEXT NOT NULL,"
                     " updated_at TEXT NOT NULL);"
                     "INSERT INTO metadata VALUES ('format_version', '1'), ('password_protected', '1');"
                     "INSERT INTO project VALUES ('p', '古い計画', 'n2', '2023-01-01T00:00:00.000Z');"
                     "INSERT INTO nodes VALUES ('n2', 'n1', 0, '子', NULL, '{\"type\":\"doc\"}', 'plain', '[]', 0,"
                     " 'c', 'u');"
                     "INSERT INTO nodes VALUES ('n1', NULL, 0, '親', '📁', '{\"type\":\"doc\"}', 'gemini',"
                     " '[\"t\"]', 1, 'c', 'u');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the host opens the file, so that no connection of the test is still holding
    // it.
    sqlite3_close(db);

    Result<Project> loaded = loadNvx(context, path, password);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->name, "古い計画");
    EXPECT_EQ(loaded->passwordProtected, true);
    ASSERT_EQ(loaded->nodes.size(), 2u);
    // The child n2 was inserted before its parent n1, so this order cannot come from the order of
    // insertion.
    EXPECT_EQ(loaded->nodes[0].id, "n1");
    EXPECT_EQ(loaded->nodes[0].icon, "📁");
    EXPECT_EQ(loaded->nodes[0].tags, std::vector<std::string>{"t"});
    EXPECT_TRUE(loaded->nodes[0].collapsed);
    // Rows written without the column have to load as unlocked.
    for (const OutlineNode& node : loaded->nodes) EXPECT_FALSE(node.locked);

    // Opened again after the load to show that the column was added to the file itself and not
    // just filled in for the loaded project.
    db = openKeyed(path, keyText(password), KeyForm::PragmaText);
    ASSERT_NE(db, nullptr);
    std::vector<std::string> columns;
    sqlite3_exec(
        db, "SELECT name FROM pragma_table_info('nodes')",
        [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
            return 0;
        },
        &columns, nullptr);
    sqlite3_close(db);
    EXPECT_THAT(columns, ::testing::Contains("locked"));
}
