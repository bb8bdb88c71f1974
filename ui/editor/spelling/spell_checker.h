#pragma once

// The one question spell checking asks of the platform: is this word right, and if not, what
// might have been meant. Words reach a checker already chosen by spelling_words.h (Latin script,
// no digits, not all capitals, not in code, not part of an address).

#include <QString>
#include <QStringList>
#include <QStringView>

namespace nivora {

class SpellChecker {
public:
    virtual ~SpellChecker() = default;

    virtual bool isCorrect(QStringView word) const = 0;
    // Best first; empty when there is nothing to suggest.
    virtual QStringList suggestions(QStringView word) const = 0;
};

// Where no checker can be had (no dictionary, no Hunspell in this build): every word is right.
class NoSpellChecker final : public SpellChecker {
public:
    bool isCorrect(QStringView) const override { return true; }
    QStringList suggestions(QStringView) const override { return {}; }
};

} // namespace nivora
