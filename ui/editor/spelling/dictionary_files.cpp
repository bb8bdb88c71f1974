/*
 * Turns an interface language code into a pair of dictionary files on disk. findDictionary tries
 * names from the most to the least specific, and each name is looked for in all the folders before
 * the next one is tried. A better name in a late folder therefore beats a poorer name in an early
 * one. The files are only tested for existence here; whether they can be used is left to whoever
 * opens them.
 */
#include "ui/editor/spelling/dictionary_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace nivora {

namespace {

// Interface languages written in Latin script; marks are only made in Latin-script words, so
// the others check with English.
constexpr const char* kLatinLanguages[] = {"en", "es", "fr", "de", "it", "pt", "tr", "id", "vi", "fil"};

bool isLatinLanguage(const QString& language)
{
    // The comparison is case-sensitive, so the language must already be in lower case.
    return std::any_of(std::begin(kLatinLanguages), std::end(kLatinLanguages),
                       [&](const char* code) { return language == QLatin1String(code); });
}

std::optional<DictionaryFiles> dictionaryNamed(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QString affix = dir.filePath(name + ".aff");
        const QString words = dir.filePath(name + ".dic");
        // Both files must lie in the same folder; a .dic without its .aff is passed over and the
        // search goes on.
        if (QFileInfo(affix).isFile() && QFileInfo(words).isFile()) return DictionaryFiles{name, affix, words};
    }
    return std::nullopt;
}

// "de_AT", "de_CH" … in name order, from every folder (first folder first).
std::optional<DictionaryFiles> anyRegionOf(const QString& language, const QStringList& folders)
{
    for (const QString& folder : folders) {
        QStringList names = QDir(folder).entryList({language + "_*.dic"}, QDir::Files, QDir::Name);
        for (const QString& file : names) {
            // Cuts off ".dic", so "de_AT.dic" gives "de_AT".
            const QString name = file.chopped(4);
            // "de_DE_frami" and such are dictionaries too; only the language must match.
            if (auto found = dictionaryNamed(name, {folder})) return found;
        }
    }
    return std::nullopt;
}

} // namespace

QStringList dictionaryFolders()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("DICPATH");
    // Skipping empty parts means an unset DICPATH adds no folder; an empty path would make QDir
    // search the current directory.
    for (const QString& folder : fromEnvironment.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders.push_back(folder);
    // applicationDirPath needs an application object; without one the path would shrink to
    // "/dictionaries".
    if (QCoreApplication::instance()) folders.push_back(QCoreApplication::applicationDirPath() + "/dictionaries");
#ifndef Q_OS_WIN
    folders << "/usr/share/hunspell"
            << "/usr/share/myspell"
            << "/usr/share/myspell/dicts"
            << "/usr/local/share/hunspell"
            << "/usr/local/share/myspell" << QDir::homePath() + "/.local/share/hunspell";
#endif
    return folders;
}

std::optional<DictionaryFiles> findDictionary(const QString& languageCode, const QStringList& folders)
{
    // "pt-BR" becomes "pt_BR" to match the file names, and its language part is "pt".
    const QString code = QString(languageCode).replace(u'-', u'_');
    const QString language = code.section(u'_', 0, 0).toLower();
    if (isLatinLanguage(language) && language != "en") {
        QStringList names;
        if (code.contains(u'_')) names << code;
        // Doubling the code is right for "de_DE" or "fr_FR" but only a guess elsewhere: "vi" gives
        // "vi_VI", and a "vi_VN" pair is then found by anyRegionOf.
        names << language + "_" + language.toUpper();
        // Puts pt_BR right after pt_PT, ahead of any other region that would come first by name.
        if (language == "pt") names << "pt_BR";
        for (const QString& name : names)
            if (auto found = dictionaryNamed(name, folders)) return found;
        if (auto found = anyRegionOf(language, folders)) return found;
        if (auto found = dictionaryNamed(language, folders)) return found;
    }
    // English starts here, and so do languages outside the list and those for which no files were
    // found above.
    if (auto found = dictionaryNamed("en_US", folders)) return found;
    if (auto found = anyRegionOf("en", folders)) return found;
    return dictionaryNamed("en", folders);
}

} // namespace nivora
