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

// The program's one checker for a language, kept for the program's life (every selected node
// gets a new note pane, and a dictionary takes a tenth of a second of a core to read). The
// first request reads it after `delayMs`, so that it never competes with the first frame;
// `done` gets it on the thread of `context`, at once when it is ready, not at all when
// `context` is gone by then.
void sharedSpellChecker(const QString& languageCode, QObject* context, int delayMs,
                        std::function<void(const SpellChecker*)> done);

} // namespace nivora
