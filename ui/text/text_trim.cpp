/*
 * Trims by narrowing a view, so nothing is copied and the result is valid only as long as the
 * caller's text. Blank or empty input gives an empty view.
 */
#include "ui/text/text_trim.h"

#include "host/utf8.h"
#include "host/white_space.h"

namespace nivora {

std::string_view trimWhiteSpace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Step step = decodeUtf8At(text, begin);
        if (!step.valid || !isWhiteSpace(step.codePoint)) break;
        begin += step.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point (at most four bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const Utf8Step step = decodeUtf8At(text, start);
        // The code point must end exactly at `end`; stray continuation bytes fail this and stay in
        // the text.
        if (!step.valid || step.length != end - start || !isWhiteSpace(step.codePoint)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string_view trimAscii(std::string_view text, std::string_view spaces)
{
    const std::size_t begin = text.find_first_not_of(spaces);
    // Without this return, substr would throw for text made up of `spaces` alone.
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(spaces) - begin + 1);
}

} // namespace nivora
