/*
 * Compares text by folding A to Z onto a to z and leaving every other character as it is. The
 * prefix and suffix tests cut out a piece of equal length and hand it to equalsIgnoringAsciiCase.
 * Bytes of multi-byte UTF-8 sequences pass unchanged, so "É" and "é" stay different.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace nivora {

// ASCII letters only: names, schemes and extensions compare this way whatever the locale.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char32_t asciiLower(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

inline std::string asciiLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

inline bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

inline bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix)
{
    // Without the size test the subtraction would wrap around for a text shorter than the suffix.
    // An empty suffix matches any text.
    return text.size() >= suffix.size() && equalsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace nivora
