#pragma once

#include "ui/editor/spelling/spell_checker.h"

#include <functional>
#include <memory>

class QObject;

namespace nivora {

// Reads the checker for an interface language code (makeSpellChecker) on a worker thread, as a
// dictionary takes about a tenth of a second to read, and hands it to `done` on the thread of
// `context`. Nothing is handed over when `context` is gone by then.
void loadSpellChecker(const QString& languageCode, QObject* context,
                      std::function<void(std::unique_ptr<SpellChecker>)> done);

} // namespace nivora
