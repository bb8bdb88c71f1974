/*
 * Checks language codes by exact match and maps a free-form language tag to a supported code by
 * lower-cased prefixes.
 */
#include "ui/i18n/languages.h"

#include <QStringList>

namespace nivora {

bool isLanguageCode(const QString& text)
{
    for (const LanguageEntry& language : kLanguages) {
        if (text == QLatin1String(language.code)) return true;
    }
    return false;
}

QString detectLanguage(const QString& tag)
{
    struct Rule {
        QStringList prefixes;
        const char* code;
    };
    // First match wins; the default is Japanese, not English.
    static const Rule kRules[] = {
        {{"ko"}, "ko"}, {{"es"}, "es"},         {{"fr"}, "fr"}, {{"de"}, "de"},        {{"it"}, "it"},
        {{"el"}, "el"}, {{"pt"}, "pt"},         {{"ru"}, "ru"}, {{"tr"}, "tr"},        {{"id"}, "id"},
        {{"vi"}, "vi"}, {{"fil", "tl"}, "fil"}, {{"ne"}, "ne"}, {{"my", "bur"}, "my"}, {{"en"}, "en"},
    };
    const QString lower = tag.toLower();
    if (lower.startsWith(QLatin1String("zh"))) {
        // "zh-Hant-TW" is tested as "zh-hant-tw" and gives "zh-TW"; a plain "zh" or "zh-Hans"
        // finds no traditional marker and gives "zh-CN".
        for (const char* traditional : {"tw", "hk", "mo", "hant"}) {
            if (lower.contains(QLatin1String(traditional))) return QStringLiteral("zh-TW");
        }
        return QStringLiteral("zh-CN");
    }
    for (const Rule& rule : kRules) {
        for (const QString& prefix : rule.prefixes) {
            // A prefix test lets regions through: "pt-BR" gives "pt" and "tl-PH" gives "fil",
            // while "sv" matches no rule and falls to Japanese.
            if (lower.startsWith(prefix)) return QString::fromLatin1(rule.code);
        }
    }
    return QStringLiteral("ja");
}

} // namespace nivora
