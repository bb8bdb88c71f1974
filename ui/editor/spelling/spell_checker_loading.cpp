#include "ui/editor/spelling/spell_checker_loading.h"

#include "ui/editor/spelling/hunspell_spell_checker.h"

#include <QObject>
#include <QThread>

namespace nivora {

void loadSpellChecker(const QString& languageCode, QObject* context,
                      std::function<void(std::unique_ptr<SpellChecker>)> done)
{
    // The worker writes the result before it finishes; `finished` is seen after that write.
    auto result = std::make_shared<std::unique_ptr<SpellChecker>>();
    QThread* worker = QThread::create([result, languageCode] { *result = makeSpellChecker(languageCode); });
    QObject::connect(worker, &QThread::finished, context, [result, done = std::move(done)] {
        if (*result) done(std::move(*result));
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

} // namespace nivora
