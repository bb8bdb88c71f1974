#include "ui/text/typed_address.h"

#include "ui/text/allowed_addresses.h"
#include "ui/text/top_level_domains.h"

#include <QList>
#include <QStringView>

namespace nivora {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Sentence punctuation that ends a word far more often than it ends an address: "see
// example.com." means example.com. An address that really ends in one of these loses it; that is
// the usual choice of autolinkers and the rarer case by far.
bool isTrailingPunctuation(QChar c)
{
    return QStringView(u".,;:!?\u3002\u3001\uFF0C\uFF0E\uFF01\uFF1F").contains(c);
}

bool allAsciiDigits(QStringView text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (!isAsciiDigit(c)) return false;
    }
    return true;
}

// A host whose last label is a number is an IPv4 address to a URL parser ("1.2.3.4",
// "10.0x1"), never a domain.
bool endsInNumber(QStringView host)
{
    const qsizetype dot = host.lastIndexOf(u'.');
    const QStringView last = dot < 0 ? host : host.mid(dot + 1);
    if (allAsciiDigits(last)) return true;
    if (last.size() > 2 && last[0] == u'0' && (last[1] == u'x' || last[1] == u'X')) {
        for (QChar c : last.mid(2)) {
            if (!isAsciiHexDigit(c)) return false;
        }
        return true;
    }
    return false;
}

// One DNS label: ASCII letters, digits and inner hyphens, or letters, digits and marks of any
// script (an internationalised label as typed).
bool isHostLabel(QStringView label)
{
    if (label.isEmpty() || label.front() == u'-' || label.back() == u'-') return false;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i];
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == u'-') continue;
        if (c.unicode() < 0x80) return false;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < label.size() && label[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, label[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            return false;
        }
        if (!QChar::isLetterOrNumber(code) && !QChar::isMark(code)) return false;
    }
    return true;
}

// A domain name of at least two labels whose last label is a known top-level domain.
bool isKnownDomain(QStringView host)
{
    if (!host.contains(u'.') || endsInNumber(host)) return false;
    for (QStringView label : host.split(u'.')) {
        if (!isHostLabel(label)) return false;
    }
    const QStringView topLevel = host.mid(host.lastIndexOf(u'.') + 1);
    return isKnownTopLevelDomain(topLevel.toString().toLower().toStdString());
}

bool isEmailLocalPart(QStringView local)
{
    if (local.isEmpty()) return false;
    for (QChar c : local) {
        if (isAsciiLetter(c) || isAsciiDigit(c) || c.unicode() >= 0x80) continue;
        if (!QStringView(u".!#$%&'*+-/=?^_`{|}~").contains(c)) return false;
    }
    return true;
}

// The end of a scheme ("http" in "http:…"), or -1 when the text does not start with one.
qsizetype schemeLength(QStringView text)
{
    if (text.isEmpty() || !isAsciiLetter(text[0])) return -1;
    qsizetype i = 1;
    while (
        i < text.size()
        && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]) || text[i] == u'+' || text[i] == u'.' || text[i] == u'-'))
        ++i;
    return i < text.size() && text[i] == u':' ? i : -1;
}

std::optional<std::string> hrefWithScheme(QStringView address, qsizetype scheme)
{
    const QStringView rest = address.mid(scheme + 1);
    if (rest.startsWith(u"//")) return rest.size() > 2 ? std::optional(address.toString().toStdString()) : std::nullopt;
    if (rest.isEmpty()) return std::nullopt;
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        QStringView host = rest.mid(at + 1);
        for (qsizetype i = 0; i < host.size(); ++i) {
            if (host[i] == u'/' || host[i] == u'?' || host[i] == u'#' || host[i] == u':') {
                host = host.left(i);
                break;
            }
        }
        if (!host.contains(u'.') || endsInNumber(host)) return std::nullopt;
    }
    return address.toString().toStdString();
}

std::optional<std::string> hrefWithoutScheme(QStringView address)
{
    qsizetype authorityEnd = address.size();
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (address[i] == u'/' || address[i] == u'?' || address[i] == u'#') {
            authorityEnd = i;
            break;
        }
    }
    const QStringView authority = address.left(authorityEnd);
    const qsizetype at = authority.indexOf(u'@');
    if (at >= 0) {
        // Only a bare e-mail address; "user@host/path" is a web address with a user name,
        // which nobody types without a scheme.
        if (authorityEnd != address.size() || authority.indexOf(u'@', at + 1) >= 0) return std::nullopt;
        if (!isEmailLocalPart(authority.left(at)) || !isKnownDomain(authority.mid(at + 1))) return std::nullopt;
        return "mailto:" + address.toString().toStdString();
    }
    QStringView host = authority;
    const qsizetype colon = authority.indexOf(u':');
    if (colon >= 0) {
        const QStringView port = authority.mid(colon + 1);
        if (!allAsciiDigits(port) || port.size() > 5) return std::nullopt;
        host = authority.left(colon);
    }
    if (!isKnownDomain(host)) return std::nullopt;
    return "http://" + address.toString().toStdString();
}

} // namespace

std::optional<TypedAddress> typedAddressHref(const QString& word)
{
    qsizetype start = 0;
    qsizetype end = word.size();
    if (end > 0 && (word[0] == u'(' || word[0] == u'[')) ++start;
    // Trailing punctuation goes, and so does a closing bracket that has no partner inside the
    // address: "(example.com)." gives example.com, while a path such as "/wiki/A_(b)" keeps it.
    while (end > start) {
        const QChar last = word[end - 1];
        if (isTrailingPunctuation(last)) {
            --end;
            continue;
        }
        if (last == u')' || last == u']') {
            const QStringView inside = QStringView(word).mid(start, end - start);
            if (inside.count(last == u')' ? u'(' : u'[') < inside.count(last)) {
                --end;
                continue;
            }
        }
        break;
    }
    const QStringView address = QStringView(word).mid(start, end - start);
    if (address.isEmpty()) return std::nullopt;

    // A scheme counts only when the link rule permits it; anything else that looks like one
    // ("javascript:", or the "example.com" of "example.com:8080") is read as a host instead.
    const qsizetype scheme = schemeLength(address);
    const bool permittedScheme = scheme > 0 && isAllowedLinkAddress(address.toString().toStdString());
    std::optional<std::string> href = permittedScheme ? hrefWithScheme(address, scheme) : hrefWithoutScheme(address);
    if (!href || !isAllowedLinkAddress(*href)) return std::nullopt;
    return TypedAddress{static_cast<int>(start), static_cast<int>(end - start), std::move(*href)};
}

} // namespace nivora
