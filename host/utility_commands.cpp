#include "host/utility_commands.h"

#include "host/file_extension.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <optional>
#include <system_error>

namespace nivora {

namespace {

const char* const kInvalidUrl = "外部リンクURLが不正です。";

std::filesystem::path pathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

QString qtPath(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string describe(const QFile& file)
{
    return file.errorString().toStdString();
}

// The decoded code points, or nullopt at the first malformed, overlong, surrogate or
// out-of-range sequence; `badOffset` then holds its byte offset.
std::optional<std::u32string> decodeUtf8(const std::string& bytes, std::size_t* badOffset = nullptr)
{
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto bad = [&]() -> std::optional<std::u32string> {
        if (badOffset) *badOffset = i;
        return std::nullopt;
    };
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07, minimum = 0x10000;
        else return bad();
        if (n - i < length) return bad();
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return bad();
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad();
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Unicode's White_Space property.
bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool isForbiddenInUrl(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == U'"' || c == U'\\';
}

bool startsWithIgnoringAsciiCase(const std::string& text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

Result<void> writeExport(const HostContext&, const std::string& path, const std::string& content)
{
    if (!hasExtension(path, {"md", "htm", "html"})) return fail("MarkdownまたはHTMLファイルとして保存してください。");

    const std::string lead = "書き出しに失敗しました: ";
    QFile file(qtPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(lead + describe(file));
    if (file.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()))
        return fail(lead + describe(file));
    // A full disk often only shows when the buffered bytes reach the system.
    if (!file.flush()) return fail(lead + describe(file));
    file.close();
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
    if (file.error() != QFileDevice::NoError) return fail(lead + describe(file));

    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t badOffset = 0;
    if (!decodeUtf8(text, &badOffset))
        return fail(lead + "invalid UTF-8 sequence at byte " + std::to_string(badOffset));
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
    if (url.size() > kMaxExternalUrlBytes) return fail(kInvalidUrl);
    const std::optional<std::u32string> codePoints = decodeUtf8(url);
    if (!codePoints) return fail(kInvalidUrl);
    if (!codePoints->empty() && (isWhiteSpace(codePoints->front()) || isWhiteSpace(codePoints->back())))
        return fail(kInvalidUrl);
    for (char32_t c : *codePoints)
        if (isForbiddenInUrl(c)) return fail(kInvalidUrl);

    std::size_t hostStart = 0;
    if (startsWithIgnoringAsciiCase(url, "https://")) hostStart = 8;
    else if (startsWithIgnoringAsciiCase(url, "http://")) hostStart = 7;
    else return fail("外部リンクにはHTTPまたはHTTPSを指定してください。");

    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if ((hostEnd == std::string::npos ? url.size() : hostEnd) == hostStart)
        return fail("外部リンクURLにホスト名がありません。");

    if (Result<void> started = context.platform->startUrlHandler(url); !started)
        return fail("外部リンクを開けませんでした: " + started.error());
    return {};
}

std::string getSystemLocale(const HostContext& context)
{
    if (std::optional<std::string> locale = context.platform->userLocaleName(); locale && !locale->empty())
        return *locale;
    if (std::optional<std::string> lang = context.platform->langVariable()) return *lang;
    return "ja";
}

} // namespace nivora
