/*
 * Saves and loads outline files in a real temporary folder and checks both the answers and what is
 * left on disk. The fixture ties a host context to a clock the tests control, so backup names,
 * which carry the time in milliseconds, can be predicted exactly. Together the cases pin the order
 * inside a save over an existing file: the password is checked, the old file is copied to its
 * backup folder, surplus copies are pruned, and the file itself changes last. Tests near the end
 * cover how paths turn into backup folders and into text.
 */
#include "host/backup_generations.h"
#include "host/outline_file_commands.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/sample_projects.h"
#include "tests/support/host/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using namespace nivora;
using namespace nivora::test;
using ::testing::StartsWith;

namespace {

constexpr const char* kWrongExtension = "Nivora Outlineファイルは.nvx拡張子で保存してください。";
constexpr const char* kInvalidPassword = "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。";
constexpr std::int64_t kNow = 1714640000123;

// A file that cannot be opened reads as an empty string, so comparing with bytes taken earlier
// also catches a file that has vanished.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists files and folders alike, without descending, and throws when the folder is missing. The
// set makes comparisons independent of the order in which the directory is read.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// context is built from platform, and path and backups from folder, so the members have to stay in
// this order.
class OutlineFileCommands : public ::testing::Test {
protected:
    TempFolder folder;
    FakePlatform platform;
    HostContext context = testContext(platform);
    std::int64_t clock = kNow;
    std::string path = folder.file("plan.nvx");
    fs::path backups = folder.path() / ".nivora-backups" / "plan";

    void SetUp() override
    {
        // The lambda reads clock on each call, so a test can move time between two saves by
        // changing the member.
        context.nowMillis = [this] { return clock; };
    }

    // A failed ASSERT leaves just this helper: the calling test is marked as failed but runs on.
    void save(const Project& project, const std::optional<std::string>& password = std::nullopt)
    {
        Result<Project> result = saveNvx(context, path, project, password);
        ASSERT_TRUE(result.ok()) << result.error();
    }
};

} // namespace

