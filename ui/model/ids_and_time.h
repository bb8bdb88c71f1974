#pragma once

#include <functional>
#include <string>

namespace nivora {

// A random version-4 UUID, 36 lower-case characters.
std::string newUuid();

// The current time in UTC as YYYY-MM-DDTHH:MM:SS.mmmZ.
std::string nowIso();

// Replaces the clock behind nowIso() while it lives, so tests can tell "now" from "unchanged".
class ScopedClock {
public:
    explicit ScopedClock(std::function<std::string()> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::function<std::string()> m_previous;
};

} // namespace nivora
