// The interface's texts, read from the code: every literal handed to the translator and every
// source-text constant must be a key of the source dictionary, or it shows in Japanese in every
// language.
#include "ui/i18n/dictionaries.h"
#include "ui/i18n/languages.h"
#include "ui/i18n/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace nivora {
namespace {

namespace fs = std::filesystem;

struct FoundText {
    std::string where;
    std::string text;
};

// Constants that hold Japanese but are not shown through the translator, and why.
const std::set<std::string> kUntranslatedConstants = {
    "kUntitledProjectName", // a stored project name, never translated
    "kDefaultWorkspaceProjectName", // a stored project name, never translated
    "kUsageNodeIcon", // an emoji
    "kClipboardTakesNoPictures", // error details, shown untranslated after kCopyImageFailedLead
    "kBadImageData",
    "kImageNotDrawable",
    "kPngNotEncodable",
    "kTransparentPngNotSaved",
};

// The code without comments and raw strings (no interface text is one), and the same code with
// the inside of every literal masked, so that searches never match within a literal.
struct CleanCode {
    std::string code;
    std::string masked;
};

CleanCode cleaned(const std::string& source)
{
    CleanCode out;
    std::size_t i = 0;
    auto both = [&out](const std::string& text) {
        out.code += text;
        out.masked += text;
    };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const std::size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 2;
            both(" ");
        } else if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"') {
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            i = end == std::string::npos ? source.size() : end + close.size();
            both("\"\"");
        } else if (c == '"' || (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1]))))) {
            // (a quote after a digit is a digit separator)
            std::size_t j = i + 1;
            while (j < source.size() && source[j] != c) j += source[j] == '\\' ? 2 : 1;
            j = std::min(j, source.size() - 1);
            out.code.append(source, i, j + 1 - i);
            out.masked += c + std::string(j - i - 1, '_') + c;
            i = j + 1;
        } else {
            both(std::string(1, c));
            ++i;
        }
    }
    return out;
}

std::string unescaped(const std::string& literal)
{
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const char next = literal[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

const std::string kLiteral = R"("(?:[^"\\\n]|\\.)*")";

// Adjacent literals joined, as the compiler joins them.
std::string joinedLiterals(const std::string& run)
{
    static const std::regex literal(kLiteral);
    std::string text;
    for (auto it = std::sregex_iterator(run.begin(), run.end(), literal); it != std::sregex_iterator(); ++it)
        text += unescaped(it->str().substr(1, it->length() - 2));
    return text;
}

bool isAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Texts handed to the translator (`tr(…)` and `translate(…)` with literals among their
// arguments) and Japanese `const char*` constants named k…, with the constant's name in `where`.
std::vector<FoundText> scanCode(const std::string& name, const std::string& source)
{
    const CleanCode clean = cleaned(source);
    const std::string& masked = clean.masked;
    std::vector<FoundText> found;
    static const std::regex call(R"(\b(?:tr|translate)\s*\()");
    static const std::regex literalRun(kLiteral + R"((?:\s*)" + kLiteral + ")*");
    for (auto it = std::sregex_iterator(masked.begin(), masked.end(), call); it != std::sregex_iterator(); ++it) {
        const std::size_t from = it->position() + it->length();
        std::size_t end = from;
        for (int depth = 1; end < masked.size() && depth > 0; ++end)
            depth += masked[end] == '(' ? 1 : masked[end] == ')' ? -1 : 0;
        const auto first = masked.begin() + std::ptrdiff_t(from);
        for (auto l = std::sregex_iterator(first, masked.begin() + std::ptrdiff_t(end), literalRun);
             l != std::sregex_iterator(); ++l)
            found.push_back({name, joinedLiterals(clean.code.substr(from + l->position(), l->length()))});
    }
    static const std::regex constant(R"(\bconst\s+char\s*\*\s*(?:const\s+)?(k[A-Z]\w*)\s*=\s*()" + kLiteral
                                     + R"((?:\s*)" + kLiteral + ")*)");
    for (auto it = std::sregex_iterator(masked.begin(), masked.end(), constant); it != std::sregex_iterator(); ++it) {
        const std::string text = joinedLiterals(clean.code.substr(it->position(2), it->length(2)));
        if (!isAscii(text)) found.push_back({name + " " + (*it)[1].str(), text});
    }
    return found;
}

std::vector<FoundText> scanInterfaceCode()
{
    std::vector<FoundText> found;
    const fs::path root = fs::path(NIVORA_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "ui")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        for (FoundText& text : scanCode(fs::relative(entry.path(), root).generic_string(), bytes.str()))
            found.push_back(std::move(text));
    }
    return found;
}

std::string constantOf(const FoundText& found)
{
    const std::size_t space = found.where.find(' ');
    return space == std::string::npos ? std::string() : found.where.substr(space + 1);
}

// What is neither a source text nor a constant declared untranslated, one line each.
std::vector<std::string> unknownTexts(const std::vector<FoundText>& found, const Dictionaries& dictionaries)
{
    std::vector<std::string> unknown;
    for (const FoundText& text : found) {
        if (kUntranslatedConstants.count(constantOf(text))) continue;
        if (!dictionaries.sourceTexts.contains(QString::fromStdString(text.text)))
            unknown.push_back(text.where + ": \"" + text.text + "\"");
    }
    return unknown;
}

TEST(SourceTexts, TheScanReadsCallsAndConstantsAndReportsUnknownTexts)
{
    const std::string code = R"cpp(
        // tr("コメントの中")
        /* translate(QStringLiteral("ブロックコメント")) */
        QString a = tr("新規");
        QString b = m_services.translate(QStringLiteral("保存" "済み"));
        QString c = tr(shown ? other.c_str() : "保存しますか？") + tr("未知の\"文\"\n");
        const char* d = R"(tr("生の文字列"))";
        const char* e = "tr(\"文字列の中\")";
        inline constexpr const char* kLead = "無題";
        constexpr const char* kLong =
            "未保存" "データ";
        inline constexpr const char* kAscii = "image/png";
        std::string attr("属性");
    )cpp";
    std::vector<std::string> texts;
    for (const FoundText& found : scanCode("x.cpp", code)) texts.push_back(found.text);
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{"新規", "保存済み", "保存しますか？", "未知の\"文\"\n", "無題", "未保存データ"}));
    EXPECT_EQ(unknownTexts(scanCode("x.cpp", code), builtInDictionaries()),
              (std::vector<std::string>{"x.cpp: \"未知の\"文\"\n\"", "x.cpp kLong: \"未保存データ\""}));
}

