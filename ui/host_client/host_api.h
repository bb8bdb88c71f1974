#pragma once

#include "host/records.h"
#include "host/result.h"
#include "ui/host_client/dialog_service.h"

#include <boost/json/value.hpp>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace nivora {

using HostAnswer = Result<boost::json::value>;
using HostAnswerHandler = std::function<void(HostAnswer)>;
// Sends one command call to the host; the answer handler runs later on the interface thread.
using HostCaller = std::function<void(std::string command, boost::json::value arguments, HostAnswerHandler answer)>;

// The name with each of \ / : * ? " < > | replaced by "_", followed by the extension.
QString suggestedFileName(const QString& name, const QString& extension);

// The interface's only way to the host: command calls and the window's file dialogs.
// Every asynchronous operation answers exactly once, on the interface thread.
class HostApi {
public:
    HostApi(HostCaller caller, DialogService& dialogs);

    void callHost(std::string command, boost::json::value arguments, HostAnswerHandler answer) const;

    // An absent password is sent as null; the empty text is a password.
    void saveOutline(const QString& path, const Project& project, const std::optional<QString>& password,
                     std::function<void(Result<Project>)> done) const;
    void loadOutline(const QString& path, const std::optional<QString>& password,
                     std::function<void(Result<Project>)> done) const;
    void writeExport(const QString& path, const QString& content, std::function<void(Result<void>)> done) const;
    void readTextFile(const QString& path, std::function<void(Result<QString>)> done) const;
    void readImageFile(const QString& path, std::function<void(Result<QByteArray>)> done) const;

    std::optional<QString> chooseOutlineFileToOpen() const;
    std::optional<QString> chooseOutlineFileToSave(const QString& name) const;
    std::optional<QString> chooseMarkdownFileToOpen() const;
    std::optional<QString> chooseMarkdownFileToSave(const QString& name) const;

    DialogService& dialogs() const { return m_dialogs; }

private:
    HostCaller m_caller;
    DialogService& m_dialogs;
};

} // namespace nivora
