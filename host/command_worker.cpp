/*
 * Runs jobs on a thread owned by the object and hands the answers back through the Qt event loop.
 * Submitting appends a job under `m_mutex` and wakes `run`, which takes jobs from the front, works
 * on them outside the lock and posts each answer to the thread this object belongs to.
 */
#include "host/command_worker.h"

#include <QMetaObject>

namespace nivora {

CommandWorker::CommandWorker(HostContext context, Runner runner, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_runner(std::move(runner))
{
    // Both pointers must be settled before the thread starts, because `run` reads `m_context`
    // without the lock.
    if (!m_context.keyCache) m_context.keyCache = &m_keyCache;
    if (!m_context.fileRows) m_context.fileRows = &m_fileRows;
    m_thread = std::thread([this] { run(); });
}

CommandWorker::~CommandWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The lock is already released here; `run` needs it to see `m_stopping` and to drain the
    // queue.
    m_thread.join();
    // Answers posted to this object and not yet delivered are discarded with it.
}

void CommandWorker::submit(std::string command, boost::json::value arguments, AnswerHandler answer)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(command), std::move(arguments), std::move(answer)});
    }
    m_wake.notify_one();
}

void CommandWorker::submitTask(std::string name, Task task, AnswerHandler answer)
{
    {
        std::lock_guard lock(m_mutex);
        // A job with a task bypasses the runner, so its arguments stay JSON null.
        m_jobs.push_back(Job{std::move(name), nullptr, std::move(answer), std::move(task)});
    }
    m_wake.notify_one();
}

void CommandWorker::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // A stop still drains the queue: a stash or save already asked for is not dropped.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        Answer answer = [&]() -> Answer {
            // An exception leaving a thread's function would end the process, so a std::exception
            // becomes a failed answer.
            try {
                if (job.task) return job.task(m_context);
                return m_runner(m_context, job.command, job.arguments);
            } catch (const std::exception& e) {
                return fail("host command `" + job.command + "` failed: " + e.what());
            }
        }();
        QMetaObject::invokeMethod(
            this,
            [handler = std::move(job.answer), answer = std::move(answer)]() mutable {
                if (handler) handler(std::move(answer));
            },
            Qt::QueuedConnection);
    }
}

} // namespace nivora