TEST_F(OutlineFileCommands, ExtensionIsCheckedForSavingAndOpening)
{
    // plan.nvxx and plan.nv catch a comparison by prefix, plan.nvx.bak one that finds .nvx
    // anywhere in the name. A bare .nvx is a dot file, which has a stem but no extension for
    // std::filesystem.
    for (const char* name : {"plan.txt", "plan", "plan.nvxx", "plan.nv", "plan.nvx.bak", ".nvx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveNvx(context, folder.file(name), sampleProject(), std::nullopt).error(), kWrongExtension);
        EXPECT_EQ(loadNvx(context, folder.file(name), std::nullopt).error(), kWrongExtension);
        EXPECT_FALSE(fs::exists(folder.file(name)));
    }
    for (const char* name : {"upper.NVX", "mixed.nVx"}) {
        Result<Project> saved = saveNvx(context, folder.file(name), sampleProject(), std::nullopt);
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_TRUE(loadNvx(context, folder.file(name), std::nullopt).ok());
    }
}

TEST_F(OutlineFileCommands, SaveAnswersTheProjectAsReceivedWithFileFields)
{
    Project sent = sampleProject();
    // Both fields get values that the answer has to replace, so merely echoing them would fail.
    sent.dirty = true;
    sent.filePath = "/somewhere/else.nvx";
    // The flag in the answer follows whether a password was given, not whether it has characters:
    // an empty string counts as one. The choice of target tests presence too, so the empty
    // password goes to with.nvx.
    for (const std::optional<std::string>& password : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const std::string target = folder.file(password ? "with.nvx" : "without.nvx");
        Result<Project> answer = saveNvx(context, target, sent, password);
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_FALSE(answer->dirty);
        EXPECT_EQ(answer->filePath, target);
        EXPECT_EQ(answer->passwordProtected, password.has_value());
        // Not read back: the nodes keep the order they were sent in.
        ASSERT_EQ(answer->nodes.size(), sent.nodes.size());
        for (std::size_t i = 0; i < sent.nodes.size(); ++i) EXPECT_EQ(answer->nodes[i].id, sent.nodes[i].id);
        EXPECT_EQ(answer->nodes[0].body, sent.nodes[0].body) << "bodies are shared, not copied";
    }
}

TEST_F(OutlineFileCommands, LoadNeverCreatesAFile)
{
    const std::string missing = folder.file("missing.nvx");
    Result<Project> loaded = loadNvx(context, missing, std::nullopt);
    EXPECT_THAT(loaded.error(), StartsWith("ファイルを開けませんでした: "));
    EXPECT_TRUE(fs::is_empty(folder.path())) << "nothing left behind";

    // A missing parent folder and a folder with a valid name both get past the extension check and
    // fail on opening.
    EXPECT_THAT(loadNvx(context, folder.file("no-folder/x.nvx"), std::nullopt).error(),
                StartsWith("ファイルを開けませんでした: "));
    fs::create_directory(folder.file("folder.nvx"));
    EXPECT_THAT(loadNvx(context, folder.file("folder.nvx"), std::nullopt).error(),
                StartsWith("ファイルを開けませんでした: "));
    // The explicit length 7 keeps the NUL inside the string. Without it the path would be just "a"
    // and be refused for its extension instead.
    EXPECT_THAT(saveNvx(context, std::string("a\0b.nvx", 7), sampleProject(), std::nullopt).error(),
                StartsWith("ファイルを開けませんでした: "));
}

TEST_F(OutlineFileCommands, FirstSaveMakesNoBackupAndLaterSavesCopyThePreviousFile)
{
    save(sampleProject("一"));
    EXPECT_FALSE(fs::exists(folder.path() / ".nivora-backups"));

    const std::string before = bytesOf(path);
    save(sampleProject("二"));
    const fs::path backup = backups / ("plan-" + std::to_string(kNow) + ".nvx");
    EXPECT_EQ(namesIn(backups), std::set<std::string>{backup.filename().string()});
    EXPECT_EQ(bytesOf(backup), before);
    Result<Project> old = loadNvx(context, backup.string(), std::nullopt);
    ASSERT_TRUE(old.ok()) << old.error();
    EXPECT_EQ(old->name, "一");
    EXPECT_EQ(loadNvx(context, path, std::nullopt)->name, "二");
}

TEST_F(OutlineFileCommands, ElevenSavesKeepTenGenerationsAndSameMillisecondNamesStayDistinct)
{
    // Save 0 finds no file and backs nothing up. Saves 1 to 11 then copy projects 0 to 10 under
    // kNow + 0 to kNow + 10, eleven copies, and the last save prunes the one at kNow + 0. The copy
    // at kNow + 10 thus holds project 10, not 11.
    save(sampleProject("0"));
    // The clock stands still: every backup takes the next free millisecond.
    for (int i = 1; i <= 11; ++i) save(sampleProject(std::to_string(i)));
    std::set<std::string> expected;
    for (int i = 1; i <= 10; ++i) expected.insert("plan-" + std::to_string(kNow + i) + ".nvx");
    EXPECT_EQ(namesIn(backups), expected);
    EXPECT_EQ(loadNvx(context, (backups / ("plan-" + std::to_string(kNow + 10) + ".nvx")).string(), std::nullopt)->name,
              "10");
}

TEST_F(OutlineFileCommands, PruningCountsEveryNvxEntryAndTouchesNothingElse)
{
    save(sampleProject());
    // The first save makes no backup folder, so the test creates it to plant its own entries.
    fs::create_directories(backups);
    std::ofstream(backups / "x.NVX") << "stray";
    std::ofstream(backups / "notes.txt") << "keep";
    fs::create_directory(backups / "sub");
    for (int i = 0; i < 9; ++i) std::ofstream(backups / ("plan-" + std::to_string(kNow - 100 + i) + ".nvx")) << i;

    // 9 + x.NVX + the new copy = 11: the oldest name in code-point order goes.
    save(sampleProject());
    std::set<std::string> names = namesIn(backups);
    EXPECT_EQ(names.count("plan-" + std::to_string(kNow - 100) + ".nvx"), 0u);
    EXPECT_EQ(names.count("x.NVX"), 1u) << "'x' sorts after 'p'";
    EXPECT_EQ(bytesOf(backups / "notes.txt"), "keep");
    EXPECT_TRUE(fs::is_directory(backups / "sub"));
    // Ten .nvx entries plus notes.txt and sub, which do not count towards the limit.
    EXPECT_EQ(names.size(), 10u + 2u);

    // Upper-case letters sort before lower-case ones: a stray "A.NVX" is the oldest.
    std::ofstream(backups / "A.NVX") << "stray";
    // The ten entries, A.NVX and the new copy make 12, so this one save has to prune two: A.NVX
    // and then the copy at kNow - 99.
    clock += 1000;
    save(sampleProject());
    names = namesIn(backups);
    EXPECT_EQ(names.count("A.NVX"), 0u);
    EXPECT_EQ(names.count("notes.txt"), 1u);
    EXPECT_EQ(names.size(), 10u + 2u);
}

TEST_F(OutlineFileCommands, RefusedSavesLeaveFileAndBackupsAlone)
{
    save(sampleProject("元"));
    const std::string before = bytesOf(path);
    struct Case {
        std::optional<std::string> password;
        std::string error;
    };
    // The file has no password, so giving one, even an empty one, is refused. 33 characters is one
    // above the limit and gets the length message rather than the wrong-password one, so length is
    // judged first.
    for (const Case& c : {Case{std::string("pw"), kInvalidPassword}, Case{std::string(""), kInvalidPassword},
                          Case{std::string(33, 'p'), "パスワードは32文字以内にしてください。"}}) {
        EXPECT_EQ(saveNvx(context, path, sampleProject("新"), c.password).error(), c.error);
        EXPECT_EQ(bytesOf(path), before);
        // Refusal has to come before the backup step; otherwise repeated failed attempts would
        // push older generations out.
        EXPECT_FALSE(fs::exists(folder.path() / ".nivora-backups"));
    }
}

TEST_F(OutlineFileCommands, BackupFailuresStopTheSaveBeforeTheFileChanges)
{
    save(sampleProject("元"));
    const std::string before = bytesOf(path);

    // A regular file where the backup folder must go (works for root as well as anyone).
    std::ofstream(folder.path() / ".nivora-backups") << "in the way";
    EXPECT_THAT(saveNvx(context, path, sampleProject("新"), std::nullopt).error(),
                StartsWith("バックアップ先を作成できません: "));
    EXPECT_EQ(bytesOf(path), before);
    // Cleared so that the second half gets past creating the folder and fails at pruning instead.
    fs::remove(folder.path() / ".nivora-backups");

    // A non-empty folder named like a backup sorts first and cannot be pruned.
    fs::create_directories(backups / "0.nvx");
    std::ofstream(backups / "0.nvx" / "inside") << "x";
    // Nine copies, 0.nvx and the new copy make 11, one over the limit, so pruning starts with
    // 0.nvx.
    for (int i = 0; i < 9; ++i) std::ofstream(backups / ("plan-" + std::to_string(kNow - 100 + i) + ".nvx")) << i;
    EXPECT_THAT(saveNvx(context, path, sampleProject("新"), std::nullopt).error(),
                StartsWith("古いバックアップを整理できません: "));
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(bytesOf(backups / ("plan-" + std::to_string(kNow) + ".nvx")), before) << "the backup was made";
}

TEST(BackupFolder, SitsBesideTheFileUnderItsStem)
{
    struct Case {
        std::string path;
        std::string folder;
    };
    // Just the last extension is dropped, whatever its case. A bare file name gets "." as its
    // parent, and a stem that is not valid UTF-8 falls back to outline, so such files in one
    // folder share a backup folder.
    const std::vector<Case> cases = {
        {"/docs/plan.nvx", "/docs/.nivora-backups/plan"},
        {"/docs/a.b.NVX", "/docs/.nivora-backups/a.b"},
        {"plan.nvx", "./.nivora-backups/plan"},
        {"/docs/計画.nvx", "/docs/.nivora-backups/計画"},
        {"/docs/bad\xff.nvx", "/docs/.nivora-backups/outline"},
    };
    for (const Case& c : cases) EXPECT_EQ(backupFolderFor(c.path).string(), c.folder) << c.path;
}

TEST(PathAsText, ReplacesInvalidUtf8)
{
    EXPECT_EQ(pathAsText("/docs/計画.nvx"), "/docs/計画.nvx");
    // The literal is split because a hex escape takes every hex digit that follows it: in one
    // piece, the b would become part of the escape.
    EXPECT_EQ(pathAsText("/a\xff"
                         "b.nvx"),
              "/a\xEF\xBF\xBD"
              "b.nvx");
    EXPECT_EQ(pathAsText("\xE8\xA8x"), "\xEF\xBF\xBDx") << "a truncated sequence is one replacement";
    // These bytes would encode U+D800. ED may not be followed by A0, so each byte is invalid by
    // itself and gets its own replacement, whereas E8 A8 above is a valid start cut short.
    EXPECT_EQ(pathAsText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "no surrogates";
    EXPECT_EQ(pathAsText("\xF0\x9F\x98\x80"), "😀");
}

TEST_F(OutlineFileCommands, AnswerPathOfANonUnicodeNameIsReplaced)
{
    const std::string odd = folder.file("odd\xff.nvx");
    Result<Project> answer = saveNvx(context, odd, sampleProject(), std::nullopt);
    ASSERT_TRUE(answer.ok()) << answer.error();
    // The answered path has U+FFFD in place of the raw byte and so no longer names the file on
    // disk. The second save therefore passes odd, not the answered path.
    EXPECT_EQ(answer->filePath, folder.file("odd\xEF\xBF\xBD.nvx"));
    EXPECT_TRUE(fs::exists(odd));
    ASSERT_TRUE(saveNvx(context, odd, sampleProject(), std::nullopt).ok());
    EXPECT_EQ(namesIn(folder.path() / ".nivora-backups" / "outline").size(), 1u);
}
