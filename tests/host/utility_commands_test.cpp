/*
 * Runs the host's small file, link and locale commands against a temporary folder and a fake
 * platform. The file tests write or read real files and compare exact bytes, and the refusal tests
 * compare the messages a user would see. For links and the locale, a test sets fields of the fake
 * before the call or reads what it recorded afterwards. Many cases also fix the order of the
 * checks, by giving input that breaks more than one rule and expecting the message of the first.
 */
#include "host/utility_commands.h"

#include "tests/support/host/fake_platform.h"
#include "tests/support/host/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace nivora;
using namespace nivora::test;

namespace {

// Binary mode keeps line endings as given on every platform. The stream closes on return, so the
// bytes are in the file before a command reads it.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, so a test expecting empty content needs
// its own check that the file exists.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// compare stops at the end of the text, so a text shorter than the prefix gives false and no
// out-of-range access.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Tests steer the commands by changing platform, which has to be declared before the context built
// from it.
class UtilityCommands : public ::testing::Test {
protected:
    FakePlatform platform;
    HostContext context = testContext(platform);
    TempFolder folder;
};

} // namespace

TEST_F(UtilityCommands, WriteExportWritesExactBytesAndReplacesOldContent)
{
    const std::string path = folder.file("page.HTML");
    // The old content is 100 bytes and the new one 21, so a write that did not truncate would
    // leave 79 bytes of x behind. The upper-case extension checks that case is ignored.
    writeBytes(path, std::string(100, 'x'));
    const std::string content = "# 見出し\r\nline\n\xEF\xBB\xBF";
    ASSERT_TRUE(writeExport(context, path, content).ok());
    EXPECT_EQ(readBytes(path), content);

    ASSERT_TRUE(writeExport(context, folder.file("empty.md"), "").ok());
    EXPECT_TRUE(std::filesystem::exists(folder.file("empty.md")));
    EXPECT_EQ(std::filesystem::file_size(folder.file("empty.md")), 0u);
}

TEST_F(UtilityCommands, WriteExportRefusesOtherExtensionsBeforeWriting)
{
    // Only the part after the last dot counts, so notes.md.bak is refused. A name that is nothing
    // but .md has no extension at all.
    for (const char* name : {"notes.txt", "notes", ".md", "notes.md.bak"}) {
        const Result<void> result = writeExport(context, folder.file(name), "text");
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error(), "MarkdownまたはHTMLファイルとして保存してください。") << name;
        EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    }
}

TEST_F(UtilityCommands, WriteExportReportsTheSystemFailure)
{
    // The extension is accepted, so the failure has to come from the system, because the parent
    // folder does not exist.
    const Result<void> result = writeExport(context, folder.file("missing/out.md"), "text");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(startsWith(result.error(), "書き出しに失敗しました: ")) << result.error();
    // Something has to follow the fixed prefix, or the user would not learn the reason.
    EXPECT_GT(result.error().size(), std::string("書き出しに失敗しました: ").size());
}

// Written piece by piece: the file holds exactly the pieces in order, over whatever was there,
// and the refusals and failures are write_export's, with nothing produced after them.
TEST_F(UtilityCommands, WriteExportAsProducedWritesEachPieceInOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
    };
    const std::string big(300 * 1024, 'A'); // bigger than any write buffer
    const Case cases[] = {
        {"none.md", {}},
        {"empty-pieces.md", {"", "", ""}},
        {"pieces.html", {"<p>", "見出し", "", "</p>\n"}},
        {"big.htm", {"![x](data:image/png;base64,", big, ")\n"}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        // At 500 KiB the old content is longer than any of the cases, the largest being a little
        // over 300 KiB, so each of them also checks truncation.
        writeBytes(path, std::string(500 * 1024, 'x'));
        const Result<void> written = writeExportAsProduced(path, [&c](const auto& sink) {
            for (const std::string& piece : c.pieces) sink(piece);
        });
        ASSERT_TRUE(written.ok()) << c.name << ": " << written.error();
        std::string expected;
        for (const std::string& piece : c.pieces) expected += piece;
        EXPECT_EQ(readBytes(path), expected) << c.name;
    }
}

TEST_F(UtilityCommands, WriteExportAsProducedFailsAsWriteExportDoes)
{
    for (const std::string& name : {std::string("notes.txt"), std::string("missing/out.md")}) {
        int produced = 0;
        // The counter goes up before the piece is handed on, so it would notice the producer being
        // run even if the write itself failed.
        const Result<void> streamed
            = writeExportAsProduced(folder.file(name), [&produced](const auto& sink) { ++produced, sink("text"); });
        // The expected message is taken from writeExport on the same name, so the two commands
        // cannot drift apart. One name fails on its extension, the other on its missing folder.
        const Result<void> whole = writeExport(context, folder.file(name), "text");
        ASSERT_FALSE(streamed.ok()) << name;
        EXPECT_EQ(streamed.error(), whole.error()) << name;
        EXPECT_EQ(produced, 0) << "nothing is produced for a file that cannot be written: " << name;
    }
}

