/*
 * Answers the host's questions about a POSIX system from environment variables, turns to the
 * password database when they give no home folder, and starts xdg-open for addresses. Every
 * variable is read through one helper that takes an empty value as unset, so its callers may look
 * at the first character unchecked. The platform object holds no state, and its methods may be
 * called in any order.
 */
#include "host/platform/platform.h"

#include "host/utf8.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace nivora {

namespace {

std::optional<std::string> environmentValue(const char* name)
{
    // Copied into a string at once: getenv's pointer may not survive a later change of the
    // environment.
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> homeFolder()
{
    if (std::optional<std::string> home = environmentValue("HOME")) return home;
    // A service started without HOME still has a password-database entry.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no size to suggest. The entry's strings lie in this buffer,
    // so the folder is copied out before it goes.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && *found->pw_dir)
        return std::string(found->pw_dir);
    return std::nullopt;
}

std::optional<std::string> posixLocaleTag(const std::string& name)
{
    // language[_territory][.codeset][@modifier] → language-territory
    std::string_view view(name);
    // ja_JP.UTF-8 is cut to ja_JP and ends as ja-JP; C.UTF-8 is cut to C, which gives no tag.
    // Without a dot or @ the whole name stays.
    view = view.substr(0, view.find_first_of(".@"));
    if (view.empty() || view == "C" || view == "POSIX") return std::nullopt;
    std::string tag;
    for (char c : view) {
        if (c == '_') c = '-';
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        // Anything else (a path to a locale file, say) is no tag.
        if (!allowed) return std::nullopt;
        tag.push_back(c);
    }
    // A name such as _JP or ja_ would leave an empty part at one end.
    if (tag.front() == '-' || tag.back() == '-') return std::nullopt;
    return tag;
}

class PosixPlatform final : public Platform {
public:
    Result<std::filesystem::path> applicationDataFolder() const override
    {
        // Used as it stands: the application identifier is appended only to the folders below.
        if (std::optional<std::string> overridden = environmentValue("NIVORA_OUTLINE_DATA_DIR"))
            return std::filesystem::path(*overridden);
        // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
        if (std::optional<std::string> xdg = environmentValue("XDG_DATA_HOME"); xdg && xdg->front() == '/')
            return std::filesystem::path(*xdg) / kApplicationIdentifier;
        if (std::optional<std::string> home = homeFolder())
            return std::filesystem::path(*home) / ".local" / "share" / kApplicationIdentifier;
        return fail("the home folder is unknown (HOME is not set)");
    }

    std::optional<std::string> userLocaleName() const override
    {
        // The first non-empty one decides, as for the C library's message catalogue.
        std::optional<std::string> name = environmentValue("LC_ALL");
        // Asked only when LC_ALL is unset or empty: LC_ALL=C ends without a tag, whatever
        // LC_MESSAGES says.
        if (!name) name = environmentValue("LC_MESSAGES");
        if (!name) return std::nullopt;
        return posixLocaleTag(*name);
    }

    std::optional<std::string> langVariable() const override
    {
        std::optional<std::string> lang = environmentValue("LANG");
        if (!lang || !isValidUtf8(*lang)) return std::nullopt;
        return lang;
    }

    Result<void> startUrlHandler(const std::string& url) const override
    {
        QProcess process;
        process.setProgram(QStringLiteral("xdg-open"));
        process.setArguments({QString::fromStdString(url)});
        // The detached program would otherwise inherit the host's streams and could write into its
        // output.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (!process.startDetached()) return fail(process.errorString().toStdString());
        return {};
    }
};

} // namespace

const Platform& systemPlatform()
{
    static const PosixPlatform platform;
    return platform;
}

} // namespace nivora
