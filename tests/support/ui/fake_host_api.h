/*
 * Puts under the test's control what otherwise depends on a host, a user or the passing of time.
 * Host calls wait in FakeHostCalls until answered, dialogs take their answers from queues filled
 * beforehand, and timers fire only inside advance(). StateRig builds a workspace state over one
 * memory store and scripted dialogs; WorkflowRig adds the host, timers, downloads, clock and ids
 * and connects them all to FileWorkflows. A test can so change a project, move time, answer the
 * waiting call and then look at what was recorded.
 */
#pragma once

// Fakes of the interface's services for the file workflows: a host whose answers the test
// gives by hand, scripted dialogs, hand-moved timers and a download catcher. Header-only, so
// the support library needs nothing from nivora_core.

#include "host/record_json.h"
#include "ui/host_client/download_offer.h"
#include "ui/host_client/host_api.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/file_workflows_timers.h"

#include <boost/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nivora::testing {

// Records every call and keeps it waiting until the test answers it.
class FakeHostCalls {
public:
    // Answered calls stay in the list, so their arguments can still be inspected afterwards.
    struct Call {
        std::string command;
        boost::json::value arguments;
        HostAnswerHandler answer;
        bool answered = false;
    };

    // The returned function holds `this`, so this object must stay in place and outlive whatever
    // calls it.
    HostCaller caller()
    {
        return [this](std::string command, boost::json::value arguments, HostAnswerHandler answer) {
            m_calls.push_back({std::move(command), std::move(arguments), std::move(answer)});
        };
    }

    const std::deque<Call>& calls() const { return m_calls; }
    std::vector<const Call*> callsOf(const std::string& command) const
    {
        std::vector<const Call*> found;
        for (const Call& call : m_calls)
            if (call.command == command) found.push_back(&call);
        return found;
    }
    std::size_t pending() const
    {
        std::size_t n = 0;
        for (const Call& call : m_calls) n += call.answered ? 0 : 1;
        return n;
    }
    // The oldest unanswered call of this command.
    Call* waiting(const std::string& command)
    {
        for (Call& call : m_calls)
            if (!call.answered && call.command == command) return &call;
        return nullptr;
    }
    // Answers the oldest unanswered call of `command`; false when there is none.
    bool answer(const std::string& command, HostAnswer answer)
    {
        Call* call = waiting(command);
        if (!call) return false;
        // Marked before the handler runs: if the handler answers or issues the same command again,
        // waiting() no longer finds this call.
        call->answered = true;
        HostAnswerHandler handler = call->answer;
        handler(std::move(answer));
        return true;
    }
    // Answers a waiting save_nvx as the host does: the sent project, clean, with the path.
    bool answerSave()
    {
        Call* call = waiting("save_nvx");
        if (!call) return false;
        // The arguments must be an object with project, path and password; at() throws when one is
        // missing.
        const boost::json::object& args = call->arguments.as_object();
        Project saved = projectFromJson(args.at("project")).value();
        saved.dirty = false;
        saved.filePath = std::string(args.at("path").as_string());
        // Only null means no password. Any other value, even an empty string, marks the project as
        // protected.
        saved.passwordProtected = !args.at("password").is_null();
        return answer("save_nvx", boost::json::value(projectToJson(saved)));
    }
    bool fail(const std::string& command, const std::string& text) { return answer(command, fail(text)); }
    bool answerOk(const std::string& command) { return answer(command, boost::json::value(nullptr)); }

private:
    static Error fail(const std::string& text) { return Error{text}; }
    // A deque, because appending leaves references to its elements valid: callsOf() and waiting()
    // hand out pointers into it, and a handler run by answer() may add further calls.
    std::deque<Call> m_calls;
};

// Dialogs whose answers the test queues; every shown text is recorded.
class ScriptedDialogs : public DialogService {
public:
    // Each dialog takes one entry from the front of its queue. A queued std::nullopt and an empty
    // queue both give the caller no value.
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> promptAnswers;
    std::deque<bool> confirmAnswers;

    std::vector<QString> suggestedNames;
    std::vector<QString> messages;
    std::vector<QString> confirmations;
    std::vector<PromptRequest> prompts;
    // Counts calls of chooseFileToOpen() and never goes down.
    int openDialogs = 0;

