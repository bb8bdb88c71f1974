/*
 * Checks how the interface language is chosen from a stored setting and the system's locale tag,
 * and how that choice reaches translated texts. The tests build a Localisation over an in-memory
 * store and a small dictionary set, with a host that holds its answers back, answers at once or is
 * absent. Held answers let a test deliver them before or after a setting change, or after the
 * object's destruction. Results are read back through the getters, the change signals and the
 * store.
 */
#include "ui/i18n/language_setting.h"
#include "ui/i18n/localisation.h"
#include "ui/model/memory_settings_store.h"
#include "ui/host_client/host_api.h"

#include <boost/json.hpp>

#include <QVariantList>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nivora {
namespace {

// Entries exist for the plain codes ja, en and de alone, so a regional tag such as de-AT has to be
// reduced to de before it finds a text.
Dictionaries sampleDictionaries()
{
    Dictionaries d;
    d.sourceTexts = {QStringLiteral("新規"), QStringLiteral("設定")};
    d.entries[QStringLiteral("ja")] = {{QStringLiteral("設定"), QStringLiteral("設定")}};
    d.entries[QStringLiteral("en")] = {{QStringLiteral("新規"), QStringLiteral("New")},
                                       {QStringLiteral("設定"), QStringLiteral("Settings")}};
    d.entries[QStringLiteral("de")] = {{QStringLiteral("新規"), QStringLiteral("Neu")},
                                       {QStringLiteral("設定"), QStringLiteral("Einstellungen")}};
    return d;
}

// Questions to the host that the test answers when it likes.
struct FakeHost {
    // Kept in the order of asking and not removed once called: pending[0] belongs to the question
    // from construction, pending[1] to the next one, and a test can still call the older after the
    // newer.
    std::vector<HostDone<QString>> pending;
    AskSystemLocale query()
    {
        return [this](HostDone<QString> answer) { pending.push_back(std::move(answer)); };
    }
};

// Matching is exact. A region suffix, other letter case or a leading space turns the value into
// auto instead of being repaired, so de-DE does not become de.
TEST(LanguageSetting, ReadsOnlyAutoOrACode)
{
    const struct {
        std::optional<std::string> stored;
        const char* setting;
    } cases[] = {
        {std::nullopt, "auto"}, {"auto", "auto"}, {"de", "de"},    {"zh-TW", "zh-TW"}, {"fil", "fil"},
        {"de-DE", "auto"},      {"DE", "auto"},   {" de", "auto"}, {"", "auto"},       {"Auto", "auto"},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        if (c.stored) {
            ASSERT_TRUE(store.write(kLanguageSettingKey, *c.stored));
        }
        EXPECT_EQ(readLanguageSetting(store), QString::fromLatin1(c.setting)) << c.stored.value_or("(missing)");
    }
}

TEST(Localisation, AutoUsesTheStartTagUntilTheHostAnswers)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    FakeHost host;
    Localisation localisation(store, QStringLiteral("en-US"), host.query(), dictionaries);
    QSignalSpy changed(&localisation, &Localisation::activeLanguageChanged);

