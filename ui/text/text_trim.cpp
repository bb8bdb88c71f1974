#include "ui/text/text_trim.h"

namespace nivora {

namespace {

bool isWhiteSpace(char32_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Decodes the code point starting at text[pos]; length 0 when the bytes are not valid UTF-8.
char32_t decodeAt(std::string_view text, std::size_t pos, std::size_t& length)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    std::size_t need = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    length = 0;
    if (need == 0 || pos + need > text.size())
        return 0;
    char32_t c = need == 1 ? lead : lead & (0x7F >> need);
    for (std::size_t i = 1; i < need; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    length = need;
    return c;
}

} // namespace

std::string_view trimWhiteSpace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length = 0;
        char32_t c = decodeAt(text, begin, length);
        if (length == 0 || !isWhiteSpace(c))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point (at most four bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t length = 0;
        char32_t c = decodeAt(text, start, length);
        if (length != end - start || !isWhiteSpace(c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace nivora
