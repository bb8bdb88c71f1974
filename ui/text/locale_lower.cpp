#include "ui/text/locale_lower.h"

#include <QLocale>

#include <string>

namespace nivora {

QString lowerForLanguage(const QString& text, std::string_view languageCode)
{
    // Building a QLocale parses its name; a search lower-cases thousands of texts in a row.
    thread_local std::string cachedCode;
    thread_local QLocale cachedLocale;
    if (cachedCode != languageCode || cachedCode.empty()) {
        QString name = QString::fromUtf8(languageCode.data(), static_cast<qsizetype>(languageCode.size()));
        name.replace(u'-', u'_');
        cachedLocale = QLocale(name);
        cachedCode = std::string(languageCode);
    }
    return cachedLocale.toLower(text);
}

QString lowerJapanese(const QString& text)
{
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return japanese.toLower(text);
}

} // namespace nivora
