/*
 * Lower-cases text by a language's rules, since they differ: Turkish turns "I" into a dotless "ı".
 */
#include "ui/outline/locale_lower.h"

#include <QLocale>

namespace nivora {

QString lowerForLanguage(const QString& text, std::string_view languageCode)
{
    QString name = QString::fromUtf8(languageCode.data(), static_cast<qsizetype>(languageCode.size()));
    // "pt-BR" becomes "pt_BR" before QLocale parses it.
    name.replace(u'-', u'_');
    return QLocale(name).toLower(text);
}

QString lowerJapanese(const QString& text)
{
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return japanese.toLower(text);
}

} // namespace nivora
