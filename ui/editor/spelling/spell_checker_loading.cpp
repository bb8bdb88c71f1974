#include "ui/editor/spelling/spell_checker_loading.h"

#include "ui/editor/spelling/hunspell_spell_checker.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <utility>
#include <vector>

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

namespace {

struct SharedChecker {
    std::unique_ptr<SpellChecker> checker;
    bool requested = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const SpellChecker*)>>> waiting;
};

std::map<QString, SharedChecker>& sharedCheckers()
{
    static std::map<QString, SharedChecker> checkers;
    return checkers;
}

} // namespace

void sharedSpellChecker(const QString& languageCode, QObject* context, int delayMs,
                        std::function<void(const SpellChecker*)> done)
{
    SharedChecker& shared = sharedCheckers()[languageCode];
    if (shared.checker) {
        done(shared.checker.get());
        return;
    }
    shared.waiting.emplace_back(context, std::move(done));
    if (shared.requested) return;
    shared.requested = true;
    // The application, not the asking pane, carries the load: panes come and go meanwhile.
    QObject* keeper = QCoreApplication::instance();
    QTimer::singleShot(delayMs, keeper, [languageCode, keeper] {
        loadSpellChecker(languageCode, keeper, [languageCode](std::unique_ptr<SpellChecker> loaded) {
            SharedChecker& ready = sharedCheckers()[languageCode];
            ready.checker = std::move(loaded);
            for (auto& [context, done] : std::exchange(ready.waiting, {}))
                if (context) done(ready.checker.get());
        });
    });
}

} // namespace nivora
