/*
 * Answers the host's questions about Windows through Win32 calls and hands addresses to rundll32.
 * Texts arrive as UTF-16 and become UTF-8 before they leave as strings, while folder paths stay
 * wide, as std::filesystem takes them on Windows. A failed Win32 call is reported in the system's
 * own wording, a failed process start in Qt's. The platform object holds no state.
 */
#include "host/platform/platform.h"

#include "host/utf8.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>
#include <string_view>

#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "ole32.lib")
#endif

namespace nivora {

namespace {

// The first half of a surrogate pair; its range ends just before that of the second half, so a
// unit is never both.
bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. `unpaired` tells whether one was seen.
std::string utf8FromUtf16(std::wstring_view text, bool* unpaired = nullptr)
{
    if (unpaired) *unpaired = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char16_t>(text[i]);
        if (isHighSurrogate(cp) && i + 1 < text.size() && isLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
            // The low half is used up; read again in the next round, it would count as unpaired.
            ++i;
        } else if (isHighSurrogate(cp) || isLowSurrogate(cp)) {
            cp = 0xFFFD;
            if (unpaired) *unpaired = true;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// The system's own wording of an error code (Win32 or HRESULT), as UTF-8.
std::string describeSystemError(DWORD code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores the address of its own allocation in `buffer`,
    // hence the cast; LocalFree releases it below. IGNORE_INSERTS leaves placeholders such as %1
    // alone, since no arguments are passed for them.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer) text.assign(buffer, length);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    // A code the system has no text for still gives a message: 5 would read "error 0x00000005".
    if (text.empty()) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "error 0x%08lX", static_cast<unsigned long>(code));
        return fallback;
    }
    return utf8FromUtf16(text);
}

// An environment variable as UTF-16; unset and empty are alike.
std::optional<std::wstring> environmentValue(const wchar_t* name)
{
    std::wstring value(64, L'\0');
    // A value of 100 units answers 101 at first, the buffer grows to that, and the second call
    // answers 100, now without the NUL. It is a loop because the variable may grow between two
    // calls.
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return std::nullopt;
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // Too small: `length` is the size needed, terminating NUL included.
        value.assign(length, L'\0');
    }
}

class WindowsPlatform final : public Platform {
public:
    Result<std::filesystem::path> applicationDataFolder() const override
    {
        // Taken as the whole path, with no identifier appended.
        if (std::optional<std::wstring> overridden = environmentValue(L"NIVORA_OUTLINE_DATA_DIR"))
            return std::filesystem::path(*overridden);

        PWSTR raw = nullptr;
        const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &raw);
        if (FAILED(result)) {
            // The caller has to free the pointer after a failure too; CoTaskMemFree accepts null.
            CoTaskMemFree(raw);
            return fail(describeSystemError(static_cast<DWORD>(result)));
        }
        // The path copies the text, so the shell's memory can be released right after.
        std::filesystem::path folder(raw);
        CoTaskMemFree(raw);
        return folder / kApplicationIdentifier;
    }

    std::optional<std::string> userLocaleName() const override
    {
        wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {}; // 85 units, the documented maximum
        const int length = GetUserDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH);
        // The length counts the terminating NUL; 0 is a failure.
        if (length <= 1) return std::nullopt;
        // For ja-JP the call answers 6, and the view takes the 5 units before the NUL.
        return utf8FromUtf16(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
    }

    std::optional<std::string> langVariable() const override
    {
        std::optional<std::wstring> lang = environmentValue(L"LANG");
        if (!lang) return std::nullopt;
        // Malformed text makes the whole variable count as missing, so no replacement character
        // reaches the caller.
        bool unpaired = false;
        std::string text = utf8FromUtf16(*lang, &unpaired);
        if (unpaired) return std::nullopt;
        return text;
    }

    Result<void> startUrlHandler(const std::string& url) const override
    {
        // The system folder's own rundll32.exe: a bare name would be searched for in the
        // current folder first, where anyone could have put a program of that name.
        wchar_t systemFolder[MAX_PATH + 1] = {};
        const UINT length = GetSystemDirectoryW(systemFolder, MAX_PATH + 1);
        if (length == 0 || length > MAX_PATH) return fail(describeSystemError(GetLastError()));
        // On success the length leaves out the NUL, so exactly the folder's units are taken.
        const QString program = QString::fromWCharArray(systemFolder, static_cast<qsizetype>(length))
            + QStringLiteral("\\rundll32.exe");

        QProcess process;
        process.setProgram(program);
        // The first argument names the library and the function in it that rundll32 calls; the
        // address is passed on to that function.
        process.setArguments({QStringLiteral("url.dll,FileProtocolHandler"), QString::fromStdString(url)});
        // Success means only that rundll32 started, not that the address was opened. The started
        // program lives on after `process` is destroyed.
        if (!process.startDetached()) return fail(process.errorString().toStdString());
        return {};
    }
};

} // namespace

const Platform& systemPlatform()
{
    // Built on the first call, which C++ makes safe across threads, and kept until the program
    // ends, so the reference stays valid.
    static const WindowsPlatform platform;
    return platform;
}

} // namespace nivora
