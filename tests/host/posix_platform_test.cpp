/*
 * Checks the platform layer against the real process environment: the lookups of locale, language
 * and data folder, and the start of a program for a URL. Tests set their variables through a guard
 * that restores them when its scope ends, so each pass of a table-driven loop starts from the
 * surrounding environment. That environment belongs to the whole process, so these tests must not
 * share it with others running in parallel threads.
 */
#include "host/platform/platform.h"

#include "tests/support/host/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

using namespace nivora;
using namespace nivora::test;

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    // An empty optional means the variable was unset before. It is removed again, since an empty
    // value would be a different state.
    ~EnvironmentGuard()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    void set(const std::string& name, const std::optional<std::string>& value)
    {
        // Only the first call for a name records the old value; a later one would save what the
        // test itself had set. The text is copied at once because setenv may invalidate the
        // pointer from getenv.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(PosixPlatform, LocaleTagFromLcAllThenLcMessages)
{
    struct Case {
        std::optional<std::string> lcAll;
        std::optional<std::string> lcMessages;
        std::optional<std::string> expected;
    };
    // An empty LC_ALL counts as unset and lets LC_MESSAGES decide, but C does not: it ends the
    // search without a tag although fr_FR.UTF-8 follows. The encoding and modifier are cut off and
    // the underscore becomes a hyphen, so sr_RS.UTF-8@latin gives sr-RS.
    const Case cases[] = {
        {"ja_JP.UTF-8", "en_US.UTF-8", "ja-JP"},
        {std::nullopt, "en_GB.ISO-8859-1", "en-GB"},
        {"", "de_DE@euro", "de-DE"},
        {"sr_RS.UTF-8@latin", std::nullopt, "sr-RS"},
        {"fr", std::nullopt, "fr"},
        {"C", "fr_FR.UTF-8", std::nullopt},
        {"C.UTF-8", std::nullopt, std::nullopt},
        {"POSIX", std::nullopt, std::nullopt},
        {"/usr/lib/locale/custom", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment;
        // Both variables are set or removed in each case, so those of the machine cannot leak in.
        environment.set("LC_ALL", c.lcAll);
        environment.set("LC_MESSAGES", c.lcMessages);
        EXPECT_EQ(systemPlatform().userLocaleName(), c.expected)
            << c.lcAll.value_or("(unset)") << " / " << c.lcMessages.value_or("(unset)");
    }
}

TEST(PosixPlatform, LangIsAnsweredUnchangedWhenValidUtf8)
{
    struct Case {
        std::optional<std::string> lang;
        std::optional<std::string> expected;
    };
    // The encoding suffix stays, unlike in the locale tag. Empty, unset and invalid UTF-8 values
    // all give no answer.
    const Case cases[] = {
        {"ja_JP.UTF-8", "ja_JP.UTF-8"}, {"en_US", "en_US"}, {"ja_JP.\xff", std::nullopt}, {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment;
        environment.set("LANG", c.lang);
        EXPECT_EQ(systemPlatform().langVariable(), c.expected) << c.lang.value_or("(unset)");
    }
}

TEST(PosixPlatform, DataFolderOverrideThenXdgThenHome)
{
    struct Case {
        std::optional<std::string> overridden;
        std::optional<std::string> xdg;
        std::string expected;
    };
    // The override is used as it is, with no application folder appended. An empty one counts as
    // unset, and a relative XDG_DATA_HOME is passed over for the folder under HOME.
    const Case cases[] = {
        {"/srv/portable data", "/xdg", "/srv/portable data"},
        {std::nullopt, "/xdg", "/xdg/app.nivora.outline"},
        {"", "/xdg", "/xdg/app.nivora.outline"},
        {std::nullopt, "relative/xdg", "/home/someone/.local/share/app.nivora.outline"},
        {std::nullopt, std::nullopt, "/home/someone/.local/share/app.nivora.outline"},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment;
        environment.set("HOME", "/home/someone");
        environment.set("NIVORA_OUTLINE_DATA_DIR", c.overridden);
        environment.set("XDG_DATA_HOME", c.xdg);
        const Result<std::filesystem::path> folder = systemPlatform().applicationDataFolder();
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_EQ(folder->string(), c.expected);
    }
}

TEST(PosixPlatform, UrlHandlerGetsTheAddressAsOneArgumentWithoutAShell)
{
    TempFolder folder;
    const std::filesystem::path record = folder.path() / "arguments";
    const std::filesystem::path handler = folder.path() / "xdg-open";
    {
        // The inner scope closes the script before it is run, as Linux refuses to execute a file
        // still open for writing. The script writes under a .tmp name and then renames it, so the
        // wait below cannot see a half-written record.
        std::ofstream script(handler);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$NIVORA_TEST_RECORD.tmp\"\n"
                  "mv \"$NIVORA_TEST_RECORD.tmp\" \"$NIVORA_TEST_RECORD\"\n";
    }
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);

    EnvironmentGuard environment;
    // The temporary folder comes first so that its xdg-open wins over an installed one; the system
    // folders stay for mv.
    environment.set("PATH", folder.path().string() + ":/usr/bin:/bin");
    environment.set("NIVORA_TEST_RECORD", record.string());

    // In a shell the space would split the address in two and the touch command would create the
    // file pwned.
    const std::string url = "https://example.com/a b?x=1&y=$(touch " + (folder.path() / "pwned").string() + ");`id`'";
    const Result<void> started = systemPlatform().startUrlHandler(url);
    ASSERT_TRUE(started.ok()) << started.error();

    // The handler runs detached; wait for its record rather than for the process.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop gives up after 200 waits of 50 ms, about ten seconds.
    ASSERT_TRUE(std::filesystem::exists(record));
    EXPECT_EQ(readBytes(record), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned"));
}

TEST(PosixPlatform, UrlHandlerThatCannotStartIsReported)
{
    // With an empty folder as the whole PATH no handler can be found, and the call itself has to
    // report that.
    TempFolder emptyFolder;
    EnvironmentGuard environment;
    environment.set("PATH", emptyFolder.path().string());
    const Result<void> started = systemPlatform().startUrlHandler("https://example.com");
    ASSERT_FALSE(started.ok());
    EXPECT_FALSE(started.error().empty());
}