    EXPECT_EQ(localisation.languageSetting(), QStringLiteral("auto"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
    EXPECT_EQ(localisation.translate(QStringLiteral("新規")), QStringLiteral("New"));
    ASSERT_EQ(host.pending.size(), 1u);

    // Taken while English is active but called after the switch to German: the function follows
    // the current language, so its holder need not fetch it again.
    const Translate translate = localisation.translator();
    host.pending[0](QStringLiteral("de-AT"));
    EXPECT_EQ(localisation.systemLanguageTag(), QStringLiteral("de-AT"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("de"));
    EXPECT_EQ(translate(QStringLiteral("新規")), QStringLiteral("Neu"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("de"));
}

TEST(Localisation, EmptyOrFailedAnswersLeaveTheTag)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    FakeHost host;
    Localisation localisation(store, QStringLiteral("en"), host.query(), dictionaries);
    ASSERT_EQ(host.pending.size(), 1u);
    host.pending[0](QString());
    EXPECT_EQ(localisation.systemLanguageTag(), QStringLiteral("en"));
    // Choosing auto when it is already the setting still sends a new question, which is where
    // pending[1] comes from.
    localisation.setLanguageSetting(QStringLiteral("auto"));
    ASSERT_EQ(host.pending.size(), 2u);
    host.pending[1](fail("no locale"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
}

TEST(Localisation, EmptyStartTagMeansJapanese)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    // The empty function means there is no host to ask, so the start tag alone decides, and an
    // empty tag is replaced by ja.
    Localisation localisation(store, QString(), AskSystemLocale{}, dictionaries);
    EXPECT_EQ(localisation.systemLanguageTag(), QStringLiteral("ja"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("ja"));
}

TEST(Localisation, AStoredCodeIsUsedAndTheHostIsNotAsked)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    // Has to come before construction, where the setting is read and decides whether the host is
    // asked.
    ASSERT_TRUE(store.write(kLanguageSettingKey, "de"));
    FakeHost host;
    Localisation localisation(store, QStringLiteral("en-US"), host.query(), dictionaries);
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("de"));
    EXPECT_TRUE(host.pending.empty());
}

TEST(Localisation, AnAnswerAfterASettingChangeIsDropped)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    FakeHost host;
    Localisation localisation(store, QStringLiteral("en"), host.query(), dictionaries);
    localisation.setLanguageSetting(QStringLiteral("ja"));
    // This question was sent under auto, but the setting is now ja. Neither the language nor the
    // system tag may take the answer, so the tag stays en.
    host.pending[0](QStringLiteral("de-DE"));
    EXPECT_EQ(localisation.systemLanguageTag(), QStringLiteral("en"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("ja"));

    // Back to "auto": asked again, the new answer is followed and the old one stays dropped.
    localisation.setLanguageSetting(QStringLiteral("auto"));
    ASSERT_EQ(host.pending.size(), 2u);
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
    host.pending[1](QStringLiteral("de-CH"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("de"));
    // If the first question were still accepted, this would move the language to ja after the
    // newer answer had set de.
    host.pending[0](QStringLiteral("ja-JP"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("de"));
}

TEST(Localisation, AnswerAfterTheObjectIsGoneIsHarmless)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    FakeHost host;
    auto localisation = std::make_unique<Localisation>(store, QStringLiteral("en"), host.query(), dictionaries);
    // The host still holds the callback after this, so the callback may not rely on the object
    // being alive. The later call has no result to compare; returning normally is the whole check.
    localisation.reset();
    ASSERT_EQ(host.pending.size(), 1u);
    host.pending[0](QStringLiteral("de"));
}

TEST(Localisation, SetterAppliesNotifiesThenStoresTheBareValue)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    Localisation localisation(store, QStringLiteral("ja-JP"), AskSystemLocale{}, dictionaries);
    QSignalSpy active(&localisation, &Localisation::activeLanguageChanged);
    QSignalSpy setting(&localisation, &Localisation::languageSettingChanged);

    localisation.setLanguageSetting(QStringLiteral("de"));
    EXPECT_EQ(localisation.translate(QStringLiteral("設定")), QStringLiteral("Einstellungen"));
    EXPECT_EQ(store.read(kLanguageSettingKey), std::optional<std::string>("de"));
    EXPECT_EQ(active.size(), 1);
    EXPECT_EQ(setting.size(), 1);

    // Not a setting: nothing changes, nothing is stored.
    for (const char* invalid : {"de-DE", "", "english"}) localisation.setLanguageSetting(QString::fromLatin1(invalid));
    EXPECT_EQ(localisation.languageSetting(), QStringLiteral("de"));
    EXPECT_EQ(store.read(kLanguageSettingKey), std::optional<std::string>("de"));

    // A failing store still lets the choice apply for this run.
    store.setFailure("disk full");
    // The write fails, so the store keeps de while the running interface moves to en.
    localisation.setLanguageSetting(QStringLiteral("en"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
    EXPECT_EQ(store.read(kLanguageSettingKey), std::optional<std::string>("de"));

    // "auto" without a host follows the start tag.
    store.setFailure(std::nullopt);
    localisation.setLanguageSetting(QStringLiteral("auto"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("ja"));
    EXPECT_EQ(store.read(kLanguageSettingKey), std::optional<std::string>("auto"));
    // The three changes are ja to de, de to en and en to ja; the refused values added none.
    EXPECT_EQ(active.size(), 3);
}

TEST(Localisation, AsksTheHostApiAndTakesOnlyANonEmptyTag)
{
    const Dictionaries dictionaries = sampleDictionaries();
    // An empty string, an error and a null leave the start tag en in place, while a usable tag is
    // kept whole with its script and region.
    const struct {
        HostAnswer answer;
        const char* systemTag;
    } cases[] = {
        {HostAnswer(boost::json::value("zh-Hant-TW")), "zh-Hant-TW"},
        {HostAnswer(boost::json::value("")), "en"},
        {HostAnswer(fail("no locale")), "en"},
        {HostAnswer(boost::json::value(nullptr)), "en"},
    };
    for (const auto& c : cases) {
        std::string command;
        boost::json::value arguments;
        // Answers before returning, so the reply reaches Localisation while its constructor is
        // still running.
        const HostApi host([&](std::string name, boost::json::value args, HostAnswerHandler answer) {
            command = std::move(name);
            arguments = std::move(args);
            answer(c.answer);
        });
        MemorySettingsStore store;
        Localisation localisation(
            store, QStringLiteral("en"), [&host](HostDone<QString> done) { host.systemLocale(std::move(done)); },
            dictionaries);
        EXPECT_EQ(command, "get_system_locale");
        // The expected value is an empty object, not null. A default-constructed value is null, so
        // this also fails if no command was sent.
        EXPECT_EQ(arguments, boost::json::value(boost::json::object{}));
        EXPECT_EQ(localisation.systemLanguageTag(), QString::fromLatin1(c.systemTag));
    }
}

} // namespace
} // namespace nivora
