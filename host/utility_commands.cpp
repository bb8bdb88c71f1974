/*
 * Writes exports, reads text and image files, opens web links and finds the user's locale. The
 * file functions test the extension before they touch the disk, and system errors come back as a
 * failed Result whose text starts with a lead-in for that operation. The whole-string export is
 * one call of the piecewise export, so both share checks and messages. Opening links and finding
 * the locale go through the platform object of the context, while the file functions work with Qt
 * and std::filesystem directly.
 */
#include "host/utility_commands.h"

#include "host/ascii_case.h"
#include "host/file_extension.h"
#include "host/utf8.h"
#include "host/utf8_path.h"
#include "host/white_space.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <optional>
#include <system_error>

namespace nivora {

namespace {

// Shared by the length, encoding, white space and character checks, so the caller cannot tell
// which of them refused the link.
const char* const kInvalidUrl = "外部リンクURLが不正です。";

// The size is passed along, so the conversion does not stop at a NUL byte inside the path.
QString qtPath(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// Call it right after the failing step, since a later operation on the file can replace the error.
std::string describe(const QFile& file)
{
    return file.errorString().toStdString();
}

// Refuses C0 controls, DEL, C1 controls, the double quote and the backslash. An inner space
// (U+0020) passes.
bool isForbiddenInUrl(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == U'"' || c == U'\\';
}

} // namespace

Result<void> writeExport(const HostContext&, const std::string& path, const std::string& content)
{
    // Capturing by reference is enough, because the pieces are produced before the call returns.
    return writeExportAsProduced(path, [&content](const std::function<void(std::string_view)>& sink) { sink(content); });
}

Result<void> writeExportAsProduced(const std::string& path, const ExportPieces& produce)
{
    // Tested before the open, which creates or empties the file, so a refused path leaves the disk
    // untouched.
    if (!hasExtension(path, {"md", "htm", "html"})) return fail("MarkdownまたはHTMLファイルとして保存してください。");

    const std::string lead = "書き出しに失敗しました: ";
    QFile file(qtPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(lead + describe(file));
    // The producer has no way to return an error, so the sink keeps the first one here.
    std::optional<std::string> failure;
    produce([&](std::string_view piece) {
        if (failure || piece.empty()) return;
        // A short write counts as a failure just like -1.
        if (file.write(piece.data(), static_cast<qint64>(piece.size())) != static_cast<qint64>(piece.size()))
            failure = lead + describe(file);
    });
    if (failure) return fail(*failure);
    // A full disk often only shows when the buffered bytes reach the system.
    if (!file.flush()) return fail(lead + describe(file));
    file.close();
    // close() returns nothing, so its failure only shows in error().
    if (file.error() != QFileDevice::NoError) return fail(lead + describe(file));
    return {};
}

Result<std::string> readTextFile(const HostContext&, const std::string& path)
{
    if (!hasExtension(path, {"md", "htm", "html"})) return fail("MarkdownまたはHTMLファイルを選択してください。");

    const std::string lead = "Markdownを読み込めませんでした: ";
    QFile file(qtPath(path));
    if (!file.open(QIODevice::ReadOnly)) return fail(lead + describe(file));
    const QByteArray bytes = file.readAll();
    // readAll() gives an empty array for an empty file and for a failed read alike; error() tells
    // them apart.
    if (file.error() != QFileDevice::NoError) return fail(lead + describe(file));

    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (const std::optional<std::size_t> badOffset = firstInvalidUtf8(text))
        return fail(lead + "invalid UTF-8 sequence at byte " + std::to_string(*badOffset));
    return text;
}

Result<std::vector<std::uint8_t>> readImageFile(const HostContext&, const std::string& path)
{
    if (!hasExtension(path, {"png", "jpg", "jpeg", "webp", "gif", "bmp"}))
        return fail("PNG、JPEG、WebP、GIF、BMP画像を選択してください。");

    const std::string lead = "画像を読み込めませんでした: ";
    const std::string tooLarge = "画像ファイルは10MB以下にしてください。";
    const std::filesystem::path fsPath = pathFromUtf8(path);
    std::error_code error;
    // Links are not followed: only a regular file itself is read.
    const std::filesystem::file_status status = std::filesystem::symlink_status(fsPath, error);
    if (error) return fail(lead + error.message());
    if (status.type() != std::filesystem::file_type::regular) return fail(tooLarge);
    const std::uintmax_t size = std::filesystem::file_size(fsPath, error);
    if (error) return fail(lead + error.message());
    // The limit itself is allowed: 10485760 bytes pass, 10485761 do not.
    if (size > kMaxImageFileBytes) return fail(tooLarge);

    QFile file(qtPath(path));
    if (!file.open(QIODevice::ReadOnly)) return fail(lead + describe(file));
    // One byte past the limit tells a file that grew since it was measured.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxImageFileBytes) + 1);
    if (file.error() != QFileDevice::NoError) return fail(lead + describe(file));
    if (static_cast<std::uint64_t>(bytes.size()) > kMaxImageFileBytes) return fail(tooLarge);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Result<void> openExternalUrl(const HostContext& context, const std::string& url)
{
    // Counted in bytes and tested first, so at most 4096 bytes are ever decoded.
    if (url.size() > kMaxExternalUrlBytes) return fail(kInvalidUrl);
    // Without this, decoding would turn bad bytes into U+FFFD, which the character check lets
    // through.
    if (!isValidUtf8(url)) return fail(kInvalidUrl);
    const std::u32string codePoints = decodeUtf8(url);
    // front() and back() need a non-empty string; an empty link is refused by the scheme test
    // below.
    if (!codePoints.empty() && (isWhiteSpace(codePoints.front()) || isWhiteSpace(codePoints.back())))
        return fail(kInvalidUrl);
    for (char32_t c : codePoints)
        if (isForbiddenInUrl(c)) return fail(kInvalidUrl);

    std::size_t hostStart = 0;
    if (startsWithIgnoringAsciiCase(url, "https://"))
        hostStart = 8;
    else if (startsWithIgnoringAsciiCase(url, "http://"))
        hostStart = 7;
    else
        return fail("外部リンクにはHTTPまたはHTTPSを指定してください。");

    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if ((hostEnd == std::string::npos ? url.size() : hostEnd) == hostStart)
        return fail("外部リンクURLにホスト名がありません。");

    if (Result<void> started = context.platform->startUrlHandler(url); !started)
        return fail("外部リンクを開けませんでした: " + started.error());
    return {};
}

std::string getSystemLocale(const HostContext& context)
{
    // An empty locale name counts as none and falls through to the language variable, then to
    // "ja".
    if (std::optional<std::string> locale = context.platform->userLocaleName(); locale && !locale->empty())
        return *locale;
    if (std::optional<std::string> lang = context.platform->langVariable()) return *lang;
    return "ja";
}

} // namespace nivora
