#pragma once

#include "host/host_context.h"
#include "host/key_cache.h"
#include "host/result.h"

#include <boost/json/value.hpp>

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace nivora {

// Runs host commands one at a time, in arrival order, on one thread of its own, so that a
// save or a key derivation never holds up the window. Each answer is delivered on the thread
// that owns this object (the interface thread), never from inside submit().
class CommandWorker : public QObject {
    Q_OBJECT
public:
    using Answer = Result<boost::json::value>;
    using AnswerHandler = std::function<void(Answer)>;
    using Runner = std::function<Answer(const HostContext&, std::string_view, const boost::json::value&)>;

    // A context without a key cache or file records gets the worker's own, which live as long
    // as the worker.
    CommandWorker(HostContext context, Runner runner, QObject* parent = nullptr);
    // Lets the commands already submitted finish; their answers are no longer delivered.
    ~CommandWorker() override;

    void submit(std::string command, boost::json::value arguments, AnswerHandler answer);
    // Work of a host command whose input is not JSON (an export written as it is produced),
    // run in turn with the commands; `name` stands for it in a failure text.
    using Task = std::function<Answer(const HostContext&)>;
    void submitTask(std::string name, Task task, AnswerHandler answer);

private:
    struct Job {
        std::string command;
        boost::json::value arguments;
        AnswerHandler answer;
        Task task;
    };

    void run();

    KeyCache m_keyCache;
    FileRowsRecords m_fileRows;
    HostContext m_context;
    Runner m_runner;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace nivora