    std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>&) override
    {
        ++openDialogs;
        return take(openAnswers);
    }
    std::optional<QString> chooseFileToSave(const std::vector<FileDialogFilter>&, const QString& name) override
    {
        suggestedNames.push_back(name);
        return take(saveAnswers);
    }
    void showMessage(const QString& text) override { messages.push_back(text); }
    bool confirm(const QString& text) override
    {
        confirmations.push_back(text);
        // With nothing queued the answer is no, so a test of the confirmed path must queue true.
        if (confirmAnswers.empty()) return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::optional<QString> prompt(const PromptRequest& request) override
    {
        prompts.push_back(request);
        return take(promptAnswers);
    }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>>& answers)
    {
        if (answers.empty()) return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Time moves only when the test says so.
class ManualTimers : public Timers {
public:
    // The entry is shared by the timer list and the returned handle. The caller must keep the
    // handle, since destroying it switches the timer off; the list still holds the entry, so a
    // callback may destroy its own timer while advance() is working.
    std::unique_ptr<Timer> start(int milliseconds, TimerKind kind, std::function<void()> fire) override
    {
        auto entry = std::make_shared<Entry>(Entry{m_now + milliseconds, milliseconds, kind, std::move(fire), true});
        m_entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    long long now() const { return m_now; }
    // Fires everything due up to now + ms, in time order.
    void advance(long long milliseconds)
    {
        // The end is fixed here, but the list is searched anew each round, so a timer started by a
        // callback also fires if it falls due by then.
        const long long end = m_now + milliseconds;
        for (;;) {
            std::shared_ptr<Entry> next;
            // Only a strictly earlier time replaces the choice, so timers due at the same moment
            // fire in the order they were started.
            for (const auto& entry : m_entries)
                if (entry->active && entry->due <= end && (!next || entry->due < next->due)) next = entry;
            if (!next) break;
            // The clock stands at the due time while the callback runs, so a timer started there
            // counts from that moment and not from the end.
            m_now = next->due;
            // The entry is updated before it fires, so a single shot is already inactive in its
            // own callback. A repeating timer of 100 started at 0 fires at 100 and 200 during
            // advance(250) and is next due at 300. The minimum of 1 keeps an interval of 0 from
            // holding the loop at one moment for ever.
            if (next->kind == TimerKind::SingleShot)
                next->active = false;
            else
                next->due += std::max(1, next->interval);
            std::function<void()> fire = next->fire;
            fire();
        }
        m_now = end;
    }
    std::size_t activeCount() const
    {
        std::size_t n = 0;
        for (const auto& entry : m_entries) n += entry->active ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        long long due;
        int interval;
        TimerKind kind;
        std::function<void()> fire;
        bool active;
    };
    class Handle : public Timer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
        ~Handle() override { m_entry->active = false; }
        bool isActive() const override { return m_entry->active; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    long long m_now = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// Keeps what was offered and answers Saved, so callers go on as after a successful download.
class CaughtDownloads : public DownloadOffer {
public:
    struct Download {
        QString fileName;
        QByteArray bytes;
        QString mediaType;
    };
    std::vector<Download> downloads;
    DownloadOutcome offerDownload(const QString& fileName, const QByteArray& bytes, const QString& mediaType) override
    {
        downloads.push_back({fileName, bytes, mediaType});
        return DownloadOutcome::Saved;
    }
};

} // namespace nivora::testing

#include "ui/i18n/localisation.h"
#include "ui/model/memory_settings_store.h"
#include "ui/outline/template_library.h"
#include "ui/shell/file_workflows.h"
#include "ui/shell/settings.h"
#include "ui/shell/workspace_state.h"

namespace nivora::testing {

// The state owner over a memory store and scripted dialogs, in Japanese.
struct StateRig {
    explicit StateRig(Workspace initial)
        : settings(store),
          localisation(store, QStringLiteral("ja-JP"), {}),
          templates(store),
          state(std::move(initial), {dialogs, templates, settings, localisation})
    {}

    // Members are built in this order, whatever the initialiser list says. The dialogs and the
    // store come first because the later members are constructed from them, and the state comes
    // last.
    ScriptedDialogs dialogs;
    MemorySettingsStore store;
    Settings settings;
    Localisation localisation;
    TemplateLibrary templates;
    WorkspaceState state;
};

// The first project becomes the active one. The list must not be empty, since front() is called on
// it.
inline Workspace workspaceOf(std::vector<Project> projects)
{
    Workspace workspace{std::move(projects), {}};
    workspace.activeProjectId = workspace.projects.front().id;
    return workspace;
}

// A workspace and file workflows over the fakes above; texts are shown untranslated.
struct WorkflowRig {
    // The references name parts of `owner`, which must be declared before them. The lambdas
    // capture `this` and read clock, idCount and destroyFailure when called, so a test can change
    // these between calls, but the rig must not be moved. Ids come out as "fresh-1", "fresh-2" and
    // so on.
    explicit WorkflowRig(std::vector<Project> projects, int autosaveMinutes = 0)
        : owner(workspaceOf(std::move(projects))),
          dialogs(owner.dialogs),
          store(owner.store),
          state(owner.state),
          flows(state,
                FileWorkflowServices{host, dialogs, store, timers, downloads, [this] { return clock; },
                                     [](const QString& s) { return s; }, [] { return QStringLiteral("en"); },
                                     [this] { return "fresh-" + std::to_string(++idCount); },
                                     [this]() -> Result<void> {
                                         // Attempts are counted even when the test has them fail.
                                         ++destroyCalls;
                                         if (destroyFailure) return Error{*destroyFailure};
                                         return {};
                                     }},
                autosaveMinutes)
    {}

    const Workspace& workspace() const { return state.workspace(); }
    const Project& project(std::size_t i) const { return workspace().projects.at(i); }
    // Any change of one project, as an edit of the active project would book it.
    void change(std::size_t i, const std::function<void(Project&)>& edit)
    {
        // The update works on the active project only, so project i is activated for the edit and
        // the former one afterwards. The id is copied because the workspace's own string changes
        // in between.
        const std::string active = workspace().activeProjectId;
        state.activateProject(project(i).id);
        state.updateActiveProject([&](const Project& p) -> std::optional<Project> {
            Project next = p;
            edit(next);
            return next;
        });
        state.activateProject(active);
    }
    // Renames the first node, so the project must have one.
    void edit(std::size_t i, const std::string& title)
    {
        change(i, [&](Project& p) { p.nodes.front().title = title; });
    }

    FakeHostCalls calls;
    StateRig owner;
    ScriptedDialogs& dialogs;
    MemorySettingsStore& store;
    WorkspaceState& state;
    HostApi host{calls.caller()};
    ManualTimers timers;
    CaughtDownloads downloads;
    // Stands still until a test assigns it; advancing the timers does not move it.
    QDateTime clock = QDateTime(QDate(2025, 3, 4), QTime(9, 5), Qt::LocalTime);
    int idCount = 0;
    int destroyCalls = 0;
    std::optional<std::string> destroyFailure;
    // Declared last, so the workflows are built after the services they use and destroyed before
    // them.
    FileWorkflows flows;
};

} // namespace nivora::testing