#ifdef __linux__
// A device that refuses every byte: the first failed piece is the answer, with the system's
// reason, and the pieces after it are not written.
TEST_F(UtilityCommands, WriteExportAsProducedReportsAFailedPiece)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string link = folder.file("full.md");
    // The link's .md name passes the extension check, while the bytes go to a device that answers
    // every write with a full disk.
    std::filesystem::create_symlink("/dev/full", link);
    const Result<void> written = writeExportAsProduced(link, [](const auto& sink) {
        sink(std::string(1024 * 1024, 'a'));
        sink("more");
    });
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(startsWith(written.error(), "書き出しに失敗しました: ")) << written.error();
    // Equal messages show that the streamed export reports the same system reason as the whole
    // one, and that the second piece did not change the answer.
    EXPECT_EQ(written.error(), writeExport(context, link, std::string(1024 * 1024, 'a')).error());
}
#endif

// The byte order mark, the CRLF and the four-byte character must all come back as they were, with
// nothing stripped or normalised.
TEST_F(UtilityCommands, ReadTextFileAnswersTheTextUnchanged)
{
    const std::string text = "\xEF\xBB\xBF# 日本語\r\n\xF0\x9F\x98\x80 <b>tag</b>\n";
    writeBytes(folder.file("a.HTM"), text);
    const Result<std::string> result = readTextFile(context, folder.file("a.HTM"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, text);
}

TEST_F(UtilityCommands, ReadTextFileRefusesWrongExtensionAndBadFiles)
{
    // The file exists and holds valid text, so only its extension can be the reason for the
    // refusal.
    writeBytes(folder.file("a.txt"), "text");
    const Result<std::string> wrong = readTextFile(context, folder.file("a.txt"));
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error(), "MarkdownまたはHTMLファイルを選択してください。");

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each text breaks UTF-8 in a different way. The file has to be refused as a whole, where
    // withValidUtf8 would put replacement characters in.
    const Case cases[] = {
        {"shift-jis", "# \x93\xfa\x96\x7b\x8c\xea\n"}, // 日本語 in Shift_JIS
        {"overlong", "a\xC0\x80"},
        {"surrogate", "\xED\xA0\x80"},
        {"truncated", "abc\xE3\x81"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"lone continuation", "\x80"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file(std::string(c.name) + ".md");
        writeBytes(path, c.bytes);
        const Result<std::string> result = readTextFile(context, path);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_TRUE(startsWith(result.error(), "Markdownを読み込めませんでした: ")) << c.name << ": " << result.error();
    }

    // A folder named like a Markdown file passes the extension check and has to fail at reading,
    // with the same prefix as a missing file.
    std::filesystem::create_directory(folder.path() / "folder.md");
    for (const char* name : {"missing.html", "folder.md"}) {
        const Result<std::string> result = readTextFile(context, folder.file(name));
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_TRUE(startsWith(result.error(), "Markdownを読み込めませんでした: ")) << name << ": " << result.error();
    }
}

TEST_F(UtilityCommands, ReadImageFileSizeLimitIsExact)
{
    // Exactly the limit, with the first and last byte marked so that a lost end would show. The
    // rest is zeros, so the command does not demand a complete image.
    std::string bytes(kMaxImageFileBytes, '\0');
    bytes.front() = '\x89';
    bytes.back() = '\x42';
    writeBytes(folder.file("full.png"), bytes);
    const Result<std::vector<std::uint8_t>> full = readImageFile(context, folder.file("full.png"));
    ASSERT_TRUE(full.ok()) << full.error();
    ASSERT_EQ(full->size(), kMaxImageFileBytes);
    EXPECT_EQ(full->front(), 0x89);
    EXPECT_EQ(full->back(), 0x42);

    // One byte more than the limit is the smallest size that has to be refused.
    writeBytes(folder.file("over.PNG"), bytes + "x");
    const Result<std::vector<std::uint8_t>> over = readImageFile(context, folder.file("over.PNG"));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "画像ファイルは10MB以下にしてください。");
}

