/*
 * Runs the exit-draft stash against a real store in a temporary folder, from saving through
 * loading to clearing. Projects built by the helpers are saved, loaded back through expectStored()
 * and compared as serialized JSON, so a difference in any serialized field shows. The limits, the
 * data folder errors and the refused writes are checked by their exact text or lead text, and
 * where a stash was already there, by its survival. Two tests go round the commands: one reads the
 * store with raw database calls, the other plants damaged tables in it.
 */
#include "host/exit_drafts.h"

#include "host/outline_database.h"
#include "host/record_json.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/temp_folder.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace nivora;
using namespace nivora::test;

namespace {

// The number goes into the ids and the name, so projects in one list stay distinct and a mix-up
// shows in the payload. The timestamps are fixed, which makes two calls with the same arguments
// serialize to the same text.
Project sampleProject(int number, const std::string& title = "メモ")
{
    const std::string suffix = std::to_string(number);
    OutlineNode root;
    root.id = "node-" + suffix;
    root.title = title;
    root.body = makeBody(json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
    root.createdAt = "2024-05-01T10:00:00.000Z";
    root.updatedAt = "2024-05-01T10:00:00.000Z";

    Project project;
    project.id = "project-" + suffix;
    project.name = "計画 " + suffix;
    project.nodes = {root};
    project.selectedId = root.id;
    project.dirty = true;
    project.updatedAt = "2024-05-01T10:00:00.000Z";
    project.passwordProtected = false;
    return project;
}

std::vector<Project> sampleProjects(int count)
{
    std::vector<Project> projects;
    for (int i = 0; i < count; ++i) projects.push_back(sampleProject(i));
    return projects;
}

std::string payloadOf(const std::vector<Project>& projects)
{
    return json::serialize(projectsToJson(projects));
}

// Reads the stored payload with nothing but SQLCipher and the built-in file key.
std::string readWithFileKeyAlone(const fs::path& store, const std::string& fileKey)
{
    // Any failure on the way leaves the payload empty, so the caller sees a mismatch, not an error
    // code. The key has to be set before the first statement, because SQLCipher needs it to read
    // the first page. Setting a key does not test it: a wrong one shows up when the SELECT is
    // prepared.
    sqlite3* db = nullptr;
    std::string payload;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_key_v2(db, "main", fileKey.data(), static_cast<int>(fileKey.size())) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT payload FROM exit_drafts WHERE id = 1", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            payload = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Runs after the text has been copied into the payload, since finalizing frees the column
        // memory. When preparing failed the statement is still null, which SQLite accepts here.
        sqlite3_finalize(statement);
    }
    // Needed even when opening failed, as SQLite normally hands out a handle in that case too.
    sqlite3_close(db);
    return payload;
}

class ExitDrafts : public ::testing::Test {
protected:
    // Runs after the context has been built from the platform. The tests rely on the context
    // seeing later changes to the platform, both here and where a test replaces the folder again.
    ExitDrafts() { platform.dataFolder = dataFolder; }

    // A failed ASSERT in here leaves this helper but not the test that called it, so the lines
    // after the call still run.
    void expectStored(const std::vector<Project>& projects)
    {
        const Result<std::vector<Project>> loaded = loadExitDrafts(context);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(payloadOf(*loaded), payloadOf(projects));
    }

    TempFolder folder;
    // Neither of these two levels exists at the start, so the first successful save has to create
    // both. One test puts a regular file in the place of "local" to make that impossible.
    fs::path dataFolder = folder.path() / "local" / "app.nivora.outline";
    fs::path store = dataFolder / "exit-drafts.nvx";
    FakePlatform platform;
    HostContext context = testContext(platform);
};

} // namespace

TEST_F(ExitDrafts, StashReplacesTheWholeListAndLoadsItBackExactly)
{
    std::vector<Project> first = sampleProjects(3);
    first[1].dirty = false;
    first[1].filePath = "/home/someone/計画.nvx";
    // A copy, not a reference: it is changed into a child of the original and then appended to the
    // same vector, which may move its elements.
    OutlineNode child = first[1].nodes[0];
    child.id = "child";
    child.parentId = first[1].nodes[0].id;
    child.icon = "🌱";
    child.tags = {"a", "b"};
    child.locked = true;
    first[1].nodes.push_back(child);

    ASSERT_TRUE(saveExitDrafts(context, first).ok());
    ASSERT_TRUE(fs::is_regular_file(store));
    expectStored(first);

    // Shorter than the first list, one project against three, so a save that merged or left old
    // entries behind would not match.
    const std::vector<Project> second = {sampleProject(7)};
    ASSERT_TRUE(saveExitDrafts(context, second).ok());
    expectStored(second);
}

