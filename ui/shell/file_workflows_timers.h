#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace nivora {

enum class TimerKind { SingleShot, Repeating };

// A running timer; destroying it stops it.
class Timer {
public:
    virtual ~Timer() = default;
    // False once a single shot has fired.
    virtual bool isActive() const = 0;
};

// Timers as the workflows see them, so tests can move time by hand.
class Timers {
public:
    virtual ~Timers() = default;
    // 0 ms means the next turn of the event loop.
    virtual std::unique_ptr<Timer> start(int milliseconds, TimerKind kind, std::function<void()> fire) = 0;
};

// QTimer-backed timers of the interface thread.
class QtTimers : public Timers {
public:
    std::unique_ptr<Timer> start(int milliseconds, TimerKind kind, std::function<void()> fire) override;
};

} // namespace nivora
