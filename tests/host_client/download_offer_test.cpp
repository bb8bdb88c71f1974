/*
 * Runs writeFileAtomically against a real temporary folder, on success and on failure. A success
 * must leave the target holding the given bytes and nothing else, while a failure must return an
 * error that starts with the target path and leave the folder as it was. The tests seed files with
 * writeBytes, then compare contents through readAll and directory listings through namesIn, where
 * a leftover temporary file would show up as an extra name.
 */
#include "ui/host_client/download_offer.h"

#include "tests/support/host/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace nivora;
namespace fs = std::filesystem;

namespace {

QByteArray readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QByteArray::fromStdString(bytes);
}

void writeBytes(const fs::path& path, const QByteArray& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

QString qPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Whether folder permissions stop this process (they do not stop a privileged one).
bool permissionsBind(const fs::path& folder)
{
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path probe = folder / "probe";
    // The stream is a temporary, so the probe is already closed when it is removed below. Full
    // owner rights are put back before returning, so the caller can still fill the folder.
    const bool created = std::ofstream(probe).is_open();
    std::error_code error;
    fs::remove(probe, error);
    fs::permissions(folder, fs::perms::owner_all);
    return !created;
}

} // namespace

TEST(WriteFileAtomically, WritesExactlyTheBytesAndReplacesALongerFile)
{
    test::TempFolder folder;
    // The explicit length keeps the zero byte and what follows it; without it the array would end
    // after three bytes.
    QByteArray bytes("{\r\n\0\xff\xfe}", 7);
    // 31 is odd, so the low byte runs through all 256 values. The result is 70007 bytes, shorter
    // than the 200000 already in the target, so a write that did not truncate would leave a tail
    // of x.
    for (int i = 0; i < 70000; ++i) bytes.append(char(i * 31));
    const fs::path target = folder.path() / "計画.nvx.json";
    writeBytes(target, QByteArray(200000, 'x'));

    ASSERT_TRUE(writeFileAtomically(qPath(target), bytes).ok());
    EXPECT_EQ(readAll(target), bytes);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"計画.nvx.json"}) << "no temporary file is left";

    ASSERT_TRUE(writeFileAtomically(qPath(target), QByteArray()).ok());
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(WriteFileAtomically, AFailureNamesThePathAndLeavesEverythingAsItWas)
{
    test::TempFolder folder;
    fs::create_directory(folder.path() / "taken");
    writeBytes(folder.path() / "taken" / "inside.txt", "kept");
    const struct {
        const char* name;
        fs::path target;
    } cases[] = {
        {"missing folder", folder.path() / "missing" / "backup.json"},
        {"a folder in the way", folder.path() / "taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> written = writeFileAtomically(qPath(c.target), "new");
        ASSERT_FALSE(written.ok());
        const std::string lead = c.target.string() + ": ";
        EXPECT_TRUE(written.error().starts_with(lead)) << written.error();
        EXPECT_GT(written.error().size(), lead.size()) << "the reason is given";
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"taken"}));
        EXPECT_EQ(readAll(folder.path() / "taken" / "inside.txt"), "kept");
    }
}

TEST(WriteFileAtomically, AReadOnlyFolderKeepsTheEarlierFile)
{
    test::TempFolder folder;
    const fs::path locked = folder.path() / "locked";
    fs::create_directory(locked);
    if (!permissionsBind(locked)) GTEST_SKIP() << "folder permissions do not bind this (privileged) process";
    writeBytes(locked / "backup.json", "earlier");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    const Result<void> written = writeFileAtomically(qPath(locked / "backup.json"), "later");
    // Rights come back before the first ASSERT, which would otherwise leave the test with the
    // folder still locked.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().starts_with((locked / "backup.json").string() + ": ")) << written.error();
    EXPECT_EQ(readAll(locked / "backup.json"), "earlier");
    EXPECT_EQ(namesIn(locked), std::set<std::string>{"backup.json"});
}