TEST_F(ExitDrafts, ProjectFromAPasswordFileIsStoredUnderTheFileKeyAlone)
{
    Project project = sampleProject(1);
    project.filePath = "/home/someone/secret.nvx";
    project.passwordProtected = true;
    ASSERT_TRUE(saveExitDrafts(context, {project}).ok());

    // No password takes part here. The file key from the settings has to be enough to read a
    // project whose own file is password protected.
    const std::string payload = readWithFileKeyAlone(store, context.settings.fileKey);
    EXPECT_EQ(payload, payloadOf({project}));
    // The closing brace belongs to the search text: it pins passwordProtected as the last field,
    // with nothing written after it.
    EXPECT_NE(payload.find(R"("filePath":"/home/someone/secret.nvx","passwordProtected":true})"), std::string::npos);
}

TEST_F(ExitDrafts, ProjectCountLimit)
{
    // 21 projects are one over the limit. This first refusal comes before the data folder exists,
    // and the one further down comes while a full stash of 20 is stored, which has to stay as it
    // was.
    EXPECT_EQ(saveExitDrafts(context, sampleProjects(21)).error(), "未保存データの退避上限は20ファイルです。");
    EXPECT_FALSE(fs::exists(dataFolder)) << "refused before anything is written";

    const std::vector<Project> twenty = sampleProjects(20);
    ASSERT_TRUE(saveExitDrafts(context, twenty).ok());
    const Result<void> refused = saveExitDrafts(context, sampleProjects(21));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "未保存データの退避上限は20ファイルです。");
    expectStored(twenty);
}

TEST_F(ExitDrafts, PayloadLimitIsExact)
{
    std::vector<Project> projects = {sampleProject(1, "")};
    const std::size_t base = payloadOf(projects).size();
    // The base size is measured with an empty title, and each "a" adds exactly one byte because it
    // needs no escaping. The total is therefore base + (limit - base), the limit itself, and that
    // must still be accepted.
    projects[0].nodes[0].title = std::string(kMaxExitDraftPayloadBytes - base, 'a');
    ASSERT_EQ(payloadOf(projects).size(), kMaxExitDraftPayloadBytes);
    ASSERT_TRUE(saveExitDrafts(context, projects).ok());

    std::vector<Project> oneMore = projects;
    // One byte over the limit, with the number of projects unchanged, so the size check alone can
    // refuse it.
    oneMore[0].nodes[0].title += "a";
    const Result<void> refused = saveExitDrafts(context, oneMore);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "未保存データの退避上限は合計1MBです。");
    expectStored(projects);
}

TEST_F(ExitDrafts, EmptyStashDeletesTheStore)
{
    EXPECT_TRUE(saveExitDrafts(context, {}).ok()) << "nothing stored yet";
    ASSERT_TRUE(saveExitDrafts(context, sampleProjects(2)).ok());
    ASSERT_TRUE(saveExitDrafts(context, {}).ok());
    EXPECT_FALSE(fs::exists(store));
    expectStored({});
}

TEST_F(ExitDrafts, EmptyStashDoesNotRemoveAFolderInThePlaceOfTheStore)
{
    // Creates a folder under the name of the store. The empty save must report that it cannot
    // delete it, rather than removing the folder or taking it for a missing store.
    fs::create_directories(store);
    const Result<void> result = saveExitDrafts(context, {});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().rfind("復元データを削除できません: ", 0), 0u) << result.error();
    EXPECT_TRUE(fs::is_directory(store));
}

TEST_F(ExitDrafts, ClearRemovesTheStoreAndSucceedsWhenThereIsNone)
{
    EXPECT_TRUE(clearExitDrafts(context).ok());
    ASSERT_TRUE(saveExitDrafts(context, sampleProjects(1)).ok());
    ASSERT_TRUE(clearExitDrafts(context).ok());
    EXPECT_FALSE(fs::exists(store));
    expectStored({});
}

