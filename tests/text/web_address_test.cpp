#include "ui/text/web_address.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace nivora {
namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test data holds lone UTF-16 surrogates, which Boost.JSON refuses. A browser turns each into
// U+FFFD before the URL parser sees the text, so the same is done here on the JSON escapes.
std::string replaceLoneSurrogateEscapes(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] != 'u') {
            out.append(text.substr(i, 2));
            ++i;
            continue;
        }
        const auto unit = std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 12 <= text.size() && text[i + 6] == '\\' && text[i + 7] == 'u') {
            const auto next = std::stoul(std::string(text.substr(i + 8, 4)), nullptr, 16);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.append(text.substr(i, 12));
                i += 11;
                continue;
            }
        }
        out.append(high || low ? "\\uFFFD" : std::string(text.substr(i, 6)));
        i += 5;
    }
    return out;
}

std::string lowerAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// What the parser's scheme state sees: no leading C0 controls or spaces, no tabs or newlines.
std::string preprocessed(std::string_view input)
{
    std::string out;
    for (char c : input) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (out.empty() && static_cast<unsigned char>(c) <= 0x20) continue;
        out.push_back(c);
    }
    return lowerAscii(out);
}

bool looksLikeWebAddress(std::string_view input)
{
    const auto text = preprocessed(input);
    return text.starts_with("http:") || text.starts_with("https:");
}

bool hasScheme(std::string_view input)
{
    const auto text = preprocessed(input);
    if (text.empty() || !(text[0] >= 'a' && text[0] <= 'z')) return false;
    for (char c : text) {
        if (c == ':') return true;
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
    }
    return false;
}

TEST(WebAddressTest, AgreesWithTheWebPlatformUrlTestDataOnHttpAndHttps)
{
    const auto text = readFile(std::string(NIVORA_FIXTURES_DIR) + "/urltestdata.json");
    ASSERT_FALSE(text.empty());
    const auto entries = boost::json::parse(replaceLoneSurrogateEscapes(text)).as_array();

    int checkedResults = 0;
    int checkedFailures = 0;
    int checkedOtherSchemes = 0;
    int skipped = 0;
    std::vector<std::string> disagreements;

    for (const auto& entry : entries) {
        if (!entry.is_object()) continue; // comments
        const auto& test = entry.as_object();
        const std::string input(test.at("input").as_string());
        const auto& baseValue = test.at("base");
        const std::string baseText = baseValue.is_string() ? std::string(baseValue.as_string()) : std::string("null");
        const std::string label = "input \"" + input + "\" base \"" + baseText + "\"";

        // A base that is no web address only ever serves relative input, which cannot give an
        // http or https result; absolute http and https input parses the same without it.
        std::optional<WebAddress> base;
        bool baseIsWeb = baseValue.is_null();
        if (baseValue.is_string()) {
            base = parseWebAddress(baseValue.as_string().c_str());
            baseIsWeb = base.has_value();
        }
        const auto parsed = base ? parseWebAddress(input, *base) : parseWebAddress(input);

        if (test.contains("failure")) {
            const bool relativeToWebBase = baseIsWeb && !hasScheme(input);
            if (!looksLikeWebAddress(input) && !relativeToWebBase) {
                ++skipped;
                continue;
            }
            ++checkedFailures;
            if (parsed) disagreements.push_back(label + ": expected failure, got " + parsed->href());
            continue;
        }

        const std::string protocol(test.at("protocol").as_string());
        if (protocol != "http:" && protocol != "https:") {
            // Not a web address by the standard, so not one here either.
            ++checkedOtherSchemes;
            if (parsed) disagreements.push_back(label + ": expected no web address, got " + parsed->href());
            continue;
        }

        ++checkedResults;
        if (!parsed) {
            disagreements.push_back(label + ": failed, expected " + std::string(test.at("href").as_string()));
            continue;
        }
        const std::pair<const char*, std::string> parts[] = {
            {"href", parsed->href()},       {"protocol", parsed->protocol()}, {"username", parsed->username},
            {"password", parsed->password}, {"host", parsed->hostAndPort()},  {"hostname", parsed->hostname()},
            {"port", parsed->portText()},   {"pathname", parsed->pathname()}, {"search", parsed->search()},
            {"hash", parsed->hash()},
        };
        for (const auto& [name, actual] : parts) {
            const std::string expected(test.at(name).as_string());
            if (actual != expected)
                disagreements.push_back(label + ": " + name + " is \"" + actual + "\", expected \"" + expected + "\"");
        }
    }

    std::cout << "web-platform URL data: " << checkedResults << " http/https results and " << checkedFailures
              << " failures checked, " << checkedOtherSchemes << " other-scheme results checked as not web addresses, "
              << skipped << " skipped (other-scheme input expected to fail)\n";
    for (const auto& line : disagreements) ADD_FAILURE() << line;
    EXPECT_GT(checkedResults, 0);
    EXPECT_GT(checkedFailures, 0);
}

