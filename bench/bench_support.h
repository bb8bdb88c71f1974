#pragma once

// Clock, memory and a throw-away host context for the benchmarks. Bench executables do not
// link the test support library, so the platform here is their own.

#include "host/host_context.h"
#include "host/platform/platform.h"
#include "tests/support/host/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace nivora::bench {

class BenchPlatform : public Platform {
public:
    explicit BenchPlatform(std::filesystem::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

    Result<std::filesystem::path> applicationDataFolder() const override { return m_dataFolder; }
    std::optional<std::string> userLocaleName() const override { return std::nullopt; }
    std::optional<std::string> langVariable() const override { return std::nullopt; }
    Result<void> startUrlHandler(const std::string&) const override { return fail("no URL handler in benchmarks"); }

private:
    std::filesystem::path m_dataFolder;
};

// Default secrets, not the environment's: the figures must not depend on who runs them.
inline HostContext benchContext(const Platform& platform, KeyCache& cache)
{
    HostContext context;
    context.settings = defaultHostSettings();
    context.platform = &platform;
    context.nowMillis = systemNowMillis;
    context.keyCache = &cache;
    return context;
}

// The benchmarks' scratch files live in the tests' temporary folder.
using ScratchFolder = test::TempFolder;

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest of several runs: on a shared machine the other runs only measure interference.
// Each run gets its index so it can use a fresh file or a fresh cache.
template <class Run>
double bestOf(int runs, Run run)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, run(i));
    return best;
}

// A size field of /proc/self/status ("VmRSS:", "VmHWM:") in KiB, or -1.
inline long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// Peak resident memory of this process so far, in KiB: VmHWM where /proc has it, else the
// maximum resident size that getrusage reports (KiB on Linux, bytes on macOS).
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
#ifdef __APPLE__
    return usage.ru_maxrss / 1024;
#else
    return usage.ru_maxrss;
#endif
}

} // namespace nivora::bench