TEST_F(UtilityCommands, ReadImageFileRefusals)
{
    writeBytes(folder.file("small.jpg"), "\xFF\xD8\xFF");
    std::filesystem::create_directory(folder.path() / "folder.png");
    // The target is a small image that is accepted under its own name below, so the refusal of
    // link.jpg is due to the link itself.
    std::filesystem::create_symlink(folder.path() / "small.jpg", folder.path() / "link.jpg");
    writeBytes(folder.file(".png"), "png");
    writeBytes(folder.file("vector.svg"), "<svg/>");

    struct Case {
        const char* name;
        const char* error;
    };
    // Folders and links get the same message as files that are too large. The file noextension is
    // never created, yet it gets the extension message, so the name is checked before the disk.
    // The file .png does exist and is refused because its name has no extension.
    const Case cases[] = {
        {"folder.png", "画像ファイルは10MB以下にしてください。"},
        {"link.jpg", "画像ファイルは10MB以下にしてください。"},
        {".png", "PNG、JPEG、WebP、GIF、BMP画像を選択してください。"},
        {"vector.svg", "PNG、JPEG、WebP、GIF、BMP画像を選択してください。"},
        {"noextension", "PNG、JPEG、WebP、GIF、BMP画像を選択してください。"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<std::uint8_t>> result = readImageFile(context, folder.file(c.name));
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }

    // With an accepted extension and no file, the answer is the read failure and not one of the
    // fixed refusals.
    const Result<std::vector<std::uint8_t>> missing = readImageFile(context, folder.file("missing.webp"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(startsWith(missing.error(), "画像を読み込めませんでした: ")) << missing.error();

    const Result<std::vector<std::uint8_t>> small = readImageFile(context, folder.file("small.jpg"));
    ASSERT_TRUE(small.ok()) << small.error();
    EXPECT_EQ(*small, (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
}

// The text as a whole is checked first, then the scheme, then the host. That is why ftp with a
// leading space is reported as invalid, while the same address without the space is reported for
// its scheme.
TEST_F(UtilityCommands, OpenExternalUrlChecksInOrder)
{
    const std::string invalid = "外部リンクURLが不正です。";
    const std::string scheme = "外部リンクにはHTTPまたはHTTPSを指定してください。";
    const std::string noHost = "外部リンクURLにホスト名がありません。";
    // The fixed part is 20 bytes long, so the padding brings the whole to exactly the limit. One
    // more letter in the table below has to be refused.
    const std::string longest = "https://example.com/" + std::string(kMaxExternalUrlBytes - 20, 'a');
    ASSERT_EQ(longest.size(), kMaxExternalUrlBytes);

    struct Case {
        std::string url;
        std::string error; // empty: accepted
    };
    // A space inside the address is accepted, but white space at either end is not, including the
    // Unicode kinds. Control characters, double quotes and backslashes are refused anywhere. An
    // empty text passes the first check and fails on its scheme, as does http with a single slash.
    const Case cases[] = {
        {"HTTPS://Example.COM/Path?Q=1", ""},
        {"http://localhost", ""},
        {"https://例え.jp/パス", ""},
        {"https://a b/", ""},
        {longest, ""},
        {longest + "a", invalid},
        {" https://example.com", invalid},
        {"https://example.com\n", invalid},
        {"https://example.com\xE3\x80\x80", invalid}, // U+3000 at the end
        {"\xC2\xA0https://example.com", invalid}, // no-break space at the start
        {"https://exa\tmple.com", invalid},
        {"https://example.com/\x7F", invalid},
        {"https://example.com/\xC2\x85x", invalid}, // U+0085
        {"https://example.com/\"onmouseover", invalid},
        {"https://example.com\\path", invalid},
        {" ftp://example.com", invalid},
        {"ftp://example.com", scheme},
        {"javascript:alert(1)", scheme},
        {"http:/example.com", scheme},
        {"", scheme},
        {"https:///path", noHost},
        {"http://?q", noHost},
        {"https://#top", noHost},
        {"https://", noHost},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the list shows only what this address launched.
        platform.launched.clear();
        const Result<void> result = openExternalUrl(context, c.url);
        if (c.error.empty()) {
            ASSERT_TRUE(result.ok()) << c.url << ": " << result.error();
            // Launched exactly once and with the text unchanged, upper-case scheme and host
            // included.
            EXPECT_EQ(platform.launched, std::vector<std::string>{c.url});
        } else {
            ASSERT_FALSE(result.ok()) << c.url;
            EXPECT_EQ(result.error(), c.error) << c.url;
            EXPECT_TRUE(platform.launched.empty()) << c.url;
        }
    }
}

TEST_F(UtilityCommands, OpenExternalUrlReportsAHandlerThatCannotStart)
{
    // Makes the fake's launch fail, so the address passes every check and the system's reason has
    // to appear after the prefix.
    platform.launchError = "No such file or directory";
    const Result<void> result = openExternalUrl(context, "https://example.com");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "外部リンクを開けませんでした: No such file or directory");
}

// An empty locale counts as none, and ja is the answer when there is no language setting either.
// The language value is passed on as it stands, so fr_FR.UTF-8 keeps its encoding suffix.
TEST_F(UtilityCommands, SystemLocaleFallsBackToLangThenJapanese)
{
    struct Case {
        std::optional<std::string> locale;
        std::optional<std::string> lang;
        std::string expected;
    };
    const Case cases[] = {
        {"en-US", "fr_FR.UTF-8", "en-US"},
        {std::nullopt, "fr_FR.UTF-8", "fr_FR.UTF-8"},
        {"", "de_DE", "de_DE"},
        {std::nullopt, std::nullopt, "ja"},
        {"", std::nullopt, "ja"},
    };
    for (const Case& c : cases) {
        platform.locale = c.locale;
        platform.lang = c.lang;
        EXPECT_EQ(getSystemLocale(context), c.expected)
            << c.locale.value_or("(none)") << " / " << c.lang.value_or("(none)");
    }
}