struct NormalizeCase {
    const char* input;
    const char* expected;
};

class NormalizeWebAddressTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeWebAddressTest, GivesTheSerialisationOrNothing)
{
    EXPECT_EQ(normalizeWebAddress(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeWebAddressTest,
    testing::Values(
        // Trimming as text fields are trimmed, Unicode spaces included.
        NormalizeCase{"  https://Example.COM  ", "https://example.com/"},
        NormalizeCase{"\xE3\x80\x80https://example.com/a b\xE3\x80\x80", "https://example.com/a%20b"},
        NormalizeCase{"\t\nhttp://example.com/\r\n", "http://example.com/"},
        // Not web addresses.
        NormalizeCase{"", ""}, NormalizeCase{"   ", ""}, NormalizeCase{"mailto:someone@example.com", ""},
        NormalizeCase{"ftp://example.com/", ""}, NormalizeCase{"file:///etc/passwd", ""},
        NormalizeCase{"javascript:alert(1)", ""}, NormalizeCase{"data:text/html,x", ""},
        NormalizeCase{"example.com", ""}, NormalizeCase{"//example.com/", ""}, NormalizeCase{"/path", ""},
        NormalizeCase{"https://", ""}, NormalizeCase{"https://ex ample.com/", ""},
        NormalizeCase{"http://example.com:65536/", ""}, NormalizeCase{"http://[::1/", ""},
        NormalizeCase{"https://1.2.3.4.5/", ""}, NormalizeCase{"httpx://example.com/", ""},
        // Normalisation: case, default ports, dot segments, backslashes, encodings, hosts.
        NormalizeCase{"HTTP://EXAMPLE.com:80/a/./b/../c", "http://example.com/a/c"},
        NormalizeCase{"https://example.com:443", "https://example.com/"},
        NormalizeCase{"https://example.com:80/", "https://example.com:80/"},
        NormalizeCase{"http:\\\\example.com\\a\\%2E%2e\\b", "http://example.com/b"},
        NormalizeCase{"https:example.com", "https://example.com/"},
        NormalizeCase{"http://[0:0:0:0:0:0:0:1]:8080", "http://[::1]:8080/"},
        NormalizeCase{"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
        NormalizeCase{"http://0x7f.1/", "http://127.0.0.1/"},
        NormalizeCase{"http://017700000001/", "http://127.0.0.1/"},
        NormalizeCase{"https://user:pa ss@host/", "https://user:pa%20ss@host/"},
        NormalizeCase{"https://h/p?q='x'#f`g", "https://h/p?q=%27x%27#f%60g"},
        NormalizeCase{"https://faß.example/", "https://xn--fa-hia.example/"},
        NormalizeCase{"https://%e2%98%83/", "https://xn--n3h/"},
        NormalizeCase{"https://-x.\xC3\xA9/", "https://-x.xn--9ca/"},
        NormalizeCase{"https://a--b.example/", "https://a--b.example/"},
        NormalizeCase{"http://a/\xFF", "http://a/%EF%BF%BD"}));

TEST(WebAddressTest, ResolvesRelativeReferencesAgainstABase)
{
    const auto base = parseWebAddress("https://user@example.org:8443/a/b/c?q#f");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> cases[] = {
        {"d", "https://user@example.org:8443/a/b/d"},
        {"../d", "https://user@example.org:8443/a/d"},
        {"/d", "https://user@example.org:8443/d"},
        {"?x", "https://user@example.org:8443/a/b/c?x"},
        {"#x", "https://user@example.org:8443/a/b/c?q#x"},
        {"", "https://user@example.org:8443/a/b/c?q"},
        {"//other/", "https://other/"},
        {"http://other/", "http://other/"},
    };
    for (const auto& [input, expected] : cases) {
        const auto resolved = parseWebAddress(input, *base);
        ASSERT_TRUE(resolved) << input;
        EXPECT_EQ(resolved->href(), expected) << input;
    }
    EXPECT_FALSE(parseWebAddress("mailto:x@y", *base));
}

} // namespace
} // namespace nivora
