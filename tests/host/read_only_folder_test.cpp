#include "host/exit_drafts.h"
#include "host/outline_file_commands.h"
#include "host/utility_commands.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

using namespace nivora;
using namespace nivora::test;
namespace fs = std::filesystem;

namespace {

// A folder nobody may add entries to. Permission bits do not stop root (the CI user), the
// immutable attribute does; without either the test has nothing to show and is skipped.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path path) : m_path(std::move(path))
    {
        fs::create_directories(m_path);
        const std::string command = "chattr +i '" + m_path.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) == 0) {
            m_immutable = true;
        } else if (geteuid() != 0) {
            fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_exec);
            m_readOnly = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable) std::system(("chattr -i '" + m_path.string() + "'").c_str());
        if (m_readOnly) fs::permissions(m_path, fs::perms::owner_all);
    }
    bool works() const { return m_immutable || m_readOnly; }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
    bool m_immutable = false;
    bool m_readOnly = false;
};

} // namespace

TEST(ReadOnlyFolder, SavesExportsAndStashesFailCleanlyAndChangeNothing)
{
    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);

    // An existing outline file in a folder that then becomes read-only: the file itself can
    // still be written, but its backup folder cannot be made, so the save must stop first.
    const fs::path dir = folder.path() / "locked";
    fs::create_directories(dir);
    const std::string existing = (dir / "plan.nvx").string();
    const Project before = sampleProject("before");
    ASSERT_TRUE(saveNvx(context, existing, before, std::nullopt).ok());

    ReadOnlyFolder readOnly(dir);
    if (!readOnly.works()) GTEST_SKIP() << "no way to make a folder read-only here";

    const Result<Project> newFile = saveNvx(context, (dir / "new.nvx").string(), before, std::nullopt);
    ASSERT_FALSE(newFile.ok());
    EXPECT_EQ(newFile.error().rfind("ファイルを開けませんでした: ", 0), 0u) << newFile.error();
    EXPECT_FALSE(fs::exists(dir / "new.nvx"));

    const Result<Project> over = saveNvx(context, existing, sampleProject("after"), std::nullopt);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().rfind("バックアップ先を作成できません: ", 0), 0u) << over.error();
    const Result<Project> reopened = loadNvx(context, existing, std::nullopt);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_EQ(storedContent(*reopened), storedContent(before));

    const Result<void> exported = writeExport(context, (dir / "out.md").string(), "# x");
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error().rfind("書き出しに失敗しました: ", 0), 0u) << exported.error();

    platform.dataFolder = dir / "data";
    const Result<void> stashed = saveExitDrafts(context, {before});
    ASSERT_FALSE(stashed.ok());
    EXPECT_EQ(stashed.error().rfind("復元データの保存先を作成できません: ", 0), 0u) << stashed.error();
}
