#pragma once

#include <QString>

#include <array>

namespace nivora {

struct LanguageEntry {
    const char* code;
    // Shown in the language selector as is, in every language.
    const char* name;
};

// The interface languages in the selector's order.
inline constexpr std::array<LanguageEntry, 18> kLanguages{{
    {"ja", "日本語"},
    {"en", "English"},
    {"zh-CN", "简体中文"},
    {"zh-TW", "繁體中文"},
    {"ko", "한국어"},
    {"es", "Español"},
    {"fr", "Français"},
    {"de", "Deutsch"},
    {"it", "Italiano"},
    {"el", "Ελληνικά"},
    {"pt", "Português"},
    {"ru", "Русский"},
    {"tr", "Türkçe"},
    {"id", "Bahasa Indonesia"},
    {"vi", "Tiếng Việt"},
    {"fil", "Filipino (Tagalog)"},
    {"ne", "नेपाली"},
    {"my", "မြန်မာဘာသာ"},
}};

// The language setting that follows the operating system.
inline constexpr const char* kAutoLanguage = "auto";

// Exact comparison: "de-DE" or "EN" is not a code.
bool isLanguageCode(const QString& text);

// One of the 18 codes for a language tag such as "zh-Hant-TW"; Japanese when nothing matches.
QString detectLanguage(const QString& tag);

} // namespace nivora
