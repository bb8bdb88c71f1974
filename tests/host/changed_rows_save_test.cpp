// A save of a file this run last wrote or read writes only the rows that differ, and leaves
// exactly the rows a full rewrite leaves; whenever the file may have changed behind it, it
// rewrites everything.
#include "host/outline_database.h"
#include "host/outline_file_commands.h"
#include "host/sqlite_statement.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/stored_rows.h"
#include "tests/support/host/temp_folder.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace nivora;
using namespace nivora::test;

namespace {

// Saves the same projects through two contexts: `context` carries the records that make a save by
// changed rows possible, `rewriting` has none. A test is satisfied when the file saved through the
// first holds the same rows as a new file written through the second.
class ChangedRowsSave : public ::testing::Test {
protected:
    TempFolder folder;
    FakePlatform platform;
    FileRowsRecords records;
    // Members are initialised in the order they are declared, so `platform` and `records` must
    // stay above this one, which uses both.
    HostContext context = [this] {
        HostContext c = testContext(platform);
        c.fileRows = &records;
        return c;
    }();
    // The reference: the same saves without any record, so every one rewrites all rows.
    HostContext rewriting = testContext(platform);
    const std::string path = folder.file("plan.nvx");
    const std::string reference = folder.file("reference.nvx");

    SaveWay save(const HostContext& c, const std::string& file, const Project& project,
                 const std::optional<std::string>& password = std::nullopt)
    {
        // The save reports its way through this pointer argument. A failed save marks the test as
        // failed but does not stop it, and the value held here is still returned.
        SaveWay way = SaveWay::Rewrite;
        Result<Project> saved = saveOutline(c, file, project, password, &way);
        EXPECT_TRUE(saved.ok()) << saved.error();
        return way;
    }

    std::string rewritten(const Project& project, const std::optional<std::string>& password = std::nullopt)
    {
        // Removing the old reference first means the rows come from a file written from nothing,
        // whatever earlier calls left there.
        fs::remove(reference);
        EXPECT_EQ(save(rewriting, reference, project, password), SaveWay::Rewrite);
        return storedRows(rewriting, reference, password);
    }
};

// Leaves each node as it is and turns round only their places in the list, so n0, n1, n2 becomes
// n2, n1, n0.
Project reversedSiblings(const Project& project)
{
    Project out = withoutNodes(project);
    for (std::size_t i = project.nodes.size(); i-- > 0;) out.nodes.push_back(project.nodes[i]);
    return out;
}

} // namespace

