/*
 * Looks a text up in stages, from the language's own dictionary down to the unchanged source,
 * treating a missing language like a missing entry.
 */
#include "ui/i18n/translate.h"

namespace nivora {

QString translate(const Dictionaries& dictionaries, const QString& language, const QString& source)
{
    const auto own = dictionaries.entries.constFind(language);
    if (own != dictionaries.entries.cend()) {
        const auto entry = own->constFind(source);
        if (entry != own->cend()) return *entry;
    }
    // Tested after the lookup, so an entry in the Japanese dictionary still takes precedence over
    // the source.
    if (language == QLatin1String("ja")) return source;
    if (!dictionaries.englishOnly.contains(source)) {
        const auto english = dictionaries.entries.constFind(QStringLiteral("en"));
        if (english != dictionaries.entries.cend()) {
            const auto entry = english->constFind(source);
            if (entry != english->cend()) return *entry;
        }
    }
    return source;
}

} // namespace nivora
