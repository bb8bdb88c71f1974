/*
 * Turns text files compiled into the program as Qt resources into plain strings or JSON document
 * bodies. The requested language code is first narrowed to a known one, which names the resource
 * folder; the text read there is trimmed, joined with added sections where needed, and converted.
 * Japanese takes its own path: its usage text is built block by block here and its guide gets no
 * added sections, while other languages go through textToBody. Apart from the one-time resource
 * registration no state is kept.
 */
#include "ui/starter/built_in_documents.h"

#include "ui/i18n/languages.h"
#include "ui/convert/text_conversions.h"

#include <boost/json.hpp>

#include <QFile>
#include <QString>

#include <mutex>
#include <vector>

// Kept outside namespace nivora because Q_INIT_RESOURCE declares a function of the global
// namespace and cannot be used inside another one.
static void initDocumentResources()
{
    // nivora_core is a static library: its resources register only when asked.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(documents); });
}

namespace nivora {

namespace json = boost::json;

namespace {

// The result also serves as the folder name, so a code that isLanguageCode rejects reads the files
// under "ja/".
std::string knownLanguage(std::string_view language)
{
    const QString code = QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size()));
    return isLanguageCode(code) ? std::string(language) : std::string("ja");
}

std::string languageFile(std::string_view language, std::string_view name)
{
    return documentFile(knownLanguage(language) + "/" + std::string(name));
}

std::string withoutTrailingBlankLines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Splits at '\n' and drops one '\r' before it. A final newline leaves an empty last line:
// "a\r\nb\n" gives "a", "b" and "". Empty text gives one empty line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) return out;
        start = nl + 1;
    }
}

// The six added sections of a language, each starting at its "## " heading line.
std::vector<std::string> addedSections(std::string_view language)
{
    std::vector<std::string> sections;
    for (const std::string& line : lines(languageFile(language, "sections.txt"))) {
        // Searching from position 0 only makes rfind a prefix test. A "### " line does not match,
        // so it stays inside the current section.
        if (line.rfind("## ", 0) == 0) sections.emplace_back();
        // Lines above the first heading belong to no section and are dropped.
        if (sections.empty()) continue;
        sections.back() += line;
        sections.back() += '\n';
    }
    // Blank lines between two sections of the file end up at the tail of the earlier one; without
    // this trim they would add to the separator that withAddedSections writes.
    for (std::string& section : sections) section = withoutTrailingBlankLines(std::move(section));
    return sections;
}

// The base text followed by the added sections, one blank line between pieces.
std::string withAddedSections(std::string_view language, std::string_view baseFile)
{
    std::string text = withoutTrailingBlankLines(languageFile(language, baseFile));
    for (const std::string& section : addedSections(language)) {
        text += "\n\n";
        text += section;
    }
    return text;
}

json::object plainText(const std::string& text)
{
    return json::object{{"type", "text"}, {"text", text}};
}

json::object block(const char* type, const std::string& text)
{
    json::object b;
    b["type"] = type;
    b["content"] = json::array{plainText(text)};
    return b;
}

// The Japanese usage document is built as a structure, not through textToBody: every block
// holds its text as one unmarked run, whatever characters it contains.
json::value structuredDocument(const std::string& source)
{
    json::array blocks;
    // Points into the last element of blocks, so it must be cleared before anything else is
    // appended there: growing the array may move its elements.
    json::array* openList = nullptr;
    for (const std::string& line : lines(source)) {
        if (line.rfind("- ", 0) == 0) {
            if (!openList) {
                blocks.emplace_back(json::object{{"type", "bulletList"}, {"content", json::array{}}});
                openList = &blocks.back().as_object()["content"].as_array();
            }
            json::object item{{"type", "listItem"}};
            item["content"] = json::array{block("paragraph", line.substr(2))};
            openList->emplace_back(std::move(item));
            continue;
        }
        // Any line that is not an item ends the list, even a blank one, so "- a", "", "- b" gives
        // two lists.
        openList = nullptr;
        if (line.empty()) continue;
        int level = 0;
        while (level < static_cast<int>(line.size()) && line[level] == '#') ++level;
        // "## A" gives level 2 and the text "A". "#### A" and "#A" fail the test and become
        // paragraphs with their marks kept.
        if (level > 0 && level <= 3 && line.size() > static_cast<std::size_t>(level) && line[level] == ' ') {
            json::object heading{{"type", "heading"}};
            heading["attrs"] = json::object{{"level", level}};
            heading["content"] = json::array{plainText(line.substr(static_cast<std::size_t>(level) + 1))};
            blocks.emplace_back(std::move(heading));
            continue;
        }
        blocks.emplace_back(block("paragraph", line));
    }
    return json::object{{"type", "doc"}, {"content", std::move(blocks)}};
}

} // namespace

std::string documentFile(std::string_view relativePath)
{
    // Must come before the open, since the ":/documents/" paths do not exist until the resources
    // are registered.
    initDocumentResources();
    QFile file(QStringLiteral(":/documents/")
               + QString::fromUtf8(relativePath.data(), static_cast<qsizetype>(relativePath.size())));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // Built from pointer and length, so zero bytes survive; the emblem's PNG is read through here
    // too.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string welcomeText(std::string_view language)
{
    return withoutTrailingBlankLines(languageFile(language, "welcome.txt"));
}

json::value usageDocument(std::string_view language)
{
    // Tests the resolved code, not the argument, so an unknown language takes the Japanese path as
    // well.
    if (knownLanguage(language) == "ja") return structuredDocument(documentFile("ja/usage.txt"));
    return textToBody(withAddedSections(language, "usage.txt"));
}

json::value userGuideDocument(std::string_view language)
{
    if (knownLanguage(language) == "ja") return textToBody(withoutTrailingBlankLines(documentFile("ja/guide.txt")));
    return textToBody(withAddedSections(language, "guide.txt"));
}

} // namespace nivora
