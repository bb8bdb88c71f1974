/*
 * Checks words with Hunspell, converting between Qt's UTF-16 and the bytes of the dictionary's
 * encoding. makeSpellChecker finds the files and has `open` load them and settle the encoding,
 * which every later isCorrect and suggestions call relies on. If that fails it tries English, and
 * then falls back to a NoSpellChecker, so its caller gets a checker in every case. A build without
 * Hunspell takes that last way at once.
 */
#include "ui/editor/spelling/hunspell_spell_checker.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#ifdef NIVORA_HAVE_HUNSPELL
#include <hunspell.hxx>
#else
// The unique_ptr member needs a complete type to delete, even in a build where no Hunspell object
// is ever made.
class Hunspell {};
#endif

namespace nivora {

namespace {

#ifdef NIVORA_HAVE_HUNSPELL
// Hunspell names ISO 8859-1 as "ISO8859-1"; only the encodings Qt converts without ICU are taken.
std::optional<QStringConverter::Encoding> encodingNamed(const std::string& name)
{
    // Case, hyphens and underscores are dropped before comparing, so "ISO8859-1" and "iso_8859-1"
    // both become "ISO88591".
    const QByteArray normal = QByteArray::fromStdString(name).toUpper().replace("-", "").replace("_", "");
    // A dictionary that names no encoding is read as UTF-8.
    if (normal.isEmpty() || normal == "UTF8") return QStringConverter::Utf8;
    if (normal == "ISO88591" || normal == "LATIN1") return QStringConverter::Latin1;
    // Any other encoding makes `open` give up: "ISO8859-15" becomes "ISO885915" and matches
    // nothing above.
    return std::nullopt;
}
#endif

void sayOnce(const char* text, const QString& detail = {})
{
    // One flag serves all texts, so after the first message any different one is dropped too.
    static bool said = false;
    if (said) return;
    said = true;
    if (detail.isEmpty())
        qInfo("%s", text);
    else
        qInfo("%s: %s", text, qPrintable(detail));
}

} // namespace

// Defined here because the header only forward-declares Hunspell, and destroying m_hunspell needs
// the full type.
HunspellSpellChecker::~HunspellSpellChecker() = default;

std::unique_ptr<HunspellSpellChecker> HunspellSpellChecker::open(const SpellingDictionary& files)
{
#ifdef NIVORA_HAVE_HUNSPELL
    // Hunspell reads missing or unreadable files as an empty dictionary that knows no word.
    for (const QString& file : {files.affixFile, files.wordFile}) {
        QFile probe(file);
        // QFile reports size 0 for a missing file, so this test catches missing and empty files
        // before the attempt to open finds unreadable ones.
        if (probe.size() == 0 || !probe.open(QIODevice::ReadOnly)) return nullptr;
    }
    const QByteArray affix = QFile::encodeName(files.affixFile);
    const QByteArray words = QFile::encodeName(files.wordFile);
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<HunspellSpellChecker> checker(new HunspellSpellChecker);
    checker->m_hunspell = std::make_unique<Hunspell>(affix.constData(), words.constData());
    // The encoding is known only once Hunspell has read the affix file, so a dictionary may be
    // loaded and then discarded here.
    const std::optional<QStringConverter::Encoding> encoding = encodingNamed(checker->m_hunspell->get_dict_encoding());
    if (!encoding) return nullptr;
    checker->m_encoding = *encoding;
    // The program's own name is in every starter note; no dictionary knows it.
    checker->m_hunspell->add("Nivora");
    return checker;
#else
    Q_UNUSED(files);
    return nullptr;
#endif
}

std::string HunspellSpellChecker::encoded(QStringView word) const
{
    // Qt's Latin-1 encoder puts "?" for what it cannot hold instead of failing.
    if (m_encoding == QStringConverter::Latin1
        && std::any_of(word.begin(), word.end(), [](QChar c) { return c.unicode() > 0xff; }))
        return {};
    // Stateless makes an incomplete sequence, such as half a surrogate pair at the end, count as
    // an error instead of being held back for a next call.
    QStringEncoder encoder(m_encoding, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(word);
    if (encoder.hasError()) return {};
    return bytes.toStdString();
}

bool HunspellSpellChecker::isCorrect(QStringView word) const
{
#ifdef NIVORA_HAVE_HUNSPELL
    const std::string bytes = encoded(word);
    // Empty bytes mean the word cannot be written in this encoding, so the dictionary has no say
    // and the word passes. With a Latin-1 dictionary that holds for "œuvre", as "œ" is U+0153,
    // above 0xff.
    return bytes.empty() || m_hunspell->spell(bytes);
#else
    // `open` returns null in this build, so no object exists to call this on; it is there to
    // complete the class.
    Q_UNUSED(word);
    return true;
#endif
}

QStringList HunspellSpellChecker::suggestions(QStringView word) const
{
    QStringList found;
#ifdef NIVORA_HAVE_HUNSPELL
    const std::string bytes = encoded(word);
    if (bytes.empty()) return found;
    QStringDecoder decoder(m_encoding, QStringConverter::Flag::Stateless);
    for (const std::string& suggestion : m_hunspell->suggest(bytes)) {
        // Suggestions come back in the dictionary's encoding; one that does not decode is left
        // out.
        const QString text = decoder.decode(QByteArrayView(suggestion.data(), qsizetype(suggestion.size())));
        if (!decoder.hasError() && !text.isEmpty()) found.push_back(text);
    }
#else
    Q_UNUSED(word);
#endif
    return found;
}

std::unique_ptr<SpellChecker> makeSpellChecker(const QString& languageCode)
{
#ifdef NIVORA_HAVE_HUNSPELL
    const std::optional<SpellingDictionary> files = findDictionary(languageCode, dictionaryFolders());
    if (!files) {
        sayOnce("spell checking is off: no Hunspell dictionary was found");
        return std::make_unique<NoSpellChecker>();
    }
    // Finding the files does not mean they can be used, so `open` may still return null. English
    // is then tried, unless its affix file is the one that just failed.
    if (std::unique_ptr<HunspellSpellChecker> checker = HunspellSpellChecker::open(*files)) return checker;
    // The language's own dictionary in an encoding we cannot speak: English rather than nothing.
    if (const std::optional<SpellingDictionary> english = findDictionary("en", dictionaryFolders());
        english && english->affixFile != files->affixFile)
        if (std::unique_ptr<HunspellSpellChecker> checker = HunspellSpellChecker::open(*english)) return checker;
    // Names the file of the language first asked for, even when an English dictionary failed after
    // it.
    sayOnce("spell checking is off: the dictionary could not be read", files->affixFile);
    return std::make_unique<NoSpellChecker>();
#else
    Q_UNUSED(languageCode);
    sayOnce("spell checking is off: this build has no Hunspell");
    return std::make_unique<NoSpellChecker>();
#endif
}

} // namespace nivora
