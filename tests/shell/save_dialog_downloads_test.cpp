/*
 * Checks SaveDialogDownloads, which offers bytes under a suggested name in a save dialog and
 * writes them to the chosen path. Scripted dialogs give the path inside a temporary folder, and
 * the tests read the real file back or make sure that none was made. The outcome tells a saved, a
 * cancelled and a failed download apart, and only the failed one shows a message. The last test
 * runs the JSON backup of FileWorkflows through the same class.
 */
#include "ui/shell/save_dialog_downloads.h"

#include "tests/support/host/sample_projects.h"
#include "tests/support/host/temp_folder.h"
#include "tests/support/ui/fake_host_api.h"
#include "ui/model/memory_settings_store.h"
#include "ui/shell/file_workflows.h"
#include "ui/shell/json_backup.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

using namespace nivora;
using namespace nivora::testing;
namespace fs = std::filesystem;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives a marker text, because an empty result would look the same as an
    // existing empty file.
    if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
    return file.readAll();
}

bool isEmptyFolder(const fs::path& folder)
{
    return fs::is_empty(folder);
}

} // namespace

TEST(SaveDialogDownloads, TheFilterFollowsTheMediaTypeAndTheExtension)
{
    // The label comes from the media type and the extension from the file name, which is why a
    // .jpg file is labelled JPEG. Of "nvx.json" only the last part counts, and README without an
    // extension gives an empty list.
    const struct {
        const char* fileName;
        const char* mediaType;
        const char* label;
        QStringList extensions;
    } cases[] = {
        {"計画.nvx.json", "application/json", "JSON", {"json"}},
        {"notes_images.zip", "application/zip", "ZIP", {"zip"}},
        {"NivoraOutline-image.jpg", "image/jpeg", "JPEG", {"jpg"}},
        {"a.png", "image/png", "PNG", {"png"}},
        {"a.webp", "image/webp", "WEBP", {"webp"}},
        {"README", "text/plain", "", {}},
    };
    for (const auto& c : cases) {
        const FileDialogFilter filter = downloadFilter(QString::fromUtf8(c.fileName), c.mediaType);
        EXPECT_EQ(filter.name, c.label) << c.fileName;
        EXPECT_EQ(filter.extensions, c.extensions) << c.fileName;
    }
}

TEST(SaveDialogDownloads, ProposesTheSafeNameAndWritesTheExactBytesWhereChosen)
{
    test::TempFolder folder;
    ScriptedDialogs dialogs;
    SaveDialogDownloads downloads(dialogs);
    const QString path = QString::fromStdString(folder.file("chosen.json"));
    dialogs.saveAnswers.push_back(path);
    // The length is given because the data ends in a zero byte: without it the array would stop
    // after 16 bytes and the test could not notice a writer that treats the content as a C string.
    const QByteArray bytes("{\n  \"a\": \"\xe8\xa8\x88\"\n}\0", 17);

    EXPECT_EQ(downloads.offerDownload("a/b:c.nvx.json", bytes, "application/json"), DownloadOutcome::Saved);
    // The slash and the colon would not do in a file name and become underscores, while the dots
    // of the double extension stay.
    EXPECT_EQ(dialogs.suggestedNames, std::vector<QString>{"a_b_c.nvx.json"});
    EXPECT_EQ(contentOf(path), bytes);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(SaveDialogDownloads, ACancelledDialogWritesNothing)
{
    // No answer and an empty path must both count as cancelled.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("")}) {
        test::TempFolder folder;
        ScriptedDialogs dialogs;
        SaveDialogDownloads downloads(dialogs);
        dialogs.saveAnswers.push_back(answer);
        EXPECT_EQ(downloads.offerDownload("x.zip", "PK", "application/zip"), DownloadOutcome::Cancelled);
        EXPECT_EQ(dialogs.suggestedNames.size(), 1u);
        EXPECT_TRUE(isEmptyFolder(folder.path()));
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST(SaveDialogDownloads, AFailedWriteIsShownWithItsPath)
{
    test::TempFolder folder;
    ScriptedDialogs dialogs;
    SaveDialogDownloads downloads(dialogs);
    // The folder "missing" does not exist, so the file cannot be opened for writing. The last
    // check of this test shows that it is not created on the way either.
    const QString path = QString::fromStdString(folder.file("missing/x.png"));
    dialogs.saveAnswers.push_back(path);

    EXPECT_EQ(downloads.offerDownload("x.png", "\x89PNG", "image/png"), DownloadOutcome::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The text after the path is the system's reason and may differ, so only the beginning is
    // compared.
    EXPECT_TRUE(dialogs.messages[0].startsWith(path + ": ")) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(isEmptyFolder(folder.path()));
}

TEST(SaveDialogDownloads, TheJsonBackupIsSavedThroughTheDialog)
{
    test::TempFolder folder;
    FakeHostCalls calls;
    const HostApi host(calls.caller());
    ManualTimers timers;
    Project project = test::sampleProject("計画");
    StateRig owner(workspaceOf({project}));
    // The flows and the downloads share these dialogs, so the path queued below answers the dialog
    // that the backup opens.
    ScriptedDialogs& dialogs = owner.dialogs;
    SaveDialogDownloads downloads(dialogs);
    // The flows are put together by hand here to give them the real SaveDialogDownloads, so that
    // the backup ends up in a file on disk. They hold on to the objects declared above, which
    // therefore have to outlive them.
    FileWorkflows flows(owner.state,
                        FileWorkflowServices{host, dialogs, owner.store, timers, downloads, [] { return QDateTime(); },
                                             [](const QString& s) { return s; }, [] { return QStringLiteral("en"); },
                                             [] { return std::string("fresh"); }, [] { return Result<void>(); }},
                        0);
    const QString path = QString::fromStdString(folder.file("backup.json"));
    dialogs.saveAnswers.push_back(path);

    flows.downloadJsonBackup();
    EXPECT_EQ(dialogs.suggestedNames, std::vector<QString>{QString::fromUtf8("計画.nvx.json")});
    EXPECT_EQ(contentOf(path), QByteArray::fromStdString(jsonBackupText(project)));
    EXPECT_TRUE(calls.calls().empty()) << "a download is not a host command";
}
