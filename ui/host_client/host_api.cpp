#include "ui/host_client/host_api.h"

#include "host/record_json.h"

#include <boost/json.hpp>

namespace nivora {

namespace json = boost::json;

namespace {

const FileDialogFilter kOutlineFilter{QStringLiteral("Nivora Outline File"), {QStringLiteral("nvx")}};
const FileDialogFilter kMarkdownFilter{QStringLiteral("Markdown"), {QStringLiteral("md")}};

json::value text(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    return json::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

json::value optionalText(const std::optional<QString>& value)
{
    return value ? text(*value) : json::value(nullptr);
}

Error unexpectedAnswer(std::string_view command, std::string_view detail)
{
    return fail("unexpected answer of `" + std::string(command) + "`: " + std::string(detail));
}

Result<Project> projectAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return fail(answer.error());
    Result<Project> project = projectFromJson(*answer);
    if (!project) return unexpectedAnswer(command, project.error());
    return project;
}

Result<void> nullAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return fail(answer.error());
    if (!answer->is_null()) return unexpectedAnswer(command, "expected null");
    return {};
}

Result<QString> textAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return fail(answer.error());
    if (!answer->is_string()) return unexpectedAnswer(command, "expected a string");
    const json::string& s = answer->get_string();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

Result<QByteArray> bytesAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return fail(answer.error());
    if (!answer->is_array()) return unexpectedAnswer(command, "expected an array of bytes");
    const json::array& items = answer->get_array();
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto byte = items[i].if_int64();
        if (!byte || *byte < 0 || *byte > 255) return unexpectedAnswer(command, "expected an array of bytes");
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(*byte);
    }
    return bytes;
}

std::optional<QString> nonEmpty(std::optional<QString> path)
{
    if (path && path->isEmpty()) return std::nullopt;
    return path;
}

} // namespace

QString suggestedFileName(const QString& name, const QString& extension)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    QString out = name;
    for (QChar& c : out) {
        if (kForbidden.contains(c)) c = QLatin1Char('_');
    }
    return out + extension;
}

HostApi::HostApi(HostCaller caller, DialogService& dialogs) : m_caller(std::move(caller)), m_dialogs(dialogs) {}

void HostApi::callHost(std::string command, json::value arguments, HostAnswerHandler answer) const
{
    m_caller(std::move(command), std::move(arguments), std::move(answer));
}

void HostApi::saveOutline(const QString& path, const Project& project, const std::optional<QString>& password,
                          std::function<void(Result<Project>)> done) const
{
    json::object args;
    args.emplace("path", text(path));
    args.emplace("project", projectToJson(project));
    args.emplace("password", optionalText(password));
    callHost("save_nvx", std::move(args),
             [done = std::move(done)](HostAnswer answer) { done(projectAnswer("save_nvx", answer)); });
}

void HostApi::loadOutline(const QString& path, const std::optional<QString>& password,
                          std::function<void(Result<Project>)> done) const
{
    json::object args;
    args.emplace("path", text(path));
    args.emplace("password", optionalText(password));
    callHost("load_nvx", std::move(args),
             [done = std::move(done)](HostAnswer answer) { done(projectAnswer("load_nvx", answer)); });
}

void HostApi::writeExport(const QString& path, const QString& content, std::function<void(Result<void>)> done) const
{
    json::object args;
    args.emplace("path", text(path));
    args.emplace("content", text(content));
    callHost("write_export", std::move(args),
             [done = std::move(done)](HostAnswer answer) { done(nullAnswer("write_export", answer)); });
}

void HostApi::readTextFile(const QString& path, std::function<void(Result<QString>)> done) const
{
    json::object args;
    args.emplace("path", text(path));
    callHost("read_text_file", std::move(args),
             [done = std::move(done)](HostAnswer answer) { done(textAnswer("read_text_file", answer)); });
}

void HostApi::readImageFile(const QString& path, std::function<void(Result<QByteArray>)> done) const
{
    json::object args;
    args.emplace("path", text(path));
    callHost("read_image_file", std::move(args),
             [done = std::move(done)](HostAnswer answer) { done(bytesAnswer("read_image_file", answer)); });
}

std::optional<QString> HostApi::chooseOutlineFileToOpen() const
{
    return nonEmpty(m_dialogs.chooseFileToOpen({kOutlineFilter}));
}

std::optional<QString> HostApi::chooseOutlineFileToSave(const QString& name) const
{
    return nonEmpty(m_dialogs.chooseFileToSave({kOutlineFilter}, suggestedFileName(name, QStringLiteral(".nvx"))));
}

std::optional<QString> HostApi::chooseMarkdownFileToOpen() const
{
    return nonEmpty(m_dialogs.chooseFileToOpen({kMarkdownFilter}));
}

std::optional<QString> HostApi::chooseMarkdownFileToSave(const QString& name) const
{
    return nonEmpty(m_dialogs.chooseFileToSave({kMarkdownFilter}, suggestedFileName(name, QStringLiteral(".md"))));
}

} // namespace nivora
