#pragma once

#include "ui/editor/spelling/dictionary_files.h"
#include "ui/editor/spelling/spell_checker.h"

#include <QStringConverter>

#include <memory>

class Hunspell;

namespace nivora {

// A checker over one Hunspell dictionary. Words are handed over in the dictionary's own
// encoding; a word that encoding cannot hold is never marked.
class HunspellSpellChecker final : public SpellChecker {
public:
    // Null when this build has no Hunspell or the dictionary cannot be read.
    static std::unique_ptr<HunspellSpellChecker> open(const DictionaryFiles& files);
    ~HunspellSpellChecker() override;

    bool isCorrect(QStringView word) const override;
    QStringList suggestions(QStringView word) const override;

private:
    HunspellSpellChecker() = default;
    // Empty when the word cannot be written in the dictionary's encoding.
    std::string encoded(QStringView word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
};

// The checker for an interface language code: Hunspell with the dictionary findDictionary
// chooses, else one that marks nothing (said once in the log).
std::unique_ptr<SpellChecker> makeSpellChecker(const QString& languageCode);

} // namespace nivora