TEST_F(ExitDrafts, DataFolderFailuresAreReportedByEveryCommand)
{
    const std::vector<Project> one = sampleProjects(1);

    // With no folder set, the platform's own error text must follow the lead text in the result of
    // all three commands.
    platform.dataFolder.reset();
    platform.dataFolderError = "HOME is not set";
    const std::string unknown = "復元データの保存先を取得できません: HOME is not set";
    EXPECT_EQ(saveExitDrafts(context, one).error(), unknown);
    EXPECT_EQ(loadExitDrafts(context).error(), unknown);
    EXPECT_EQ(clearExitDrafts(context).error(), unknown);

    // A regular file where a parent folder should be (permissions do not stop root).
    std::ofstream(folder.file("local")) << "in the way";
    platform.dataFolder = dataFolder;
    const std::string lead = "復元データの保存先を作成できません: ";
    for (const std::string& error :
         {saveExitDrafts(context, one).error(), loadExitDrafts(context).error(), clearExitDrafts(context).error()}) {
        // Finding the lead text at position 0 is a starts-with check. The size check then requires
        // some description after it, whose wording comes from the system and is not compared.
        EXPECT_EQ(error.rfind(lead, 0), 0u) << error;
        EXPECT_GT(error.size(), lead.size()) << error;
    }
}

TEST_F(ExitDrafts, DamagedStoresFailWithTheDatabaseOrParserDescription)
{
    struct Case {
        const char* name;
        const char* sql;
        // Compared in full, unless it ends in a space. Then it is the lead text and a description
        // has to follow: "no more rows available" is matched exactly, the parser cases by their
        // beginning.
        std::string error;
    };
    const Case cases[] = {
        {"no table", "CREATE TABLE other (x);", "no such table: exit_drafts"},
        {"no row", "CREATE TABLE exit_drafts (id INTEGER PRIMARY KEY CHECK(id = 1), payload TEXT NOT NULL);",
         "no more rows available"},
        {"not JSON",
         "CREATE TABLE exit_drafts (id INTEGER PRIMARY KEY CHECK(id = 1), payload TEXT NOT NULL);"
         "INSERT INTO exit_drafts VALUES (1, '[{\"id\":');",
         "退避データを読み込めません: "},
        {"not projects",
         "CREATE TABLE exit_drafts (id INTEGER PRIMARY KEY CHECK(id = 1), payload TEXT NOT NULL);"
         "INSERT INTO exit_drafts VALUES (1, '[{\"id\":\"p\"}]');",
         "退避データを読み込めません: "},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, otherwise its CREATE TABLE would meet the table
        // left by the case before.
        fs::remove_all(dataFolder);
        fs::create_directories(dataFolder);
        {
            // Opened with the file key and no password, so the store decrypts normally and the
            // load fails on its content, not on its key. The inner block closes this connection
            // before the load opens its own.
            Result<Database> db = openOutlineDatabase(context, store.string(), std::nullopt);
            ASSERT_TRUE(db.ok()) << db.error();
            ASSERT_EQ(sqlite3_exec(db->get(), c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
        }
        const Result<std::vector<Project>> loaded = loadExitDrafts(context);
        ASSERT_FALSE(loaded.ok()) << c.name;
        if (c.error.back() == ' ') {
            EXPECT_EQ(loaded.error().rfind(c.error, 0), 0u) << c.name << ": " << loaded.error();
            EXPECT_GT(loaded.error().size(), c.error.size()) << c.name;
        } else {
            EXPECT_EQ(loaded.error(), c.error) << c.name;
        }
    }
}

TEST_F(ExitDrafts, FailedWriteKeepsThePreviousPayload)
{
    const std::vector<Project> previous = sampleProjects(2);
    ASSERT_TRUE(saveExitDrafts(context, previous).ok());
    {
        Result<Database> db = openOutlineDatabase(context, store.string(), std::nullopt);
        ASSERT_TRUE(db.ok()) << db.error();
        // The trigger is stored in the database file, so it also fires on the connection that the
        // save opens later. It matches the marker anywhere in the payload, and the marker gets
        // there through the project title.
        ASSERT_EQ(sqlite3_exec(db->get(),
                               "CREATE TRIGGER refuse BEFORE INSERT ON exit_drafts WHEN NEW.payload LIKE '%refuse-me%' "
                               "BEGIN SELECT RAISE(ABORT, 'payload refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    const Result<void> refused = saveExitDrafts(context, {sampleProject(9, "refuse-me")});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "payload refused");
    // The refused insert must not cost the old row: whatever the save did before it has to be
    // undone or never have reached the file.
    expectStored(previous);
}