TEST(SourceTexts, EveryTextOfTheCodeIsInTheSourceDictionary)
{
    const std::vector<FoundText> found = scanInterfaceCode();
    const auto calls = std::count_if(found.begin(), found.end(),
                                     [](const FoundText& f) { return constantOf(f).empty(); });
    EXPECT_GE(calls, 8) << "the scan no longer finds the translator's calls";
    EXPECT_GE(found.size() - calls, 30u) << "the scan no longer finds the source-text constants";

    std::string report;
    for (const std::string& line : unknownTexts(found, builtInDictionaries())) report += line + "\n";
    EXPECT_TRUE(report.empty()) << "texts without a dictionary entry:\n" << report;

    // The declared exceptions still exist, so the list cannot hide a text that came back.
    std::set<std::string> constants;
    for (const FoundText& f : found) constants.insert(constantOf(f));
    for (const std::string& name : kUntranslatedConstants) EXPECT_TRUE(constants.count(name)) << name;
}

TEST(SourceTexts, EveryLanguageShowsTheCodesTextsAsItsCoveragePromises)
{
    // English translates every source text but the few kept Japanese everywhere; every other
    // language shows its own text or the English one, except English-only texts it lacks.
    const Dictionaries& d = builtInDictionaries();
    const QHash<QString, QString>& english = d.entries[QStringLiteral("en")];
    std::set<std::string> checked;
    int translated = 0;
    for (const FoundText& found : scanInterfaceCode()) {
        const QString source = QString::fromStdString(found.text);
        if (kUntranslatedConstants.count(constantOf(found)) || !checked.insert(found.text).second) continue;
        if (!english.contains(source)) continue; // kept Japanese everywhere (checked with the dictionaries)
        for (const LanguageEntry& language : kLanguages) {
            const QString code = QLatin1String(language.code);
            if (code == QLatin1String("ja")) continue;
            const bool ownEntry = d.entries[code].contains(source);
            const bool mayStayJapanese = !ownEntry && code != QLatin1String("en") && d.englishOnly.contains(source);
            const QString shown = translate(d, code, source);
            if (mayStayJapanese) {
                EXPECT_EQ(shown, source) << language.code << " " << found.text;
                continue;
            }
            // An own entry may be written as the source is (Chinese shares many words).
            EXPECT_TRUE(ownEntry || shown != source) << language.code << " " << found.where << " " << found.text;
            ++translated;
        }
    }
    EXPECT_GT(translated, 17 * 20);
}

} // namespace
} // namespace nivora
