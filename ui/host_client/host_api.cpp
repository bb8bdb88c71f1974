/*
 * Turns typed calls into named host commands with JSON arguments, and the JSON answers back into
 * typed results. A method builds its arguments and passes them to call() with a handler that
 * decodes the answer and then runs the caller's callback. Failures from the host reach the
 * callback unchanged, while an answer of the wrong shape becomes a failure naming the command.
 * Exports produced in pieces can bypass the command route and run as a task, if a task runner was
 * given.
 */
#include "ui/host_client/host_api.h"

#include "host/record_json.h"

#include <boost/json.hpp>

#include <memory>

namespace nivora {

namespace json = boost::json;

namespace {

json::value text(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // The explicit length keeps text with embedded null characters whole.
    return json::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

json::value optionalText(const std::optional<QString>& value)
{
    // An absent value is sent as JSON null, so the key is present either way and an empty string
    // stays distinct from none.
    return value ? text(*value) : json::value(nullptr);
}

json::object pathArgument(const QString& path)
{
    json::object args;
    args.emplace("path", text(path));
    return args;
}

Error unexpectedAnswer(std::string_view command, std::string_view detail)
{
    // For example "unexpected answer of `write_export`: expected null".
    return fail("unexpected answer of `" + std::string(command) + "`: " + std::string(detail));
}

// Each decoder passes a failure on as it came and refuses an answer of the wrong shape.
Result<Project> projectAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return answer.failure();
    Result<Project> project = projectFromJson(*answer);
    if (!project) return unexpectedAnswer(command, project.error());
    return project;
}

Result<std::vector<Project>> projectsAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return answer.failure();
    Result<std::vector<Project>> projects = projectsFromJson(*answer);
    if (!projects) return unexpectedAnswer(command, projects.error());
    return projects;
}

Result<void> nullAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return answer.failure();
    // Commands without a result answer JSON null; anything else is refused, not ignored.
    if (!answer->is_null()) return unexpectedAnswer(command, "expected null");
    return {};
}

Result<QString> textAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return answer.failure();
    if (!answer->is_string()) return unexpectedAnswer(command, "expected a string");
    const json::string& s = answer->get_string();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

Result<QByteArray> bytesAnswer(std::string_view command, const HostAnswer& answer)
{
    if (!answer) return answer.failure();
    if (!answer->is_array()) return unexpectedAnswer(command, "expected an array of bytes");
    const json::array& items = answer->get_array();
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only signed integers from 0 to 255 pass: 255 is stored as the byte 0xFF, while 256, -1
        // or 5.0 refuses the whole answer.
        const auto byte = items[i].if_int64();
        if (!byte || *byte < 0 || *byte > 255) return unexpectedAnswer(command, "expected an array of bytes");
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(*byte);
    }
    return bytes;
}

// The handler that decodes the answer of `command` for `done`.
template <class T>
HostAnswerHandler decodedBy(Result<T> (*decode)(std::string_view, const HostAnswer&), const char* command,
                            HostDone<T> done)
{
    // The command is captured as a bare pointer and read when the answer comes, so it must outlive
    // the call; the callers here pass string literals.
    return [decode, command, done = std::move(done)](HostAnswer answer) { done(decode(command, answer)); };
}

} // namespace

// Leaves m_tasks empty, which makes writeExportAsProduced gather the content and send it as a
// command.
HostApi::HostApi(HostCaller caller) : m_caller(std::move(caller)) {}

HostApi::HostApi(HostCaller caller, HostTaskRunner tasks) : m_caller(std::move(caller)), m_tasks(std::move(tasks)) {}

void HostApi::call(std::string command, json::value arguments, HostAnswerHandler answer) const
{
    // A faulty bridge that answers twice is not passed on: every call answers exactly once.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared, not captured by value, so that copies of the handler still count as one
    // answer.
    m_caller(std::move(command), std::move(arguments), [answered, answer = std::move(answer)](HostAnswer result) {
        if (*answered) return;
        *answered = true;
        answer(std::move(result));
    });
}

