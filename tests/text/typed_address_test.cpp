#include "ui/text/typed_address.h"

#include "ui/text/allowed_addresses.h"
#include "ui/text/top_level_domains.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nivora {
namespace {

struct Recognised {
    const char* word;
    int start;
    int length;
    const char* href;
};

TEST(TypedAddress, RecognisesAddressesAndMarksOnlyTheAddress)
{
    const Recognised cases[] = {
        {"example.com", 0, 11, "http://example.com"},
        {"www.example.co.jp", 0, 17, "http://www.example.co.jp"},
        {"EXAMPLE.COM", 0, 11, "http://EXAMPLE.COM"},
        {"example.com/a/b?q=1#top", 0, 23, "http://example.com/a/b?q=1#top"},
        {"example.com:8080/x", 0, 18, "http://example.com:8080/x"},
        {"medium.com/@someone", 0, 19, "http://medium.com/@someone"},
        {"https://example.com", 0, 19, "https://example.com"},
        {"HTTPS://Example.com/", 0, 20, "HTTPS://Example.com/"},
        {"https://localhost:3000", 0, 22, "https://localhost:3000"},
        {"http://192.168.0.1/", 0, 19, "http://192.168.0.1/"},
        {"ftp://files.example.org/a.txt", 0, 29, "ftp://files.example.org/a.txt"},
        {"https:example.com", 0, 17, "https:example.com"},
        {"tel:+81-3-1234-5678", 0, 19, "tel:+81-3-1234-5678"},
        {"mailto:someone@example.com", 0, 26, "mailto:someone@example.com"},
        {"xmpp:someone@chat.internal", 0, 26, "xmpp:someone@chat.internal"},
        {"someone@example.com", 0, 19, "mailto:someone@example.com"},
        {"first.last+tag@mail.example.org", 0, 31, "mailto:first.last+tag@mail.example.org"},
        // Brackets around the address and sentence punctuation after it are left unmarked.
        {"(example.com)", 1, 11, "http://example.com"},
        {"[https://example.com]", 1, 19, "https://example.com"},
        {"(example.com", 1, 11, "http://example.com"},
        {"example.com.", 0, 11, "http://example.com"},
        {"example.com,", 0, 11, "http://example.com"},
        {"(someone@example.com).", 1, 19, "mailto:someone@example.com"},
        {"https://example.com/?", 0, 20, "https://example.com/"},
        {"example.com\u3002", 0, 11, "http://example.com"},
        // A bracket pair inside the address stays part of it.
        {"https://en.wikipedia.org/wiki/A_(b)", 0, 35, "https://en.wikipedia.org/wiki/A_(b)"},
        {"(https://en.wikipedia.org/wiki/A_(b))", 1, 35, "https://en.wikipedia.org/wiki/A_(b)"},
        // Internationalised names, as typed and in their ASCII form.
        {"\u4f8b\u3048.jp", 0, 5, "http://\u4f8b\u3048.jp"},
        {"\u043f\u0440\u0438\u043c\u0435\u0440.\u0420\u0424", 0, 9,
         "http://\u043f\u0440\u0438\u043c\u0435\u0440.\u0420\u0424"},
        {"example.xn--p1ai", 0, 16, "http://example.xn--p1ai"},
        {"\u3059\u3054\u3044.\u307f\u3093\u306a", 0, 7, "http://\u3059\u3054\u3044.\u307f\u3093\u306a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto found = typedAddressHref(QString::fromUtf8(c.word));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->start, c.start);
        EXPECT_EQ(found->length, c.length);
        EXPECT_EQ(found->href, c.href);
        EXPECT_TRUE(isAllowedLinkAddress(found->href));
    }
}

TEST(TypedAddress, RefusesWordsThatAreNoAddress)
{
    const char* const words[] = {
        "",
        "word",
        "localhost",
        "localhost:3000",
        "file.txt", // no such top-level domain
        "example.invalid",
        "192.168.0.1",
        "10.0.0.1:80/x",
        "example.0x1f",
        "someone@localhost",
        "someone@192.168.0.1",
        "someone@example.com/path",
        "a@b@example.com",
        "-example.com",
        "example-.com",
        "example..com",
        "example.com:port",
        "example.com:123456",
        "http://",
        "https:",
        "(",
        "()",
        "...",
        "sms:someone@host",
        "mailto:someone@10.0.0.1",
        // Schemes the link rule does not permit are never linked, in any spelling.
        "javascript:alert(1)",
        "JavaScript:alert(1)",
        "javascript://example.com/%0Aalert(1)",
        "javascript:alert(1)@example.com",
        "\u200bjavascript:alert(1)",
        "vbscript:msgbox(1)",
        "data:text/html,<b>x</b>",
        "file:///etc/passwd",
        "chrome://settings",
    };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(typedAddressHref(QString::fromUtf8(word)).has_value());
    }
}

TEST(TypedAddress, TopLevelDomainListIsSortedAndHoldsBothSpellingsOfNames)
{
    const auto list = knownTopLevelDomains();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    for (const char* label :
         {"com", "jp", "COM", "Jp", "museum", "xn--p1ai", "\u0440\u0444", "\u307f\u3093\u306a", "xn--q9jyb4c"})
        EXPECT_TRUE(isKnownTopLevelDomain(label)) << label;
    for (const char* label : {"", "txt", "localhost", "invalid", "co.jp", "xn--", "\u0420\u0424"})
        EXPECT_FALSE(isKnownTopLevelDomain(label)) << label;
}

} // namespace
} // namespace nivora
