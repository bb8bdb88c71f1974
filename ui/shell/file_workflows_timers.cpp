/*
 * Wraps a heap-allocated QTimer in an owning handle: start() returns a timer that is already
 * running, and dropping the handle stops it.
 */
#include "ui/shell/file_workflows_timers.h"

#include <QTimer>

namespace nivora {

namespace {

class QtTimer : public Timer {
public:
    QtTimer(int milliseconds, TimerKind kind, std::function<void()> fire) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(kind == TimerKind::SingleShot);
        m_timer->setInterval(milliseconds);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(fire));
        m_timer->start();
    }
    ~QtTimer() override
    {
        // The owner may drop its timer from inside the timer's own callback.
        m_timer->stop();
        // Deferred deletion keeps the QTimer alive until control is back in the event loop;
        // deleting it here could destroy the sender while its timeout signal is still being
        // delivered.
        m_timer->deleteLater();
    }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer* m_timer;
};

} // namespace

std::unique_ptr<Timer> QtTimers::start(int milliseconds, TimerKind kind, std::function<void()> fire)
{
    return std::make_unique<QtTimer>(milliseconds, kind, std::move(fire));
}

} // namespace nivora
