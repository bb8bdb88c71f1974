/*
 * Parses http and https addresses in the manner of the URL Standard and writes them back in one
 * normal form. The text is decoded to code points, trimmed and walked by the state machine in
 * parse, which fills a WebAddress piece by piece. Hosts branch off to parseHost, which yields a
 * bracketed IPv6 address, a dotted IPv4 address or an ASCII domain. Components are stored already
 * percent-encoded, so the WebAddress methods merely join strings. Failure travels up as an empty
 * optional, which normalizeWebAddress turns into an empty string.
 */
#include "ui/text/web_address.h"

#include "host/ascii_case.h"
#include "host/utf8.h"

#include <QString>
#include <QUrl>

#include <idn2.h>

#include <algorithm>
#include <array>
#include <memory>

namespace nivora {

namespace {

// Stands for the end of input. It lies above U+10FFFF, the last code point, so no real character
// can be mistaken for it.
constexpr char32_t kEnd = 0xFFFFFFFF;

// ---- Character classes and percent-encoding ---------------------------------------------------

bool isAsciiDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiHexDigit(char32_t c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isAsciiAlpha(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The caller must have checked isAsciiHexDigit first; other characters give meaningless numbers.
// 'F' is lower-cased to 'f', which gives 5 + 10 = 15.
int hexValue(char32_t c)
{
    if (isAsciiDigit(c)) return static_cast<int>(c - '0');
    return static_cast<int>(asciiLower(c) - 'a') + 10;
}

// The percent sign is in none of these sets, so an escape already present in the input is kept:
// "%20" stays "%20" and does not become "%2520".
enum class EncodeSet { Fragment, Query, SpecialQuery, Path, Userinfo };

bool inEncodeSet(char32_t c, EncodeSet set)
{
    if (c < 0x20 || c > 0x7E) return true; // the C0 control set, shared by all
    const auto in = [c](std::u32string_view chars) { return chars.find(c) != std::u32string_view::npos; };
    switch (set) {
        case EncodeSet::Fragment: return in(U" \"<>`");
        case EncodeSet::Query: return in(U" \"#<>");
        // The apostrophe is what sets this apart from Query: "it's" in a query becomes "it%27s".
        case EncodeSet::SpecialQuery: return in(U" \"#<>'");
        case EncodeSet::Path: return in(U" \"#<>?`{}");
        case EncodeSet::Userinfo: return in(U" \"#<>?`{}/:;=@[\\]^|");
    }
    return false;
}

// Escapes are made per UTF-8 byte, not per code point: U+00E9 is the bytes C3 A9 and becomes
// "%C3%A9".
void appendPercentEncoded(std::string& out, char32_t c, EncodeSet set)
{
    if (!inEncodeSet(c, set)) {
        // The cast loses nothing, since inEncodeSet has already claimed everything outside 0x20 to
        // 0x7E.
        out.push_back(static_cast<char>(c));
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string bytes;
    appendUtf8(bytes, c);
    for (unsigned char b : bytes) {
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
}

// Decodes one level only. A '%' without two hex digits after it is copied as it is, and the result
// may be bytes that are not valid UTF-8.
std::string percentDecode(std::string_view in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size() && isAsciiHexDigit(static_cast<unsigned char>(in[i + 1]))
            && isAsciiHexDigit(static_cast<unsigned char>(in[i + 2]))) {
            out.push_back(static_cast<char>(hexValue(static_cast<unsigned char>(in[i + 1])) * 16
                                            + hexValue(static_cast<unsigned char>(in[i + 2]))));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// ---- Hosts ----------------------------------------------------------------------------------

bool isForbiddenDomainCodePoint(char32_t c)
{
    // The check runs after decoding and conversion to ASCII. As '%' is in the list below, a doubly
    // escaped host such as "a%2541" fails: one decoding leaves "a%41".
    if (c <= 0x20 || c == 0x7F) return true;
    return std::u32string_view(U"#%/:<>?@[\\]^|").find(c) != std::u32string_view::npos;
}

// Parses one IPv4 part: decimal, 0x hexadecimal or 0 octal. Values above 2^32 are clamped, as
// any such part makes the address fail anyway.
std::optional<std::uint64_t> parseIpv4Number(std::string_view part)
{
    // An empty part is no number, which refuses "1..2". A bare "0x" passes this test, loses its
    // prefix and counts as 0.
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    // Multiplying 2^33 by 16 still fits in 64 bits, so a long run of digits cannot wrap round to a
    // small, acceptable value. The clamp is also above the largest limit in parseIpv4, 2^32.
    constexpr std::uint64_t kClamp = std::uint64_t{1} << 33;
    for (char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        int digit = -1;
        if (radix == 16 && isAsciiHexDigit(c))
            digit = hexValue(c);
        else if (radix == 10 && isAsciiDigit(c))
            digit = c - '0';
        else if (radix == 8 && c >= '0' && c <= '7')
            digit = c - '0';
        // A digit outside the radix refuses the whole part: "08" is read as octal, where 8 does
        // not exist.
        if (digit < 0) return std::nullopt;
        value = std::min(kClamp, value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit));
    }
    return value;
}

// Returns at least one part, so callers may use back() without a check. The empty text gives one
// empty part, and "a." gives "a" and an empty one. The views point into `text`.
std::vector<std::string_view> splitOnDots(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Decides whether parseHost treats the domain as an IPv4 address. One trailing dot is ignored, so
// "1.2.3.4." counts as well.
bool endsInANumber(std::string_view domain)
{
    auto parts = splitOnDots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const auto last = parts.back();
    // Needed besides parseIpv4Number, which refuses "09" as bad octal. Such a label must still
    // count as a number, so that the host goes to parseIpv4 and fails there and does not pass as a
    // domain name.
    if (!last.empty()
        && std::all_of(last.begin(), last.end(), [](char c) { return isAsciiDigit(static_cast<unsigned char>(c)); }))
        return true;
    return parseIpv4Number(last).has_value();
}

std::optional<std::string> parseIpv4(std::string_view domain)
{
    auto parts = splitOnDots(domain);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        const auto n = parseIpv4Number(part);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    // The limit for the last part is 256 to the power of the bytes left: 256 with four parts, 2^24
    // with two, 2^32 with one.
    if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!out.empty()) out.push_back('.');
        out += std::to_string((address >> shift) & 0xFF);
    }
    return out;
}

// Reads the text between the brackets into eight 16-bit pieces. Pieces are stored from the left as
// they come; once the end is reached, those after a "::" are moved to the right end. Without a
// "::" exactly eight pieces are required.
std::optional<std::array<std::uint16_t, 8>> parseIpv6(std::u32string_view input)
{
    std::array<std::uint16_t, 8> address{};
    int pieceIndex = 0;
    // Index of the first piece after the "::", or -1 while none was seen. A second "::" is
    // refused, because the lengths of the two gaps could not be told apart.
    int compress = -1;
    std::size_t p = 0;
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : kEnd; };
    if (at(p) == ':') {
        if (at(p + 1) != ':') return std::nullopt;
        p += 2;
        compress = ++pieceIndex;
    }
    while (at(p) != kEnd) {
        // Keeps the writes to `address` below within its eight elements.
        if (pieceIndex == 8) return std::nullopt;
        if (at(p) == ':') {
            if (compress != -1) return std::nullopt;
            ++p;
            compress = ++pieceIndex;
            continue;
        }
        unsigned value = 0;
        int length = 0;
        while (length < 4 && isAsciiHexDigit(at(p))) {
            value = value * 16 + static_cast<unsigned>(hexValue(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) return std::nullopt;
            // The digits just read as hexadecimal were the first decimal number of an embedded
            // IPv4 address, so go back and read them again. That address takes two pieces, hence
            // the limit of 6 on pieceIndex.
            p -= static_cast<std::size_t>(length);
            if (pieceIndex > 6) return std::nullopt;
            int numbersSeen = 0;
            while (at(p) != kEnd) {
                int ipv4Piece = -1;
                if (numbersSeen > 0) {
                    if (at(p) == '.' && numbersSeen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (!isAsciiDigit(at(p))) return std::nullopt;
                while (isAsciiDigit(at(p))) {
                    const int number = static_cast<int>(at(p) - '0');
                    if (ipv4Piece == -1)
                        ipv4Piece = number;
                    else if (ipv4Piece == 0)
                        return std::nullopt;
                    else
                        ipv4Piece = ipv4Piece * 10 + number;
                    if (ipv4Piece > 255) return std::nullopt;
                    ++p;
                }
                address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
            }
            if (numbersSeen != 4) return std::nullopt;
            break;
        }
        if (at(p) == ':') {
            ++p;
            // A single colon must be followed by another piece or a second colon, so "1:2:" is
            // refused while "1::" is fine.
            if (at(p) == kEnd) return std::nullopt;
        } else if (at(p) != kEnd) {
            return std::nullopt;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(value);
        ++pieceIndex;
    }
    if (compress != -1) {
        // Moves the pieces after the gap to the end, last one first, and the zeros they swap with
        // fill the gap. For "1::2" the 2 sits at index 2 with compress 2 and pieceIndex 3, so one
        // swap takes it to index 7.
        int swaps = pieceIndex - compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[pieceIndex], address[compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serializeIpv6(const std::array<std::uint16_t, 8>& address)
{
    // The first longest run of two or more zero pieces is compressed.
    int compress = -1;
    int bestLength = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && address[j] == 0) ++j;
        // A strict comparison keeps the first of two equally long runs, and starting bestLength at
        // 1 leaves a lone zero piece written out.
        if (j - i > bestLength) {
            bestLength = j - i;
            compress = i;
        }
        i = j;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "[";
    bool ignore0 = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore0 && address[i] == 0) continue;
        ignore0 = false;
        if (compress == i) {
            // Elsewhere than at the start, the piece before has already written one colon, so a
            // single one completes the "::".
            out += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        std::string piece;
        // Drops leading zeros but still writes one "0" for a zero piece, thanks to the
        // piece.empty() test.
        for (unsigned v = address[i]; v != 0 || piece.empty(); v >>= 4) piece.insert(piece.begin(), kHex[v & 0xF]);
        out += piece;
        if (i != 7) out.push_back(':');
    }
    out.push_back(']');
    return out;
}

// The ideographic, fullwidth and halfwidth full stops divide labels just as '.' does;
// domainToAsciiByLabel writes each of them as '.'.
bool isLabelSeparator(char32_t c)
{
    return c == '.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61;
}

// Converts a domain or a single label to its ASCII form. When `code` is given it receives the
// libidn2 result on success and failure alike, so the caller can tell why a name was refused.
std::optional<std::string> lookupWithIdn2(const std::string& utf8, int* code = nullptr)
{
    char* out = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(utf8.c_str()),
                                  reinterpret_cast<std::uint8_t**>(&out), IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    // libidn2 allocates the result, so it has to be released with idn2_free; the owner does that
    // on each way out.
    std::unique_ptr<char, decltype(&idn2_free)> owned(out, idn2_free);
    if (code) *code = rc;
    if (rc != IDN2_OK) return std::nullopt;
    return std::string(out);
}

// True for labels that lower-casing alone converts, the empty label included. A label starting
// with "xn--" is ASCII too, but it holds encoded text that must be validated, so it takes the slow
// path.
bool isAsciiLabelForFastPath(std::u32string_view label)
{
    if (!std::all_of(label.begin(), label.end(), [](char32_t c) { return c < 0x80; })) return false;
    return !(label.size() >= 4 && asciiLower(label[0]) == 'x' && asciiLower(label[1]) == 'n' && label[2] == '-'
             && label[3] == '-');
}

// With these codes the callers try another way to convert the name; any other code makes the host
// invalid.
bool isRuleTheStandardSwitchesOff(int idn2Code)
{
    return idn2Code == IDN2_DISALLOWED || idn2Code == IDN2_2HYPHEN || idn2Code == IDN2_HYPHEN_STARTEND
        || idn2Code == IDN2_TOO_BIG_LABEL || idn2Code == IDN2_TOO_BIG_DOMAIN || idn2Code == IDN2_PUNYCODE_BIG_OUTPUT;
}

// libidn2 applies two rules that the URL Standard switches off (hyphens at the start, the end or
// in the third and fourth place, and the DNS length limits) and keeps to the IDNA2008 repertoire,
// which refuses symbols that UTS #46 accepts (U+2603 snowman). When it refuses on those grounds the
// domain is converted label by label: ASCII labels need only lower-casing, and a label that
// libidn2 still refuses goes through Qt's UTS #46 tables.
std::optional<std::string> domainToAsciiByLabel(std::u32string_view domain)
{
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < domain.size() && !isLabelSeparator(domain[end])) ++end;
        const auto label = domain.substr(start, end - start);
        if (isAsciiLabelForFastPath(label)) {
            out += asciiLowered(encodeUtf8(label));
        } else {
            int code = 0;
            auto converted = lookupWithIdn2(encodeUtf8(label), &code);
            if (!converted) {
                // Qt gets a try only when the refusal came from one of the rules above, so a label
                // that is malformed for another reason still fails the whole domain.
                if (!isRuleTheStandardSwitchesOff(code)) return std::nullopt;
                const std::u32string labelText(label);
                const QByteArray ace = QUrl::toAce(
                    QString::fromUcs4(labelText.data(), static_cast<qsizetype>(labelText.size())));
                if (ace.isEmpty()) return std::nullopt;
                converted = ace.toStdString();
            }
            out += *converted;
        }
        // Tested before the separator is written, so a trailing dot is kept: "a." adds "a", then
        // '.', then an empty last label.
        if (end == domain.size()) break;
        out.push_back('.');
        start = end + 1;
    }
    return out;
}

// Plain ASCII domains skip libidn2 and are just lower-cased. Others go to it as a whole first,
// since that applies its checks across labels, and label by label only if it refuses on a rule the
// URL Standard switches off.
std::optional<std::string> domainToAscii(std::u32string_view domain)
{
    bool fastPath = true;
    for (std::size_t start = 0; start <= domain.size();) {
        // Splitting on '.' is enough here: the other separators are not ASCII, so a label holding
        // one fails the fast-path test anyway.
        auto end = domain.find(U'.', start);
        if (end == std::u32string_view::npos) end = domain.size();
        if (!isAsciiLabelForFastPath(domain.substr(start, end - start))) fastPath = false;
        start = end + 1;
    }
    if (fastPath) return asciiLowered(encodeUtf8(domain));

    int code = 0;
    auto result = lookupWithIdn2(encodeUtf8(domain), &code);
    if (!result && isRuleTheStandardSwitchesOff(code)) result = domainToAsciiByLabel(domain);
    if (!result || result->empty()) return std::nullopt;
    return result;
}

// Turns the raw host text into its normal form. Brackets mean IPv6 and nothing else; for the rest
// the order is fixed: percent-decode, convert to ASCII, look for forbidden characters, then test
// for IPv4. "EX%41mple.com" thus becomes "example.com".
std::optional<std::string> parseHost(std::u32string_view input)
{
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2) return std::nullopt;
        const auto address = parseIpv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return serializeIpv6(*address);
    }
    const std::u32string domain = decodeUtf8(percentDecode(encodeUtf8(input)));
    const auto ascii = domainToAscii(domain);
    if (!ascii) return std::nullopt;
    // Must follow the decoding, which can bring in characters that the state machine would have
    // split on: "a%2Fb" holds a '/' by now and is refused.
    for (char c : *ascii)
        if (isForbiddenDomainCodePoint(static_cast<unsigned char>(c))) return std::nullopt;
    if (endsInANumber(*ascii)) return parseIpv4(*ascii);
    return ascii;
}

// ---- The state machine ------------------------------------------------------------------------

bool isSingleDot(std::string_view s)
{
    return s == "." || s == "%2e" || s == "%2E";
}

// The escaped forms count as dots too, in either case. Otherwise "/a/%2E%2e/b" would keep a
// segment that other URL parsers resolve as "..".
bool isDoubleDot(std::string_view s)
{
    const std::string lower = asciiLowered(s);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

bool isLeadingOrTrailingTrimmed(char32_t c)
{
    return c <= 0x20;
}
bool isTabOrNewline(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D;
}

// States of the loop in parse. A state either uses up the current character or steps the pointer
// back by one, so that the state it switches to sees the same character again.
enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    PathStart,
    Path,
    Query,
    Fragment,
};

// Treating whatever is not https as http works because the Scheme state lets only these two
// through.
std::uint16_t defaultPort(std::string_view scheme)
{
    return scheme == "https" ? 443 : 80;
}

std::optional<WebAddress> parse(std::string_view text, const WebAddress* base)
{
    std::u32string input = decodeUtf8(text);
    const auto first = std::find_if_not(input.begin(), input.end(), isLeadingOrTrailingTrimmed);
    // The backward search stops at `first`, so text that is blank throughout gives an empty range
    // and not a reversed one.
    const auto last
        = std::find_if_not(input.rbegin(), std::make_reverse_iterator(first), isLeadingOrTrailingTrimmed).base();
    input = std::u32string(first, last);
    // Tabs and line breaks go from the middle as well, so an address wrapped over two lines is
    // joined again. Spaces inside stay and are encoded or refused later.
    input.erase(std::remove_if(input.begin(), input.end(), isTabOrNewline), input.end());

    WebAddress url;
    State state = State::SchemeStart;
    // Holds the scheme, user info, host, port or query while it is being read. Each state must
    // leave it empty for the next one.
    std::u32string buffer;
    std::string segment; // the path segment being read, already percent-encoded
    bool atSignSeen = false;
    // Colons inside an IPv6 address must not be taken for the start of the port.
    bool insideBrackets = false;
    bool passwordTokenSeen = false;

    const auto shortenPath = [&url] {
        if (!url.path.empty()) url.path.pop_back();
    };

    // The pointer runs one past the end so that every state sees the end-of-input code point.
    for (std::ptrdiff_t pointer = 0; pointer <= static_cast<std::ptrdiff_t>(input.size()); ++pointer) {
        const char32_t c = pointer < static_cast<std::ptrdiff_t>(input.size())
            ? input[static_cast<std::size_t>(pointer)]
            : kEnd;
        const auto remainingStartsWith = [&](char32_t next) {
            return pointer + 1 < static_cast<std::ptrdiff_t>(input.size())
                && input[static_cast<std::size_t>(pointer + 1)] == next;
        };
        const bool isSlash = c == '/' || c == '\\';

        switch (state) {
            case State::SchemeStart:
                if (isAsciiAlpha(c)) {
                    // Scheme characters are lower-cased as they are collected, so "HTTP:" matches
                    // "http".
                    buffer.push_back(asciiLower(c));
                    state = State::Scheme;
                } else {
                    state = State::NoScheme;
                    --pointer;
                }
                break;

            case State::Scheme:
                if (isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.') {
                    buffer.push_back(asciiLower(c));
                } else if (c == ':') {
                    const std::string scheme = encodeUtf8(buffer);
                    // Only http and https are web addresses; any other scheme ends the parse here.
                    if (scheme != "http" && scheme != "https") return std::nullopt;
                    url.scheme = scheme;
                    buffer.clear();
                    // With a matching base, "http:c" is read as the relative address "c"; without
                    // one the same text names the host "c".
                    if (base && base->scheme == url.scheme)
                        state = State::SpecialRelativeOrAuthority;
                    else
                        state = State::SpecialAuthoritySlashes;
                } else {
                    buffer.clear();
                    state = State::NoScheme;
                    // The text had no scheme after all, so reading starts over; the loop's
                    // increment turns -1 into 0.
                    pointer = -1;
                }
                break;

            case State::NoScheme:
                if (!base) return std::nullopt;
                state = State::Relative;
                --pointer;
                break;

            case State::SpecialRelativeOrAuthority:
                if (c == '/' && remainingStartsWith('/')) {
                    state = State::SpecialAuthorityIgnoreSlashes;
                    ++pointer;
                } else {
                    state = State::Relative;
                    --pointer;
                }
                break;

            case State::Relative:
                // `base` is not null here: NoScheme returns without one, and the Scheme state
                // heads this way only when there is one.
                url.scheme = base->scheme;
                if (isSlash) {
                    state = State::RelativeSlash;
                } else {
                    url.username = base->username;
                    url.password = base->password;
                    url.host = base->host;
                    url.port = base->port;
                    url.path = base->path;
                    url.query = base->query;
                    if (c == '?') {
                        url.query = std::string();
                        state = State::Query;
                    } else if (c == '#') {
                        // The base's query is kept in this case, as it is for empty input; the
                        // base's own fragment is never taken over.
                        url.fragment = std::string();
                        state = State::Fragment;
                    } else if (c != kEnd) {
                        url.query.reset();
                        // Drops the last segment of the base path, which the new text replaces:
                        // "/a/b" with "c" becomes "/a/c".
                        shortenPath();
                        state = State::Path;
                        --pointer;
                    }
                }
                break;

            case State::RelativeSlash:
                if (isSlash) {
                    // A second slash starts a new authority, so "//other/x" takes nothing but the
                    // scheme from the base.
                    state = State::SpecialAuthorityIgnoreSlashes;
                } else {
                    url.username = base->username;
                    url.password = base->password;
                    url.host = base->host;
                    url.port = base->port;
                    state = State::Path;
                    --pointer;
                }
                break;

            case State::SpecialAuthoritySlashes:
                state = State::SpecialAuthorityIgnoreSlashes;
                if (c == '/' && remainingStartsWith('/'))
                    ++pointer;
                else
                    --pointer;
                break;

            case State::SpecialAuthorityIgnoreSlashes:
                if (!isSlash) {
                    state = State::Authority;
                    --pointer;
                }
                break;

            case State::Authority:
                if (c == '@') {
                    // A further '@' shows that the earlier one belonged to the user info, so it is
                    // put back in escaped form: "a@b@host" gives the user name "a%40b" and the
                    // host "host".
                    if (atSignSeen) buffer.insert(0, U"%40");
                    atSignSeen = true;
                    for (char32_t b : buffer) {
                        // Only the first colon separates the name from the password; later ones
                        // are part of the password and become "%3A".
                        if (b == ':' && !passwordTokenSeen) {
                            passwordTokenSeen = true;
                            continue;
                        }
                        appendPercentEncoded(passwordTokenSeen ? url.password : url.username, b, EncodeSet::Userinfo);
                    }
                    buffer.clear();
                } else if (c == kEnd || isSlash || c == '?' || c == '#') {
                    if (atSignSeen && buffer.empty()) return std::nullopt;
                    // What was collected since the last '@' is the host and perhaps a port, so go
                    // back to its first character. With "host" in the buffer the pointer drops by
                    // 5, and the loop adds 1.
                    pointer -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
                    buffer.clear();
                    state = State::Host;
                } else {
                    buffer.push_back(c);
                }
                break;

            case State::Host:
                if (c == ':' && !insideBrackets) {
                    if (buffer.empty()) return std::nullopt;
                    auto host = parseHost(buffer);
                    if (!host) return std::nullopt;
                    url.host = std::move(*host);
                    buffer.clear();
                    state = State::Port;
                } else if (c == kEnd || isSlash || c == '?' || c == '#') {
                    --pointer;
                    if (buffer.empty()) return std::nullopt;
                    auto host = parseHost(buffer);
                    if (!host) return std::nullopt;
                    url.host = std::move(*host);
                    buffer.clear();
                    state = State::PathStart;
                } else {
                    if (c == '[') insideBrackets = true;
                    if (c == ']') insideBrackets = false;
                    buffer.push_back(c);
                }
                break;

            case State::Port:
                if (isAsciiDigit(c)) {
                    buffer.push_back(c);
                } else if (c == kEnd || isSlash || c == '?' || c == '#') {
                    if (!buffer.empty()) {
                        std::uint32_t port = 0;
                        for (char32_t d : buffer) {
                            port = port * 10 + (d - '0');
                            // Testing after each digit keeps a long number from overflowing, while
                            // leading zeros do no harm.
                            if (port > 65535) return std::nullopt;
                        }
                        if (port == defaultPort(url.scheme))
                            url.port.reset();
                        else
                            url.port = static_cast<std::uint16_t>(port);
                        buffer.clear();
                    }
                    state = State::PathStart;
                    --pointer;
                } else {
                    return std::nullopt;
                }
                break;

            case State::PathStart:
                state = State::Path;
                if (!isSlash) --pointer;
                break;

            case State::Path:
                if (c == kEnd || isSlash || c == '?' || c == '#') {
                    if (isDoubleDot(segment)) {
                        shortenPath();
                        // A path that ends in dots keeps its trailing slash through this empty
                        // segment: "/a/b/.." becomes "/a/", whereas "/a/../b" needs none and
                        // becomes "/b". At the root shortenPath has nothing to remove, so extra
                        // ".." segments have no effect.
                        if (!isSlash) url.path.emplace_back();
                    } else if (isSingleDot(segment)) {
                        if (!isSlash) url.path.emplace_back();
                    } else {
                        url.path.push_back(segment);
                    }
                    segment.clear();
                    if (c == '?') {
                        url.query = std::string();
                        state = State::Query;
                    } else if (c == '#') {
                        url.fragment = std::string();
                        state = State::Fragment;
                    }
                } else {
                    appendPercentEncoded(segment, c, EncodeSet::Path);
                }
                break;

            case State::Query:
                if (c == '#' || c == kEnd) {
                    // `query` was set to an empty string by the state that led here, so it can be
                    // dereferenced; the Fragment state relies on the same for `fragment`.
                    for (char32_t q : buffer) appendPercentEncoded(*url.query, q, EncodeSet::SpecialQuery);
                    buffer.clear();
                    if (c == '#') {
                        url.fragment = std::string();
                        state = State::Fragment;
                    }
                } else {
                    buffer.push_back(c);
                }
                break;

            case State::Fragment:
                if (c != kEnd) appendPercentEncoded(*url.fragment, c, EncodeSet::Fragment);
                break;
        }
    }
    return url;
}

// The characters that JavaScript's trim removes. The set is wider than what parse strips: it
// includes the no-break space, the ideographic space and U+FEFF.
bool isJsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

} // namespace

std::string WebAddress::protocol() const
{
    return scheme + ":";
}

// Empty when the address uses the default port of its scheme, because parse does not store that
// one.
std::string WebAddress::portText() const
{
    return port ? std::to_string(*port) : std::string();
}

// An IPv6 host carries its brackets already, so the colon before the port is unambiguous.
std::string WebAddress::hostAndPort() const
{
    return port ? host + ":" + portText() : host;
}

// Each segment brings its own leading slash, so a single empty segment gives "/" and a last empty
// one gives a trailing slash.
std::string WebAddress::pathname() const
{
    std::string out;
    for (const auto& segment : path) out += "/" + segment;
    return out;
}

// A query that is present but empty gives an empty string here, while href still writes its "?".
// The same goes for hash and "#".
std::string WebAddress::search() const
{
    return query && !query->empty() ? "?" + *query : std::string();
}

std::string WebAddress::hash() const
{
    return fragment && !fragment->empty() ? "#" + *fragment : std::string();
}

std::string WebAddress::href() const
{
    std::string out = scheme + "://";
    if (!username.empty() || !password.empty()) {
        out += username;
        if (!password.empty()) out += ":" + password;
        out += "@";
    }
    out += hostAndPort();
    out += pathname();
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

std::optional<WebAddress> parseWebAddress(std::string_view input)
{
    return parse(input, nullptr);
}

std::optional<WebAddress> parseWebAddress(std::string_view input, const WebAddress& base)
{
    return parse(input, &base);
}

std::string normalizeWebAddress(std::string_view text)
{
    const std::u32string chars = decodeUtf8(text);
    const auto first = std::find_if_not(chars.begin(), chars.end(), isJsWhiteSpace);
    const auto last = std::find_if_not(chars.rbegin(), std::make_reverse_iterator(first), isJsWhiteSpace).base();
    const auto address = parseWebAddress(encodeUtf8(std::u32string(first, last)));
    return address ? address->href() : std::string();
}

} // namespace nivora
