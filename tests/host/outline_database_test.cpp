/*
 * Exercises saving, loading and opening of .nvx outline files on real encrypted databases in a
 * temporary folder. Most tests save a sample project, change the file through SQL or raw bytes,
 * and load it again to see which text or fallback comes back. The SQL goes through execute(),
 * which needs the same password as the save before it. A key that does not fit is answered with a
 * coded text, unreadable rows with a lead text plus a description, and damaged JSON columns with
 * an empty value for that node. The last tests count key derivations through the cache and then
 * work without one.
 */
#include "host/outline_database.h"
#include "host/outline_file_commands.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/temp_folder.h"

#include <boost/json.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace nivora;
using namespace nivora::test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The code before the colon depends on what the caller supplied: INVALID_PASSWORD when a password
// was given, even an empty one, and PASSWORD_REQUIRED when there was none. Tests compare the whole
// text, so wording and code have to change together.
constexpr const char* kInvalidPassword = "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。";
constexpr const char* kPasswordRequired = "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。";
constexpr const char* kPasswordTooLong = "パスワードは32文字以内にしてください。";

class OutlineDatabase : public ::testing::Test {
protected:
    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so the path
    // comes back even after a failed save. Calls without a name share plan.nvx, and a second one
    // in the same test saves over the existing file.
    std::string saved(const Project& project, const std::optional<std::string>& password = std::nullopt,
                      const std::string& name = "plan.nvx")
    {
        const std::string path = folder.file(name);
        Result<Project> result = saveNvx(context, path, project, password);
        EXPECT_TRUE(result.ok()) << result.error();
        return path;
    }

    // Changes rows behind the commands' back, through the same keyed open.
    void execute(const std::string& path, const std::string& sql,
                 const std::optional<std::string>& password = std::nullopt)
    {
        // The connection closes when this helper returns, so the load that follows opens the file
        // anew and sees the committed change.
        Result<Database> db = openOutlineDatabase(context, path, password);
        ASSERT_TRUE(db.ok()) << db.error();
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db->get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }
};

std::string repeat(const std::string& unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

} // namespace

TEST_F(OutlineDatabase, RoundTripKeepsEveryStoredFieldAndReadsInTreeOrder)
{
    Project project = sampleProject();
    // Both ends of the 64-bit range go in, to show that order values survive storage and sort as
    // signed integers. The third sample node is "a-root", so INT64_MIN puts it ahead of the other
    // root.
    project.nodes[0].orderIndex = INT64_MAX;
    project.nodes[2].orderIndex = INT64_MIN;
    const std::string path = saved(project);

    Result<Project> loaded = loadNvx(context, path, std::nullopt);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(storedContent(*loaded), storedContent(project));
    std::vector<std::string> order;
    for (const OutlineNode& node : loaded->nodes) order.push_back(node.id);
    // NULL parents first by order_index, then the children of "a-root".
    EXPECT_EQ(order, (std::vector<std::string>{"a-root", "b-root", "c-child", "d-child"}));
    EXPECT_FALSE(loaded->dirty);
    EXPECT_EQ(loaded->passwordProtected, false);
    EXPECT_EQ(loaded->filePath, path);
    EXPECT_FALSE(loaded->nodes[3].icon == std::nullopt) << "an empty icon is not an absent one";
    EXPECT_EQ(loaded->nodes[1].icon, std::nullopt);
}

TEST_F(OutlineDatabase, DeeplyNestedBodySurvives)
{
    // Nested lists give bodies far deeper than a JSON parser's usual default limit.
    json::value body = json::object{{"type", "text"}, {"text", "底"}};
    // Each pass adds two levels, an object and its content array, so 200 passes around the text
    // object give 401 levels.
    for (int i = 0; i < 200; ++i) body = json::object{{"type", "listItem"}, {"content", json::array{body}}};
    Project project = sampleProject();
    project.nodes[0].body = makeBody(body);
    Result<Project> loaded = loadNvx(context, saved(project), std::nullopt);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(storedContent(*loaded), storedContent(project));
}

