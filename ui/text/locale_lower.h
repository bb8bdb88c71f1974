#pragma once

#include <QString>

#include <string_view>

namespace nivora {

// Lower-cases by the rules of the language's locale (Turkish maps "I" to dotless "ı", Japanese
// and English to "i"). languageCode is an interface language code such as "tr" or "zh-CN".
QString lowerForLanguage(const QString& text, std::string_view languageCode);

// The tree filter always lower-cases by Japanese rules.
QString lowerJapanese(const QString& text);

} // namespace nivora
