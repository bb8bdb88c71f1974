/*
 * Loads the interface translations from the built-in resource files, checks them against each
 * other and keeps one shared result for the life of the program. Reading yields raw bytes, one
 * file per listed language. Parsing takes the source list first, because each dictionary key is
 * checked against it, and the English-only list last, because it is checked against the finished
 * English dictionary. The first failure ends the work with a text naming the file or language
 * concerned, so a caller gets either a complete set or none.
 */
#include "ui/i18n/dictionaries.h"

#include "ui/i18n/flat_json.h"
#include "ui/i18n/languages.h"

#include <QFile>
#include <QtGlobal>

#include <string_view>

// Defined outside any namespace because Q_INIT_RESOURCE declares an outside function, and within
// nivora that name would not link.
static void initDictionaryResources()
{
    // nivora_core is a static library: its resources register only when asked.
    Q_INIT_RESOURCE(dictionaries);
}

namespace nivora {

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Borrows the bytes without copying, so the array must outlive the view.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

Result<QStringList> parseTextList(const QByteArray& bytes, const QString& what)
{
    Result<FlatJson> parsed = parseFlatJson(view(bytes));
    if (!parsed) return fail(what.toStdString() + ": " + parsed.error());
    if (parsed->isObject) return fail(what.toStdString() + ": expected an array of texts");
    QStringList texts;
    // The list keeps file order and the set finds repeats without rescanning the list.
    QSet<QString> seen;
    for (const std::string& item : parsed->items) {
        const QString text = fromUtf8(item);
        if (seen.contains(text)) return fail(what.toStdString() + ": duplicate text \"" + item + "\"");
        seen.insert(text);
        texts.append(text);
    }
    return texts;
}

} // namespace

Result<Dictionaries> parseDictionaries(const DictionaryFiles& files)
{
    Dictionaries result;
    Result<QStringList> sources = parseTextList(files.sourceTexts, QStringLiteral("source texts"));
    if (!sources) return sources.failure();
    result.sourceTexts = std::move(*sources);
    const QSet<QString> known(result.sourceTexts.cbegin(), result.sourceTexts.cend());

    for (const auto& [code, bytes] : files.languages) {
        const std::string where = "dictionary " + code.toStdString();
        if (!isLanguageCode(code)) return fail(where + ": unknown language");
        if (result.entries.contains(code)) return fail(where + ": given twice");
        Result<FlatJson> parsed = parseFlatJson(view(bytes));
        if (!parsed) return fail(where + ": " + parsed.error());
        if (!parsed->isObject) return fail(where + ": expected an object");
        QHash<QString, QString> entries;
        // Equal keys arrive as separate members, which is what lets the duplicate check below see
        // them.
        for (const auto& [key, text] : parsed->members) {
            const QString source = fromUtf8(key);
            if (entries.contains(source)) return fail(where + ": duplicate key \"" + key + "\"");
            if (!known.contains(source)) return fail(where + ": unknown key \"" + key + "\"");
            // translate() returns an entry as it stands, so an empty one would show as a blank
            // label.
            if (text.empty()) return fail(where + ": empty text for \"" + key + "\"");
            entries.insert(source, fromUtf8(text));
        }
        result.entries.insert(code, std::move(entries));
    }
    // Unknown and repeated codes were refused above, so passing this loop means the entries match
    // kLanguages exactly.
    for (const LanguageEntry& language : kLanguages) {
        if (!result.entries.contains(QLatin1String(language.code))) {
            return fail("dictionary " + std::string(language.code) + ": missing");
        }
    }

    Result<QStringList> englishOnly = parseTextList(files.englishOnly, QStringLiteral("English-only texts"));
    if (!englishOnly) return englishOnly.failure();
    // The loop above has proved that "en" is present, so operator[] finds it and inserts nothing.
    const QHash<QString, QString>& english = result.entries[QStringLiteral("en")];
    for (const QString& text : *englishOnly) {
        if (!english.contains(text)) {
            return fail("English-only texts: no English entry for \"" + text.toStdString() + "\"");
        }
        result.englishOnly.insert(text);
    }
    return result;
}

Result<DictionaryFiles> readBuiltInDictionaryFiles()
{
    // Registration has to come before the first open, or the resource paths would not be found.
    initDictionaryResources();
    auto read = [](const QString& name) -> Result<QByteArray> {
        QFile file(QStringLiteral(":/i18n/dictionaries/") + name + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly)) return fail("cannot read the built-in file " + name.toStdString());
        return file.readAll();
    };
    DictionaryFiles files;
    Result<QByteArray> sources = read(QStringLiteral("source_texts"));
    if (!sources) return sources.failure();
    files.sourceTexts = std::move(*sources);
    Result<QByteArray> englishOnly = read(QStringLiteral("english_only"));
    if (!englishOnly) return englishOnly.failure();
    files.englishOnly = std::move(*englishOnly);
    for (const LanguageEntry& language : kLanguages) {
        const QString code = QLatin1String(language.code);
        Result<QByteArray> bytes = read(code);
        if (!bytes) return bytes.failure();
        files.languages.emplace_back(code, std::move(*bytes));
    }
    return files;
}

const Dictionaries& builtInDictionaries()
{
    // A static local is initialised once even when several threads arrive together; a failed load
    // is kept too and not tried again.
    static const Dictionaries loaded = [] {
        Result<DictionaryFiles> files = readBuiltInDictionaryFiles();
        Result<Dictionaries> parsed = files ? parseDictionaries(*files) : Result<Dictionaries>(files.failure());
        if (parsed) return std::move(*parsed);
        qCritical("Interface dictionaries unusable: %s", parsed.error().c_str());
        return Dictionaries{};
    }();
    return loaded;
}

} // namespace nivora
