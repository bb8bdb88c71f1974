/*
 * Decides from the text alone whether an image source or a link address is accepted. Image sources
 * must be free of ASCII spaces, control bytes and backslashes, and then be http(s), an embedded
 * base64 picture or an address without a scheme. Links are judged on a copy with ignorable
 * characters removed, which must carry a listed scheme or not begin like a scheme at all.
 */
#include "ui/text/allowed_addresses.h"

#include "host/ascii_case.h"
#include "host/utf8.h"

#include <array>
#include <string>

namespace nivora {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `^(?:[a-z][a-z\d+.-]*:|\/\/)`, any case.
bool hasScheme(std::string_view source)
{
    if (source.starts_with("//")) return true;
    if (source.empty() || !isAsciiLetter(source[0])) return false;
    for (std::size_t i = 1; i < source.size(); ++i) {
        const char c = source[i];
        if (c == ':') return true;
        // Another character before the colon means there is no scheme: "a/b:c" stops at '/' and
        // counts as a relative path.
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '.' && c != '-') return false;
    }
    return false;
}

// `^data:image\/(?:png|jpeg|gif|webp);base64,[a-z\d+/]+=*$`, any case.
bool isImageDataUrl(std::string_view source)
{
    static constexpr std::array<std::string_view, 4> kTypes{"png", "jpeg", "gif", "webp"};
    if (!startsWithIgnoringAsciiCase(source, "data:image/")) return false;
    // 11 is the length of "data:image/", leaving the type name at the front of rest.
    std::string_view rest = source.substr(11);
    bool typeFound = false;
    for (std::string_view type : kTypes) {
        const std::string prefix = std::string(type) + ";base64,";
        if (startsWithIgnoringAsciiCase(rest, prefix)) {
            rest.remove_prefix(prefix.size());
            typeFound = true;
            break;
        }
    }
    if (!typeFound) return false;
    std::size_t i = 0;
    while (i < rest.size() && (isAsciiLetter(rest[i]) || isAsciiDigit(rest[i]) || rest[i] == '+' || rest[i] == '/'))
        ++i;
    // At least one data character must come before the padding, so "==" alone is refused.
    if (i == 0) return false;
    while (i < rest.size() && rest[i] == '=') ++i;
    // Anything after the padding fails here: "AA=A" stops at index 3 of 4.
    return i == rest.size();
}

bool isIgnoredInLinks(char32_t c)
{
    return c <= 0x20 || c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x2029) || c == 0x205F
        || c == 0x3000;
}

} // namespace

bool isAllowedImageSource(std::string_view source)
{
    for (char c : source) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20
        // limit, so every non-ASCII file name would be refused without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '\\') return false;
    }
    if (startsWithIgnoringAsciiCase(source, "http://") || startsWithIgnoringAsciiCase(source, "https://")) return true;
    return isImageDataUrl(source) || !hasScheme(source);
}

bool isAllowedLinkAddress(std::string_view address)
{
    std::string kept;
    kept.reserve(address.size());
    // Ill-formed bytes decode as U+FFFD, which is never ignored: they stay.
    for (std::size_t i = 0; i < address.size();) {
        const Utf8Step step = decodeUtf8At(address, i);
        // "mail to:x" is therefore checked as "mailto:x".
        if (!isIgnoredInLinks(step.codePoint)) kept.append(address.substr(i, step.length));
        i += step.length;
    }
    if (kept.empty()) return false;

    static constexpr std::array<std::string_view, 10> kSchemes{"http", "https",  "ftp", "ftps", "mailto",
                                                               "tel",  "callto", "sms", "cid",  "xmpp"};
    for (std::string_view scheme : kSchemes) {
        // The colon must follow directly: "https:" does not match "http", whose next character is
        // 's', but matches the "https" entry.
        if (startsWithIgnoringAsciiCase(kept, scheme) && kept.size() > scheme.size() && kept[scheme.size()] == ':')
            return true;
    }
    // A scheme starts with a letter, so "/path", "#part" and "?q" cannot have one.
    if (!isAsciiLetter(kept[0])) return true;
    std::size_t run = 0;
    while (run < kept.size()
           && (isAsciiLetter(kept[run]) || isAsciiDigit(kept[run]) || kept[run] == '+' || kept[run] == '.'
               || kept[run] == '-'))
        ++run;
    if (run == kept.size()) return true;
    const char next = kept[run];
    // The character that ended the run decides: "docs/a:b" stops at '/' and is accepted, "foo:bar"
    // stops at ':' and is refused as an unlisted scheme.
    return !isAsciiLetter(next) && next != '+' && next != '.' && next != '-' && next != ':';
}

} // namespace nivora