TEST_F(ChangedRowsSave, EditsWriteOnlyTheirRowsAndLeaveARewritesRows)
{
    // The edits below reach up to nodes[8], so the base needs at least nine nodes.
    const Project base = projectWithNodes(12, 300);
    struct Edit {
        const char* name;
        std::function<Project(const Project&)> apply;
    };
    const Edit edits[] = {
        {"nothing changed", [](const Project& p) { return p; }},
        {"a mixed edit", editedProject},
        {"one body, as a new but equal value",
         [](const Project& p) {
             Project out = p;
             // Dereferencing and making the body again gives a separate object with equal JSON, so
             // a comparison by identity alone would take it for a change. The stored rows must
             // come out the same either way.
             out.nodes[3].body = makeBody(*p.nodes[3].body);
             return out;
         }},
        {"flags, icon and parent",
         [](const Project& p) {
             Project out = p;
             out.nodes[4].collapsed = true;
             out.nodes[5].locked = true;
             out.nodes[6].icon = "📌";
             out.nodes[7].parentId = "n0";
             // An empty body is written as null, so this covers a node that loses its document.
             out.nodes[8].body = Body();
             return out;
         }},
        {"every node but the root deleted",
         [](const Project& p) {
             Project out = withoutNodes(p);
             out.nodes.push_back(p.nodes[0]);
             return out;
         }},
        {"a password", [](const Project& p) { return p; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Only the last edit uses a password. Its single quote would end a quoted SQL string early
        // if it were pasted in without escaping.
        const std::optional<std::string> password =
            std::string_view(edit.name) == "a password" ? std::optional<std::string>("pa'ss") : std::nullopt;
        // `records` lives through the whole loop and may still know this path from the edit
        // before. With the file gone, the next save must be a rewrite all the same.
        fs::remove(path);
        ASSERT_EQ(save(context, path, base, password), SaveWay::Rewrite) << "a new file has no record";
        const Project next = edit.apply(base);
        EXPECT_EQ(save(context, path, next, password), SaveWay::ChangedRows);
        EXPECT_EQ(storedRows(context, path, password), rewritten(next, password));
        Result<Project> loaded = loadNvx(context, path, password);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(storedContent(*loaded), storedContent(next));
        // And again from the state it left.
        const Project after = editedProject(next);
        // This save starts from the record left by a save of changed rows, not by a rewrite. If
        // that record were not brought up to date, the rows compared below would differ.
        EXPECT_EQ(save(context, path, after, password), SaveWay::ChangedRows);
        EXPECT_EQ(storedRows(context, path, password), rewritten(after, password));
    }
}

TEST_F(ChangedRowsSave, AFileThisRunLoadedIsSavedByChangedRows)
{
    const Project base = projectWithNodes(10, 200);
    // Written through the context without records, so the record used by the later save can only
    // come from the load.
    ASSERT_EQ(save(rewriting, path, base), SaveWay::Rewrite);
    Result<Project> loaded = loadNvx(context, path, std::nullopt);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const Project next = editedProject(*loaded);
    EXPECT_EQ(save(context, path, next), SaveWay::ChangedRows);
    EXPECT_EQ(storedRows(context, path), rewritten(next));
}

TEST_F(ChangedRowsSave, StoredValuesARewriteWouldChangeAreWrittenAgain)
{
    // A file whose rows hold what this program never writes: a flag of 5, tags that are not an
    // array of strings, a damaged body and a body with spaces between its tokens.
    const Project base = projectWithNodes(4, 50);
    ASSERT_EQ(save(rewriting, path, base), SaveWay::Rewrite);
    {
        // The inner block ends the life of this database object before the file is loaded again.
        Result<Database> db = openOutlineDatabase(rewriting, path, std::nullopt);
        ASSERT_TRUE(db.ok()) << db.error();
        for (const char* sql : {"UPDATE nodes SET collapsed = 5 WHERE id = 'n0'",
                                "UPDATE nodes SET tags_json = '{\"a\":1}' WHERE id = 'n1'",
                                "UPDATE nodes SET body_json = '{\"type\":' WHERE id = 'n2'",
                                "UPDATE nodes SET body_json = '{ \"type\" : \"doc\" }' WHERE id = 'n3'"})
            ASSERT_TRUE(executeSql(db->get(), sql).ok()) << sql;
    }
    Result<Project> loaded = loadNvx(context, path, std::nullopt);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(save(context, path, *loaded), SaveWay::ChangedRows);
    // The project is saved just as it was loaded, so comparing it with itself would find nothing
    // to write and leave the flag of 5 in place. The rows match a rewrite only if the save
    // compares against what the file really stores.
    EXPECT_EQ(storedRows(context, path), rewritten(*loaded));
}

TEST_F(ChangedRowsSave, AnUncertainFileIsRewrittenWhole)
{
    const Project base = projectWithNodes(8, 200);
    const Project next = editedProject(base);
    struct Case {
        const char* name;
        // Runs between the save that leaves a record and the save under test.
        std::function<void()> meanwhile;
        Project project;
    };
    const Case cases[] = {
        {"another writer saved the file", [&] { save(rewriting, path, editedProject(next)); }, next},
        {"another writer changed one row",
         [&] {
             Result<Database> db = openOutlineDatabase(rewriting, path, std::nullopt);
             ASSERT_TRUE(db.ok());
             ASSERT_TRUE(executeSql(db->get(), "UPDATE nodes SET title = 'x' WHERE id = 'n0'").ok());
         },
         next},
        {"the file was replaced by a copy of itself",
         [&] {
             // The copy has the same bytes but takes the place of the original by rename. Equal
             // content is therefore not enough to keep using the record.
             const std::string copy = folder.file("copy.nvx");
             fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
             fs::rename(copy, path);
         },
         next},
        {"the file was deleted", [&] { fs::remove(path); }, next},
        {"the nodes changed places", [] {}, reversedSiblings(base)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        ASSERT_EQ(save(context, path, base), SaveWay::Rewrite);
        c.meanwhile();
        // In the last case nothing has touched the file; the changed order of the nodes alone
        // calls for the rewrite.
        EXPECT_EQ(save(context, path, c.project), SaveWay::Rewrite);
        EXPECT_EQ(storedRows(context, path), rewritten(c.project));
        // The rewrite leaves a record again.
        EXPECT_EQ(save(context, path, editedProject(c.project)), SaveWay::ChangedRows);
    }
}

TEST_F(ChangedRowsSave, RepeatedIdsFailAsARewriteDoes)
{
    const Project base = projectWithNodes(5, 100);
    ASSERT_EQ(save(context, path, base), SaveWay::Rewrite);
    Project repeated = base;
    // Gives the project six nodes with the third one's id appearing twice.
    repeated.nodes.push_back(base.nodes[2]);
    // Taken before the failing save, to show afterwards that the failure left the stored rows as
    // they were.
    const std::string before = storedRows(context, path);
    Result<Project> saved = saveNvx(context, path, repeated, std::nullopt);
    ASSERT_FALSE(saved.ok());
    // The same project is sent to a separate file by the rewriting context, so both ways of saving
    // must give the same error text.
    EXPECT_EQ(saved.error(), saveNvx(rewriting, reference, repeated, std::nullopt).error());
    EXPECT_EQ(storedRows(context, path), before);
    // A failed save keeps no record: the next one rewrites.
    EXPECT_EQ(save(context, path, base), SaveWay::Rewrite);
}
