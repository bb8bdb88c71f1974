/*
 * Calls the given function at a repeating interval set in minutes.
 */
#include "ui/shell/auto_save.h"

namespace nivora {

AutoSave::AutoSave(Timers& timers, std::function<void()> fire) : m_timers(timers), m_fire(std::move(fire)) {}

void AutoSave::setIntervalMinutes(int minutes)
{
    m_minutes = minutes;
    // Dropped before the check, so zero or a negative value leaves no timer. 5 minutes become
    // 300000 ms.
    m_timer.reset();
    if (minutes <= 0) return;
    m_timer = m_timers.start(minutes * 60 * 1000, TimerKind::Repeating, [this] { m_fire(); });
}

} // namespace nivora
