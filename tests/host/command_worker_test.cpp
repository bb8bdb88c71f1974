/*
 * Checks a worker that runs submitted commands one after another on a thread of its own and
 * delivers the answers through the Qt event loop. A runner that sleeps briefly and logs its
 * command, thread and key cache takes the place of real commands. Each test first makes sure that
 * the application object exists, then submits work and processes events, since answers arrive only
 * while events are processed. The log is written on the worker's thread and read by the tests once
 * the work is done.
 */
#include "host/command_worker.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace json = boost::json;
using namespace nivora;

namespace {

// QCoreApplication keeps references to argc and argv for as long as it lives, so these are static
// like the object itself. The first call creates it and later tests share it, as a process may
// have only one.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "command_worker_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until the condition holds or a generous deadline passes.
bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more, so a timeout returns false and a condition met in the last round still
    // counts.
    return done();
}

// The mutex guards the three lists; the two counters are atomic because the runner changes them
// outside the lock.
struct RunLog {
    std::mutex mutex;
    std::vector<std::string> commands;
    std::vector<std::thread::id> threads;
    std::vector<const KeyCache*> caches;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
};

// The runner refers to `log` and does not copy it. Tests declare the log before the worker, so it
// is still there while the worker's destructor finishes the remaining commands.
CommandWorker::Runner slowRunner(RunLog& log)
{
    return [&log](const HostContext& context, std::string_view command, const json::value& arguments) {
        const int now = ++log.running;
        int seen = log.maxRunning.load();
        // Raises the maximum without a lock. A failed exchange loads the current value into
        // `seen`, and the loop ends once that is no smaller than `now`.
        while (now > seen && !log.maxRunning.compare_exchange_weak(seen, now)) {}
        // Makes each command last long enough for two running at once to overlap and show up in
        // `maxRunning`.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
            std::lock_guard lock(log.mutex);
            log.commands.emplace_back(command);
            log.threads.push_back(std::this_thread::get_id());
            log.caches.push_back(context.keyCache);
        }
        --log.running;
        if (command == "bad") return CommandWorker::Answer(fail("bad: " + json::serialize(arguments)));
        return CommandWorker::Answer(arguments);
    };
}

} // namespace

TEST(CommandWorker, RunsOneAtATimeInOrderOffTheInterfaceThreadAndAnswersOnIt)
{
    application();
    RunLog log;
    CommandWorker worker(HostContext{}, slowRunner(log));

    std::vector<std::string> answers;
    std::vector<std::thread::id> answerThreads;
    for (int i = 0; i < 20; ++i) {
        const std::string command = i == 7 ? "bad" : "c" + std::to_string(i);
        worker.submit(command, json::value(i), [&answers, &answerThreads](CommandWorker::Answer answer) {
            answers.push_back(answer ? json::serialize(*answer) : answer.error());
            answerThreads.push_back(std::this_thread::get_id());
        });
    }
    EXPECT_TRUE(answers.empty()) << "answers never arrive from inside submit()";
    ASSERT_TRUE(processEventsUntil([&] { return answers.size() == 20; }));

    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i == 7 ? "bad: 7" : std::to_string(i));
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(log.maxRunning.load(), 1);
    // The list can be read without the lock here, as all 20 answers are in and the runner has made
    // its last entry.
    for (std::thread::id id : log.threads) {
        EXPECT_EQ(id, log.threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    for (std::thread::id id : answerThreads) EXPECT_EQ(id, std::this_thread::get_id());
    // One key cache serves every command of the run.
    ASSERT_NE(log.caches.front(), nullptr);
    for (const KeyCache* cache : log.caches) EXPECT_EQ(cache, log.caches.front());
}

TEST(CommandWorker, DestructionFinishesSubmittedCommandsWithoutAnsweringThem)
{
    application();
    RunLog log;
    int answered = 0;
    {
        CommandWorker worker(HostContext{}, slowRunner(log));
        for (int i = 0; i < 5; ++i)
            worker.submit("c", json::value(i), [&answered](CommandWorker::Answer) { ++answered; });
    }
    // Gives an answer that was still queued the chance to arrive; without this, a count of 0 would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.commands.size(), 5u);
    EXPECT_EQ(answered, 0);
}

TEST(CommandWorker, AnExceptionInACommandBecomesAnErrorText)
{
    application();
    CommandWorker worker(HostContext{},
                         [](const HostContext&, std::string_view, const json::value&) -> CommandWorker::Answer {
                             throw std::runtime_error("out of memory");
                         });
    std::optional<std::string> error;
    worker.submit("save_nvx", json::object{}, [&error](CommandWorker::Answer answer) { error = answer.error(); });
    ASSERT_TRUE(processEventsUntil([&] { return error.has_value(); }));
    EXPECT_EQ(*error, "host command `save_nvx` failed: out of memory");
}

TEST(CommandWorker, TasksTakeTheirTurnWithCommandsOnTheSameThread)
{
    application();
    RunLog log;
    CommandWorker worker(HostContext{}, slowRunner(log));

    std::vector<std::string> answers;
    const auto record = [&answers](CommandWorker::Answer answer) {
        answers.push_back(answer ? json::serialize(*answer) : answer.error());
    };
    worker.submit("c0", json::value(0), record);
    // A task sees the worker's context and runs where the commands run.
    worker.submitTask(
        "export",
        [&log](const HostContext& context) -> CommandWorker::Answer {
            std::lock_guard lock(log.mutex);
            log.commands.emplace_back("task");
            log.threads.push_back(std::this_thread::get_id());
            log.caches.push_back(context.keyCache);
            return json::value("written");
        },
        record);
    worker.submitTask(
        "write_export",
        [](const HostContext&) -> CommandWorker::Answer { throw std::runtime_error("disk gone"); }, record);
    worker.submit("c1", json::value(1), record);
    ASSERT_TRUE(processEventsUntil([&] { return answers.size() == 4; }));

    EXPECT_EQ(answers, (std::vector<std::string>{"0", "\"written\"", "host command `write_export` failed: disk gone", "1"}));
    // Three entries for four answers, because the failing task throws before it logs anything.
    EXPECT_EQ(log.commands, (std::vector<std::string>{"c0", "task", "c1"}));
    for (std::thread::id id : log.threads) EXPECT_EQ(id, log.threads.front());
    for (const KeyCache* cache : log.caches) EXPECT_EQ(cache, log.caches.front());
}
