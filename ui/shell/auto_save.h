#pragma once

#include "ui/shell/file_workflows_timers.h"

#include <functional>
#include <memory>

namespace nivora {

class Settings;

// The repeating automatic-save timer: off at 0 minutes, restarted by every change of interval.
class AutoSave {
public:
    AutoSave(Timers& timers, std::function<void()> fire);

    void setIntervalMinutes(int minutes);
    int intervalMinutes() const { return m_minutes; }
    bool isRunning() const { return m_timer != nullptr; }

private:
    Timers& m_timers;
    std::function<void()> m_fire;
    int m_minutes = 0;
    std::unique_ptr<Timer> m_timer;
};

} // namespace nivora
