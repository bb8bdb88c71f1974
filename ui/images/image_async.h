#pragma once

// Handing results of background work back to the interface thread.

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <functional>
#include <memory>

namespace nivora {

// A result that a worker thread delivers once and `receiver`'s thread receives. When
// `receiver` is destroyed first, nothing is delivered and nothing touches it.
template <class T>
class ResultHandOver {
public:
    ResultHandOver(QObject* receiver, std::function<void(T)> done) : m_state(std::make_shared<State>())
    {
        m_state->receiver = receiver;
        m_state->done = std::move(done);
        std::weak_ptr<State> weak = m_state;
        // Runs in the destroying thread while the receiver is still a QObject; a delivery
        // that got in first has only posted an event, which its destructor discards.
        QObject::connect(receiver, &QObject::destroyed, [weak] {
            if (const auto state = weak.lock()) {
                QMutexLocker lock(&state->mutex);
                state->receiver = nullptr;
            }
        });
    }

    void deliver(T result) const
    {
        const std::shared_ptr<State> state = m_state;
        QMutexLocker lock(&state->mutex);
        if (!state->receiver) return;
        auto shared = std::make_shared<T>(std::move(result));
        QMetaObject::invokeMethod(
            state->receiver, [state, shared] { state->done(std::move(*shared)); }, Qt::QueuedConnection);
    }

private:
    struct State {
        QMutex mutex;
        QObject* receiver = nullptr;
        std::function<void(T)> done;
    };
    std::shared_ptr<State> m_state;
};

} // namespace nivora
