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
    std::vector<SystemLocaleAnswer> pending;
    SystemLocaleQuery query()
    {
        return [this](SystemLocaleAnswer answer) { pending.push_back(std::move(answer)); };
    }
};

TEST(LanguageSetting, ReadsOnlyAutoOrACode)
{
    const struct {
        std::optional<std::string> stored;
        const char* setting;
    } cases[] = {
        {std::nullopt, "auto"}, {"auto", "auto"}, {"de", "de"},   {"zh-TW", "zh-TW"}, {"fil", "fil"},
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
    localisation.setLanguageSetting(QStringLiteral("auto"));
    ASSERT_EQ(host.pending.size(), 2u);
    host.pending[1](std::nullopt);
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
}

TEST(Localisation, EmptyStartTagMeansJapanese)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    Localisation localisation(store, QString(), SystemLocaleQuery{}, dictionaries);
    EXPECT_EQ(localisation.systemLanguageTag(), QStringLiteral("ja"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("ja"));
}

TEST(Localisation, AStoredCodeIsUsedAndTheHostIsNotAsked)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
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
    host.pending[0](QStringLiteral("de-DE"));
    EXPECT_EQ(localisation.systemLanguageTag(), QStringLiteral("en"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("ja"));

    // Back to "auto": asked again, the new answer is followed and the old one stays dropped.
    localisation.setLanguageSetting(QStringLiteral("auto"));
    ASSERT_EQ(host.pending.size(), 2u);
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
    host.pending[1](QStringLiteral("de-CH"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("de"));
    host.pending[0](QStringLiteral("ja-JP"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("de"));
}

TEST(Localisation, AnswerAfterTheObjectIsGoneIsHarmless)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    FakeHost host;
    auto localisation = std::make_unique<Localisation>(store, QStringLiteral("en"), host.query(), dictionaries);
    localisation.reset();
    ASSERT_EQ(host.pending.size(), 1u);
    host.pending[0](QStringLiteral("de"));
}

TEST(Localisation, SetterAppliesNotifiesThenStoresTheBareValue)
{
    const Dictionaries dictionaries = sampleDictionaries();
    MemorySettingsStore store;
    Localisation localisation(store, QStringLiteral("ja-JP"), SystemLocaleQuery{}, dictionaries);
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
    localisation.setLanguageSetting(QStringLiteral("en"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("en"));
    EXPECT_EQ(store.read(kLanguageSettingKey), std::optional<std::string>("de"));

    // "auto" without a host follows the start tag.
    store.setFailure(std::nullopt);
    localisation.setLanguageSetting(QStringLiteral("auto"));
    EXPECT_EQ(localisation.activeLanguage(), QStringLiteral("ja"));
    EXPECT_EQ(store.read(kLanguageSettingKey), std::optional<std::string>("auto"));
    EXPECT_EQ(active.size(), 3);
}

// Dialogs are not part of this; the host wrapper only needs one to exist.
class NoDialogs : public DialogService {
public:
    std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>&) override { return {}; }
    std::optional<QString> chooseFileToSave(const std::vector<FileDialogFilter>&, const QString&) override { return {}; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> prompt(const PromptRequest&) override { return {}; }
};

TEST(HostSystemLocaleQuery, AsksTheHostAndPassesTheTagOrNothing)
{
    const struct {
        HostAnswer answer;
        std::optional<QString> tag;
    } cases[] = {
        {HostAnswer(boost::json::value("zh-Hant-TW")), QStringLiteral("zh-Hant-TW")},
        {HostAnswer(boost::json::value("")), QString()},
        {HostAnswer(fail("no locale")), std::nullopt},
        {HostAnswer(boost::json::value(nullptr)), std::nullopt},
    };
    for (const auto& c : cases) {
        std::string command;
        boost::json::value arguments;
        NoDialogs dialogs;
        HostApi host(
            [&](std::string name, boost::json::value args, HostAnswerHandler answer) {
                command = std::move(name);
                arguments = std::move(args);
                answer(c.answer);
            },
            dialogs);
        std::optional<std::optional<QString>> received;
        hostSystemLocaleQuery(host)([&](std::optional<QString> tag) { received = std::move(tag); });
        EXPECT_EQ(command, "get_system_locale");
        EXPECT_EQ(arguments, boost::json::value(boost::json::object{}));
        ASSERT_TRUE(received);
        EXPECT_EQ(*received, c.tag);
    }
}

} // namespace
} // namespace nivora
