#pragma once

// Finding a Hunspell dictionary (a .aff and a .dic file of the same name) for the interface
// language.

#include <QString>
#include <QStringList>

#include <optional>

namespace nivora {

struct DictionaryFiles {
    QString name; // such as "en_US"
    QString affixFile;
    QString wordFile;
};

// The folders searched, in order: those in DICPATH, the dictionaries folder beside the program,
// then the system's usual Hunspell and MySpell folders.
QStringList dictionaryFolders();

// The dictionary for an interface language code ("en", "de", "zh-CN" …) in `folders`: for a
// language written in Latin script its own (the code's region, then the language's main region,
// then any region, then none); else, and when the language has none, en_US, then any English one.
std::optional<DictionaryFiles> findDictionary(const QString& languageCode, const QStringList& folders);

} // namespace nivora
