#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nivora {

// One decoded code point and how many bytes it took. Ill-formed bytes decode as U+FFFD and
// take the maximal ill-formed part (one byte up to three), as a browser's decoder replaces
// them: overlong forms, surrogates and values past U+10FFFF are ill-formed.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 0;
    bool valid = false;
};
Utf8Step decodeUtf8At(std::string_view text, std::size_t at);

// The whole text decoded, each ill-formed part as one U+FFFD.
std::u32string decodeUtf8(std::string_view text);
// The text with each ill-formed part replaced by U+FFFD (valid text comes back unchanged).
std::string withValidUtf8(std::string_view text);
// The byte offset of the first ill-formed sequence, or nullopt for valid UTF-8.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);
inline bool isValidUtf8(std::string_view text)
{
    return !firstInvalidUtf8(text);
}

void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(std::u32string_view codePoints);

// Counts for valid UTF-8: every byte that does not continue a sequence starts a code point.
std::size_t codePointCount(std::string_view utf8);
// Four-byte sequences are surrogate pairs in UTF-16.
std::size_t utf16Length(std::string_view utf8);

} // namespace nivora
