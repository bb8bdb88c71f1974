/*
 * Decodes, checks, repairs and encodes UTF-8. decodeUtf8At does the validation, and the decoding,
 * repairing and checking loops advance by the length it returns, which is at least one, so they
 * end on malformed input too. The two counting functions do not decode: they look at lead bytes
 * alone, so their results hold only for valid UTF-8.
 */
#include "host/utf8.h"

namespace nivora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

// `at` must be less than text.size(), since the first byte is read without a check.
Utf8Step decodeUtf8At(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms. For C3 A9 the lead
    // gives 3, and 3 << 6 | 0x29 is U+00E9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        // E0 9F BF would be an overlong U+07FF, and ED A0 80 the surrogate U+D800; these bounds
        // refuse both at the second byte.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        // The length k covers only the bytes accepted so far, so the offending byte is tried again
        // as a lead. E2 82 41 gives one replacement of length 2, and then 'A' is still decoded.
        if (at + k >= text.size() || byte(at + k) < low || byte(at + k) > high) return {kReplacement, k, false};
        // The narrowed range applies to the second byte only; later ones may be any continuation
        // byte.
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
    }
    return {codePoint, length, true};
}

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        out.push_back(step.codePoint);
        i += step.length;
    }
    return out;
}

std::string withValidUtf8(std::string_view text)
{
    std::string out;
    // Only a first estimate: a replacement takes three bytes, so a stray FF grows from one byte to
    // three.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        if (step.valid)
            out.append(text.substr(i, step.length));
        else
            appendUtf8(out, kReplacement);
        i += step.length;
    }
    return out;
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        if (!step.valid) return i;
        i += step.length;
    }
    return std::nullopt;
}

// Each branch puts the top bits in the lead byte and six bits in each following one: U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

std::size_t codePointCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const unsigned char c : utf8)
        if (!isContinuation(c)) ++count;
    return count;
}

std::size_t utf16Length(std::string_view utf8)
{
    // Lead bytes from F0 up start code points above U+FFFF, which take a surrogate pair in UTF-16.
    // 'a' followed by U+1F600 gives 1 + 2 = 3 units, where codePointCount gives 2.
    std::size_t units = 0;
    for (const unsigned char c : utf8)
        if (!isContinuation(c)) units += c >= 0xF0 ? 2 : 1;
    return units;
}

} // namespace nivora
