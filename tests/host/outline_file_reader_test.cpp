#include "host/outline_database.h"
#include "host/outline_file_commands.h"
#include "host/outline_file_reader.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace nivora;
using namespace nivora::test;

namespace {

class OutlineFileReading : public ::testing::Test {
protected:
    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);

    std::string saved(const Project& project)
    {
        const std::string path = folder.file("plan.nvx");
        Result<Project> result = saveNvx(context, path, project, std::nullopt);
        EXPECT_TRUE(result.ok()) << result.error();
        return path;
    }

    void execute(const std::string& path, const std::string& sql)
    {
        Result<Database> db = openOutlineDatabase(context, path, std::nullopt);
        ASSERT_TRUE(db.ok()) << db.error();
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db->get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    // The project as the reader hands it out, node by node, in the order of its outline.
    Result<Project> readWhole(const std::string& path)
    {
        Result<OutlineFileReader> reader = OutlineFileReader::open(context, path, std::nullopt);
        if (!reader) return reader.failure();
        Project project = reader->outline();
        project.nodes = NodeList();
        for (std::size_t i = 0; i < reader->outline().nodes.size(); ++i) {
            Result<const OutlineNode*> node = reader->node(i);
            if (!node) return node.failure();
            project.nodes.push_back(**node);
        }
        return project;
    }

    // What the reader refuses, from opening to the last row: the first failure or none.
    std::optional<std::string> readerFailure(const std::string& path)
    {
        Result<OutlineFileReader> reader = OutlineFileReader::open(context, path, std::nullopt);
        if (!reader) return reader.error();
        if (Result<const OutlineNode*> first = reader->node(0); !first) return first.error();
        if (Result<void> rest = reader->readRemaining(); !rest) return rest.error();
        return std::nullopt;
    }
};

// The sample with the notes of "b-root" and "d-child" too long to lie in their rows' own pages:
// those are read when asked for, the others from the first pass.
Project sampleWithLongNotes()
{
    Project project = sampleProject();
    for (OutlineNode& node : project.nodes) {
        if (node.id != "b-root" && node.id != "d-child") continue;
        node.body = Body::ofJsonText(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":")"
                                     + std::string(6000, 'x') + node.id + R"("}]}]})");
    }
    return project;
}

} // namespace

TEST_F(OutlineFileReading, GivesTheNodesALoadGivesInTheSameOrder)
{
    Project project = sampleWithLongNotes();
    project.nodes[0].orderIndex = 5;
    const std::string path = saved(project);
    Result<Project> loaded = loadNvx(context, path, std::nullopt);
    ASSERT_TRUE(loaded.ok()) << loaded.error();

    {
        Result<OutlineFileReader> reader = OutlineFileReader::open(context, path, std::nullopt);
        ASSERT_TRUE(reader.ok()) << reader.error();
        // The outline places every node without reading its note; in tree order it is the load.
        std::vector<OutlineNode> places(reader->outline().nodes.begin(), reader->outline().nodes.end());
        std::stable_sort(places.begin(), places.end(), treeOrder);
        ASSERT_EQ(places.size(), loaded->nodes.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].id, loaded->nodes[i].id);
            EXPECT_EQ(places[i].parentId, loaded->nodes[i].parentId);
            EXPECT_EQ(places[i].orderIndex, loaded->nodes[i].orderIndex);
            EXPECT_EQ(places[i].title, loaded->nodes[i].title);
            EXPECT_EQ(places[i].icon, loaded->nodes[i].icon);
            EXPECT_FALSE(places[i].body) << "no note is read for the outline";
        }
        const Project& outline = reader->outline();
        EXPECT_EQ(outline.name, loaded->name);
        EXPECT_EQ(outline.filePath, path);
    }

    Result<Project> streamed = readWhole(path);
    ASSERT_TRUE(streamed.ok()) << streamed.error();
    EXPECT_EQ(storedContent(*streamed), storedContent(*loaded));

    // A table another program shaped is read whole, with the same result.
    execute(path, "ALTER TABLE nodes ADD COLUMN extra TEXT");
    Result<Project> fallback = readWhole(path);
    ASSERT_TRUE(fallback.ok()) << fallback.error();
    EXPECT_EQ(storedContent(*fallback), storedContent(*loaded));
}

TEST_F(OutlineFileReading, RefusesWhatALoadRefusesWithTheSameText)
{
    const std::vector<const char*> damages = {
        "DELETE FROM nodes",
        "DELETE FROM project",
        "UPDATE nodes SET title = x'41' WHERE id = 'b-root'",
        "UPDATE nodes SET order_index = 1.5 WHERE id = 'b-root'",
        // Columns stored after the note are read only with the whole node.
        "UPDATE nodes SET collapsed = 'no' WHERE id = 'd-child'",
        "UPDATE nodes SET body_json = x'7b7d' WHERE id = 'c-child'",
        "UPDATE nodes SET updated_at = x'41' WHERE id = 'a-root'",
        // The same in rows with a long note, read only when asked for.
        "UPDATE nodes SET locked = 'no' WHERE id = 'd-child'",
        "UPDATE nodes SET tags_json = x'5b5d' WHERE id = 'b-root'",
        "UPDATE nodes SET body_json = CAST(body_json AS BLOB) WHERE id = 'b-root'",
    };
    for (const char* sql : damages) {
        SCOPED_TRACE(sql);
        const std::string path = saved(sampleWithLongNotes());
        execute(path, sql);
        Result<Project> loaded = loadNvx(context, path, std::nullopt);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(readerFailure(path), loaded.error());
    }
    // A wrong extension and a missing file fail as a load does.
    for (const std::string& path : {folder.file("plan.txt"), folder.file("missing.nvx")}) {
        Result<OutlineFileReader> reader = OutlineFileReader::open(context, path, std::nullopt);
        ASSERT_FALSE(reader.ok());
        EXPECT_EQ(reader.error(), loadNvx(context, path, std::nullopt).error());
    }
}

TEST_F(OutlineFileReading, ADamagedPageFailsWhenItsNodeIsRead)
{
    const std::string path = saved(projectWithNodes(60, 6000));
    const auto size = fs::file_size(path);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096 + 1000));
        const std::string garbage(64, '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::optional<std::string> failure = readerFailure(path);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->rfind("ノードを読み込めませんでした: ", 0), 0u) << *failure;
}
