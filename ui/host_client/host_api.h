#pragma once

#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"
#include "host/utility_commands.h"

#include <boost/json/value.hpp>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

using HostAnswer = Result<boost::json::value>;
using HostAnswerHandler = std::function<void(HostAnswer)>;
// Sends one command call to the host; the answer handler runs later on the interface thread.
using HostCaller = std::function<void(std::string command, boost::json::value arguments, HostAnswerHandler answer)>;
// Runs host work whose input cannot travel as JSON (a text produced while it is written) in
// turn with the commands, answering like a command; `name` is the command it stands for.
using HostTask = std::function<HostAnswer(const HostContext&)>;
using HostTaskRunner = std::function<void(std::string name, HostTask task, HostAnswerHandler answer)>;

// What a typed call answers with: the decoded result or the host's failure text, unchanged.
template <class T>
using HostDone = std::function<void(Result<T>)>;

// The interface's only way to the host: one typed call per host command. Each call answers
// exactly once, on the interface thread (where the caller delivers); an answer of the wrong
// shape is refused as "unexpected answer of `command`: …".
class HostApi {
public:
    explicit HostApi(HostCaller caller);
    // With a runner, exports are written by the host as they are produced; without one they go
    // to write_export as one text.
    HostApi(HostCaller caller, HostTaskRunner tasks);

    // save_nvx and load_nvx. An absent password is sent as null; the empty text is a password.
    void saveOutline(const QString& path, const Project& project, const std::optional<QString>& password,
                     HostDone<Project> done) const;
    void loadOutline(const QString& path, const std::optional<QString>& password, HostDone<Project> done) const;

    // save_exit_drafts (an empty list deletes the store), load_exit_drafts, clear_exit_drafts.
    void saveExitDrafts(const std::vector<Project>& projects, HostDone<void> done) const;
    void loadExitDrafts(HostDone<std::vector<Project>> done) const;
    void clearExitDrafts(HostDone<void> done) const;

    void writeExport(const QString& path, const QString& content, HostDone<void> done) const;
    // write_export of the text `produce` hands its sink, piece by piece (on the host's thread
    // when there is a task runner): the same file, bytes and failure texts.
    void writeExportAsProduced(const QString& path, ExportPieces produce, HostDone<void> done) const;
    void readTextFile(const QString& path, HostDone<QString> done) const;
    void readImageFile(const QString& path, HostDone<QByteArray> done) const;
    // open_external_url sends the address as given; checking it is the caller's part.
    void openExternalUrl(const QString& url, HostDone<void> done) const;
    // get_system_locale: the host's language tag, possibly empty.
    void systemLocale(HostDone<QString> done) const;

private:
    void call(std::string command, boost::json::value arguments, HostAnswerHandler answer) const;

    HostCaller m_caller;
    HostTaskRunner m_tasks;
};

} // namespace nivora
