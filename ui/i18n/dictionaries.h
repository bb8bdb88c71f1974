#pragma once

#include "host/result.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace nivora {

// The translations of the interface texts. Every text is keyed by its Japanese source form.
struct Dictionaries {
    // Every text the interface passes through translation, in its Japanese form.
    QStringList sourceTexts;
    // Language code → Japanese source text → text in that language.
    QHash<QString, QHash<QString, QString>> entries;
    // English entries that serve English itself but are never another language's fallback.
    QSet<QString> englishOnly;
};

// The raw files: the source list, the English-only list and one dictionary per language code.
struct DictionaryFiles {
    QByteArray sourceTexts;
    QByteArray englishOnly;
    std::vector<std::pair<QString, QByteArray>> languages;
};

// Refuses a duplicate key, a key missing from the source list, a missing or unknown language and
// an English-only text without an English entry.
Result<Dictionaries> parseDictionaries(const DictionaryFiles& files);

// The dictionaries compiled into the program.
Result<DictionaryFiles> readBuiltInDictionaryFiles();

// Loaded once. Should the compiled-in data ever be unreadable, every text shows in Japanese.
const Dictionaries& builtInDictionaries();

} // namespace nivora