TEST_F(OutlineDatabase, PasswordLengthCountsCodePoints)
{
    // 32 code points, but 128 bytes in UTF-8 and 64 units in UTF-16, so a limit counted in either
    // of those would refuse it.
    const std::string emoji32 = repeat("😀", 32);
    const std::string path = saved(sampleProject(), emoji32);
    Result<Project> loaded = loadNvx(context, path, emoji32);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->passwordProtected, true);

    // Each of these has 33 code points. The last one mixes three-byte characters with a one-byte
    // one, so the limit cannot be a matter of bytes.
    for (const std::string& tooLong : {repeat("😀", 33), repeat("a", 33), repeat("日", 32) + "x"}) {
        // The same name serves each pass because no call may create the file. The direct open at
        // the end shows that the length is checked there too, and not just in the save and load
        // commands.
        const std::string fresh = folder.file("fresh.nvx");
        Result<Project> save = saveNvx(context, fresh, sampleProject(), tooLong);
        EXPECT_EQ(save.error(), kPasswordTooLong);
        EXPECT_FALSE(fs::exists(fresh)) << "refused before the file is created";
        EXPECT_EQ(loadNvx(context, path, tooLong).error(), kPasswordTooLong);
        Result<Database> open = openOutlineDatabase(context, fresh, tooLong);
        EXPECT_EQ(open.error(), kPasswordTooLong);
        EXPECT_FALSE(fs::exists(fresh));
    }
}

TEST_F(OutlineDatabase, KeyMismatchesGiveTheCodedTexts)
{
    const std::string plain = saved(sampleProject(), std::nullopt, "plain.nvx");
    // An empty password is a password. This file does not open without one, just as the plain file
    // does not open with an empty one.
    const std::string empty = saved(sampleProject(), std::string(), "empty.nvx");
    // Both kinds of quote are in the password, so it has to reach the key unchanged by any SQL
    // quoting. The failing case below differs by the single quote alone.
    const std::string quoted = saved(sampleProject(), std::string("it's \"ok\""), "quoted.nvx");

    struct Case {
        std::string path;
        std::optional<std::string> password;
        std::string error; // empty: opens
    };
    const std::vector<Case> cases = {
        {plain, std::nullopt, ""},
        {plain, std::string(), kInvalidPassword},
        {plain, std::string("x"), kInvalidPassword},
        {empty, std::string(), ""},
        {empty, std::nullopt, kPasswordRequired},
        {empty, std::string(" "), kInvalidPassword},
        {quoted, std::string("it's \"ok\""), ""},
        {quoted, std::string("its \"ok\""), kInvalidPassword},
        {quoted, std::nullopt, kPasswordRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " / " + (c.password ? "'" + *c.password + "'" : "none"));
        Result<Project> loaded = loadNvx(context, c.path, c.password);
        if (c.error.empty()) {
            ASSERT_TRUE(loaded.ok()) << loaded.error();
            EXPECT_EQ(storedContent(*loaded), storedContent(sampleProject()));
            // Holds for the empty password as well: the flag follows whether a password was given,
            // not whether it has any characters.
            EXPECT_EQ(loaded->passwordProtected, c.password.has_value());
        } else {
            EXPECT_EQ(loaded.error(), c.error);
        }
    }
}