void HostApi::saveOutline(const QString& path, const Project& project, const std::optional<QString>& password,
                          HostDone<Project> done) const
{
    json::object args = pathArgument(path);
    args.emplace("project", projectToJson(project));
    args.emplace("password", optionalText(password));
    // The name is given twice, once to send and once for error texts; keep the two the same.
    call("save_nvx", std::move(args), decodedBy(projectAnswer, "save_nvx", std::move(done)));
}

void HostApi::loadOutline(const QString& path, const std::optional<QString>& password, HostDone<Project> done) const
{
    json::object args = pathArgument(path);
    args.emplace("password", optionalText(password));
    call("load_nvx", std::move(args), decodedBy(projectAnswer, "load_nvx", std::move(done)));
}

void HostApi::saveExitDrafts(const std::vector<Project>& projects, HostDone<void> done) const
{
    json::object args;
    args.emplace("projects", projectsToJson(projects));
    call("save_exit_drafts", std::move(args), decodedBy(nullAnswer, "save_exit_drafts", std::move(done)));
}

void HostApi::loadExitDrafts(HostDone<std::vector<Project>> done) const
{
    call("load_exit_drafts", json::object{}, decodedBy(projectsAnswer, "load_exit_drafts", std::move(done)));
}

void HostApi::clearExitDrafts(HostDone<void> done) const
{
    call("clear_exit_drafts", json::object{}, decodedBy(nullAnswer, "clear_exit_drafts", std::move(done)));
}

void HostApi::writeExport(const QString& path, const QString& content, HostDone<void> done) const
{
    json::object args = pathArgument(path);
    args.emplace("content", text(content));
    call("write_export", std::move(args), decodedBy(nullAnswer, "write_export", std::move(done)));
}

void HostApi::writeExportAsProduced(const QString& path, ExportPieces produce, HostDone<void> done) const
{
    // Without a task runner the pieces are joined into one string, so the whole export is in
    // memory before it is sent.
    if (!m_tasks) {
        std::string content;
        produce([&content](std::string_view piece) { content.append(piece); });
        json::object args = pathArgument(path);
        args.emplace("content", json::string(content));
        call("write_export", std::move(args), decodedBy(nullAnswer, "write_export", std::move(done)));
        return;
    }
    // The task owns its path and producer and doesn't capture this object, so it can run after the
    // method has returned.
    HostTask task = [path = path.toStdString(), produce = std::move(produce)](const HostContext&) -> HostAnswer {
        // The qualified name is needed: inside the class, the plain one finds this method instead
        // of the free function.
        Result<void> written = nivora::writeExportAsProduced(path, produce);
        if (!written) return written.failure();
        // Success is reported as null because nullAnswer decodes this result just as it does a
        // command's.
        return json::value(nullptr);
    };
    // This route doesn't pass through call(), so it needs its own guard against a second answer.
    auto answered = std::make_shared<bool>(false);
    m_tasks("write_export", std::move(task),
            [answered, answer = decodedBy(nullAnswer, "write_export", std::move(done))](HostAnswer result) {
                if (*answered) return;
                *answered = true;
                answer(std::move(result));
            });
}

void HostApi::readTextFile(const QString& path, HostDone<QString> done) const
{
    call("read_text_file", pathArgument(path), decodedBy(textAnswer, "read_text_file", std::move(done)));
}

void HostApi::readImageFile(const QString& path, HostDone<QByteArray> done) const
{
    // The image arrives as a JSON array of numbers, one for each byte, which bytesAnswer checks
    // and packs.
    call("read_image_file", pathArgument(path), decodedBy(bytesAnswer, "read_image_file", std::move(done)));
}

void HostApi::openExternalUrl(const QString& url, HostDone<void> done) const
{
    json::object args;
    args.emplace("url", text(url));
    call("open_external_url", std::move(args), decodedBy(nullAnswer, "open_external_url", std::move(done)));
}

void HostApi::systemLocale(HostDone<QString> done) const
{
    call("get_system_locale", json::object{}, decodedBy(textAnswer, "get_system_locale", std::move(done)));
}

} // namespace nivora
