#include "ui/shell/file_workflows_timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace nivora;

namespace {

// Zero-interval timers fire when the event loop turns; turn it until `done` or give up.
template <class Done>
void turnUntil(Done done)
{
    for (int i = 0; i < 1000 && !done(); ++i) QCoreApplication::processEvents();
}

int argc = 1;
char name[] = "file_workflows_timers_test";
char* argv[] = {name, nullptr};

} // namespace

TEST(QtTimers, SingleShotsFireOnceAndStoppedOnesNever)
{
    QCoreApplication app(argc, argv);
    QtTimers timers;
    int fired = 0;
    int stopped = 0;
    auto once = timers.start(0, TimerKind::SingleShot, [&] { ++fired; });
    auto dropped = timers.start(0, TimerKind::SingleShot, [&] { ++stopped; });
    EXPECT_TRUE(once->isActive());
    dropped.reset();
    turnUntil([&] { return fired > 0; });
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_FALSE(once->isActive());

    // A repeating timer may be dropped by its own callback.
    std::unique_ptr<Timer> repeating;
    int ticks = 0;
    repeating = timers.start(0, TimerKind::Repeating, [&] {
        if (++ticks == 3) repeating.reset();
    });
    turnUntil([&] { return ticks >= 3; });
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(repeating, nullptr);
}