TEST_F(OutlineDatabase, FilesOfAnotherFileKeyOrNotSqlcipherAreRefusedAsLocked)
{
    HostContext other = context;
    // Changes the copy, so the fixture's context keeps its own file key and cannot open what this
    // one writes.
    other.settings.fileKey = "OtherMeadows::ZKP::1987::sewed-up-rod-q8";
    const std::string foreign = folder.file("foreign.nvx");
    ASSERT_TRUE(saveNvx(other, foreign, sampleProject(), std::nullopt).ok());
    EXPECT_EQ(loadNvx(context, foreign, std::nullopt).error(), kPasswordRequired);

    const std::string text = folder.file("text.nvx");
    std::ofstream(text) << "just some text that is long enough to hold a salt and more\n";
    // What is wrong with the file does not matter here. The same text file gives the "required"
    // text without a password and the "invalid" text with one, as a real file with another key
    // would.
    EXPECT_EQ(loadNvx(context, text, std::nullopt).error(), kPasswordRequired);
    EXPECT_EQ(loadNvx(context, text, std::string("pw")).error(), kInvalidPassword);

    // A plain, unencrypted SQLite database.
    const std::string plainSqlite = folder.file("plain-sqlite.nvx");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(plainSqlite.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(loadNvx(context, plainSqlite, std::nullopt).error(), kPasswordRequired);
    // Saving over it changes nothing either.
    const auto before = fs::file_size(plainSqlite);
    // The save has to open the existing file with its key first, and stops there with the same
    // text as a load.
    EXPECT_EQ(saveNvx(context, plainSqlite, sampleProject(), std::nullopt).error(), kPasswordRequired);
    EXPECT_EQ(fs::file_size(plainSqlite), before);
}

TEST_F(OutlineDatabase, FormatVersionRules)
{
    struct Case {
        const char* sql;
        std::string error; // empty: opens
    };
    // Version 1 opens, and the versions refused are named in the message by their number. A
    // missing version row and a missing metadata table give one shared text, since neither leaves
    // a version to report.
    const std::vector<Case> cases = {
        {"UPDATE metadata SET value = '1' WHERE key = 'format_version'", ""},
        {"UPDATE metadata SET value = '3' WHERE key = 'format_version'", "未対応の.nvx形式です（バージョン 3）。"},
        {"UPDATE metadata SET value = '2' WHERE key = 'format_version'", "未対応の.nvx形式です（バージョン 2）。"},
        {"DELETE FROM metadata WHERE key = 'format_version'", "Nivora Outlineファイルとして認識できません。"},
        {"DROP TABLE metadata", "Nivora Outlineファイルとして認識できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Goes to the same plan.nvx on each pass, so the save also has to succeed on a file whose
        // version the previous case changed or deleted, and write a usable one again.
        const std::string path = saved(sampleProject());
        execute(path, c.sql);
        Result<Project> loaded = loadNvx(context, path, std::nullopt);
        if (c.error.empty()) {
            ASSERT_TRUE(loaded.ok()) << loaded.error();
            EXPECT_EQ(storedContent(*loaded), storedContent(sampleProject()));
        } else {
            EXPECT_EQ(loaded.error(), c.error);
        }
    }
}

TEST_F(OutlineDatabase, ProtectedFlagComesFromMetadata)
{
    const std::string path = saved(sampleProject(), std::string("pw"));
    // None of these counts as protected, although the file still needs its password to open. "11"
    // rules out a check that looks at the first character alone.
    for (const char* value : {"0", "yes", "11"}) {
        execute(path, std::string("UPDATE metadata SET value = '") + value + "' WHERE key = 'password_protected'",
                std::string("pw"));
        EXPECT_EQ(loadNvx(context, path, std::string("pw"))->passwordProtected, false) << value;
    }
    execute(path, "DELETE FROM metadata WHERE key = 'password_protected'", std::string("pw"));
    EXPECT_EQ(loadNvx(context, path, std::string("pw"))->passwordProtected, false);
}

TEST_F(OutlineDatabase, DamagedJsonColumnsFallBackPerNode)
{
    const std::string path = saved(sampleProject());
    // Three kinds of damage on three nodes: JSON cut off early, a tag list with a number in it,
    // and text that is not JSON. The first gives a null body. The second loses the whole list,
    // including the valid "a".
    execute(path,
            "UPDATE nodes SET body_json = '{\"type\":\"doc\",' WHERE id = 'c-child';"
            "UPDATE nodes SET tags_json = '[\"a\", 1]' WHERE id = 'a-root';"
            "UPDATE nodes SET tags_json = 'nonsense' WHERE id = 'b-root';");
    Result<Project> loaded = loadNvx(context, path, std::nullopt);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(loaded->nodes[2].id, "c-child");
    EXPECT_TRUE(loaded->nodes[2].bodyValue().is_null());
    EXPECT_TRUE(loaded->nodes[0].tags.empty());
    EXPECT_TRUE(loaded->nodes[1].tags.empty());
    EXPECT_EQ(loaded->nodes[3].tags, std::vector<std::string>{});
    // The damage to the tags of "a-root" must leave its body alone. That node is third in the
    // sample but first after loading, hence the different indexes.
    EXPECT_EQ(json::serialize(loaded->nodes[0].bodyValue()), json::serialize(sampleProject().nodes[2].bodyValue()));
}

TEST_F(OutlineDatabase, UnreadableRowsAndEmptyTablesAreRefused)
{
    struct Case {
        const char* sql;
        std::string error; // exact, or a lead text when it ends in ": "
    };
    // SQLite keeps a blob as a blob whatever type the column declares, so these rows fail by type
    // and not by content: x'41' is the letter A, and x'7b7d' is {}, which would be valid JSON as
    // text. That is the difference from damaged JSON text, which falls back for its node and lets
    // the file open.
    const std::vector<Case> cases = {
        {"DELETE FROM nodes", "ノードが存在しないため開けません。"},
        {"DELETE FROM project", "プロジェクト情報を読み込めませんでした: "},
        {"UPDATE project SET name = x'00ff'", "プロジェクト情報を読み込めませんでした: "},
        {"UPDATE nodes SET title = x'41' WHERE id = 'b-root'", "ノードを読み込めませんでした: "},
        {"UPDATE nodes SET order_index = 'first' WHERE id = 'b-root'", "ノードを読み込めませんでした: "},
        {"UPDATE nodes SET order_index = 1.5 WHERE id = 'b-root'", "ノードを読み込めませんでした: "},
        {"UPDATE nodes SET collapsed = 'no' WHERE id = 'b-root'", "ノードを読み込めませんでした: "},
        {"UPDATE nodes SET parent_id = x'37' WHERE id = 'c-child'", "ノードを読み込めませんでした: "},
        {"UPDATE nodes SET body_json = x'7b7d' WHERE id = 'c-child'", "ノードを読み込めませんでした: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string path = saved(sampleProject());
        execute(path, c.sql);
        Result<Project> loaded = loadNvx(context, path, std::nullopt);
        ASSERT_FALSE(loaded.ok());
        if (c.error.ends_with(": ")) {
            EXPECT_THAT(loaded.error(), StartsWith(c.error));
            EXPECT_GT(loaded.error().size(), c.error.size()) << "a description follows the lead text";
        } else {
            EXPECT_EQ(loaded.error(), c.error);
        }
    }
}

TEST_F(OutlineDatabase, DamagedPageInTheMiddleGivesACleanError)
{
    const std::string path = saved(projectWithNodes(300, 600));
    const auto size = fs::file_size(path);
    // Enough pages that the middle one lies well away from the first page, which is needed to open
    // the file at all.
    ASSERT_GT(size, 40u * 4096);
    {
        // Opened for reading as well as writing, because opening for output alone would empty the
        // file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Lands 1000 bytes into the middle page. With 409600 bytes there are 100 pages, so page
        // index 50 starts at 204800 and the write begins at 205800. The 64 bytes stay inside that
        // page.
        file.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096 + 1000));
        const std::string garbage(64, '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    Result<Project> loaded = loadNvx(context, path, std::nullopt);
    ASSERT_FALSE(loaded.ok());
    // The open itself succeeds, and the error appears when reading the rows reaches the damaged
    // page. SQLCipher checks each page as it is read, so the garbage is reported instead of being
    // decrypted into a node.
    EXPECT_THAT(loaded.error(), StartsWith("ノードを読み込めませんでした: "));
}

TEST_F(OutlineDatabase, KeyIsDerivedOncePerFileSalt)
{
    // A local cache makes the count start at zero for this test. The context points at it from
    // here on, so it must not be used after the test body ends.
    KeyCache cache;
    context.keyCache = &cache;
    const std::string path = folder.file("counted.nvx");
    ASSERT_TRUE(saveNvx(context, path, sampleProject(), std::string("pw")).ok());
    EXPECT_EQ(cache.derivationCount(), 1u);
    ASSERT_TRUE(saveNvx(context, path, sampleProject("二回目"), std::string("pw")).ok());
    Result<Project> loaded = loadNvx(context, path, std::string("pw"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->name, "二回目");
    // Still one after two saves and a load: saving over the file has to keep its salt, or the
    // cached key would no longer fit and a second derivation would follow.
    EXPECT_EQ(cache.derivationCount(), 1u);

    // Another key text is another derivation, once.
    EXPECT_EQ(loadNvx(context, path, std::string("wrong")).error(), kInvalidPassword);
    EXPECT_EQ(loadNvx(context, path, std::string("wrong")).error(), kInvalidPassword);
    // One for "pw" and one for "wrong". The second wrong attempt adds none, so a key is kept even
    // when it did not open the file.
    EXPECT_EQ(cache.derivationCount(), 2u);
}

TEST_F(OutlineDatabase, WithoutACacheEveryOpenStillWorks)
{
    // A null cache is a valid setting: saving and loading must then get their key without it, with
    // the same result.
    context.keyCache = nullptr;
    const std::string path = saved(sampleProject(), std::string("pw"));
    Result<Project> loaded = loadNvx(context, path, std::string("pw"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(storedContent(*loaded), storedContent(sampleProject()));
}
