/*
 * Checks HostApi from both sides of its bridge. Most tests plug in FakeHost, which answers inside
 * the call itself, and compare the command name, the serialised arguments and the decoded result.
 * The last two use WorkerRig, where a real CommandWorker touches real files and answers arrive
 * only while the event loop runs. In both setups a failure from the host must reach the callback
 * unchanged, whereas an answer of the wrong shape becomes an error naming the command.
 */
#include "ui/host_client/host_api.h"

#include "host/command_bridge.h"
#include "host/command_worker.h"
#include "host/record_json.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/temp_folder.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <type_traits>

namespace json = boost::json;
using namespace nivora;

namespace {

// Records each call and answers it with the next canned answer.
// A faulty bridge may answer more than once (`repeats`).
struct FakeHost {
    std::vector<std::pair<std::string, json::value>> calls;
    // Stays in place after a call, so one value serves until a test replaces it. The initial null
    // is the answer that calls without a result accept.
    HostAnswer next = json::value(nullptr);
    int repeats = 1;

    HostCaller caller()
    {
        // The closure holds a pointer to this object, so the FakeHost has to outlive the HostApi
        // built from it and must not move. The answer is given before the call returns, which lets
        // tests inspect results on the next line.
        return [this](std::string command, json::value arguments, HostAnswerHandler answer) {
            calls.emplace_back(std::move(command), std::move(arguments));
            for (int i = 0; i < repeats; ++i) answer(next);
        };
    }
};

// The project is marked dirty on purpose: the worker test later sees that flag cleared in the
// project that a save answers with.
const char* kProject
    = R"({"id":"p1","name":"a/b:c","nodes":[{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
      R"("body":{"type":"doc"},"theme":"plain","tags":[],"collapsed":false,)"
      R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"}],)"
      R"("selectedId":"n1","dirty":true,"updatedAt":"2024-01-02T00:00:00.000Z"})";

Project project()
{
    return projectFromJson(json::parse(kProject)).value();
}

using Log = std::vector<std::string>;

// The describe overloads turn each decoded type into short text. `into` picks one by the type of
// the result, so a new result type needs its own overload here.
std::string describe(const Project& p)
{
    return p.id + " " + p.name;
}
std::string describe(const std::vector<Project>& projects)
{
    std::string ids;
    for (const Project& p : projects) ids += (ids.empty() ? "" : ",") + p.id;
    return ids;
}
std::string describe(const QString& text)
{
    return text.toStdString();
}
std::string describe(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

// What a typed call answered, as one line of the log.
template <class T>
HostDone<T> into(Log& log)
{
    // The log is captured by reference and must outlive the callback. The void branch has to be
    // `if constexpr`, because a Result<void> has no value to dereference and the last branch would
    // not compile for it.
    return [&log](Result<T> r) {
        if (!r) {
            log.push_back("error: " + r.error());
        } else if constexpr (std::is_void_v<T>) {
            log.push_back("ok");
        } else {
            log.push_back("ok: " + describe(*r));
        }
    };
}

// The real worker behind the API, with an application whose event loop brings the answers.
struct WorkerRig {
    WorkerRig() : app(argc, argv) {}

    // Runs the event loop until `done` holds, for 30 seconds at most.
    void waitFor(const std::function<bool()>& done)
    {
        // Reaching the limit is not reported here. The caller's own expectations then fail on the
        // events that are missing.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // rather than locals of the constructor. The array ends in a null pointer, as for main.
    static inline int argc = 1;
    static inline char name[] = "host_api_test";
    static inline char* argv[] = {name, nullptr};
    // Member order matters: the application is built first and destroyed last, and the worker goes
    // away before the platform and the folder it works with.
    QCoreApplication app;
    nivora::test::TempFolder folder;
    nivora::test::FakePlatform platform;
    CommandWorker worker{nivora::test::testContext(platform), runHostCommand};
    // The second function takes tasks that run code on the worker, which produced exports use.
    // Both functions feed the same worker, so commands and tasks share one order.
    HostApi api{[this](std::string command, json::value arguments, HostAnswerHandler answer) {
                    worker.submit(std::move(command), std::move(arguments), std::move(answer));
                },
                [this](std::string name, HostTask task, HostAnswerHandler answer) {
                    worker.submitTask(std::move(name), std::move(task), std::move(answer));
                }};
};

} // namespace

TEST(HostApi, EachCommandSendsItsArgumentsDecodesItsAnswerAndPassesFailuresOn)
{
    // The project goes through the parser and the serialiser once, so its text has the key order
    // of the real encoder and can be compared with the arguments character by character.
    const std::string projectText = json::serialize(projectToJson(project()));
    // One row drives three calls of the same method: a good answer, a host failure and a malformed
    // answer. The texts in `arguments` are compared as serialised JSON, so the order of the keys
    // counts too.
    struct Case {
        std::string command;
        std::function<void(const HostApi&, Log&)> call;
        std::string arguments;
        std::string answer;
        std::string decoded;
        // An answer of the wrong shape and the reason it is refused for.
        std::string malformed;
        std::string refusal;
    };
    const Case cases[] = {
        {"save_nvx",
         [](const HostApi& api, Log& log) { api.saveOutline("/x/ä.nvx", project(), std::nullopt, into<Project>(log)); },
         R"({"path":"/x/ä.nvx","project":)" + projectText + R"(,"password":null})", projectText, "ok: p1 a/b:c",
         R"("saved")", "invalid type for Project: expected an object"},
        {"load_nvx",
         [](const HostApi& api, Log& log) { api.loadOutline("/x/ä.nvx", QString("pw"), into<Project>(log)); },
         R"({"path":"/x/ä.nvx","password":"pw"})", projectText, "ok: p1 a/b:c", R"({"id":"p1"})",
         "missing field `name` in Project"},
        {"save_exit_drafts", [](const HostApi& api, Log& log) { api.saveExitDrafts({project()}, into<void>(log)); },
         R"({"projects":[)" + projectText + "]}", "null", "ok", "true", "expected null"},
        {"load_exit_drafts", [](const HostApi& api, Log& log) { api.loadExitDrafts(into<std::vector<Project>>(log)); },
         "{}", "[" + projectText + "]", "ok: p1", "[1]", "invalid type for Project: expected an object"},
        {"clear_exit_drafts", [](const HostApi& api, Log& log) { api.clearExitDrafts(into<void>(log)); }, "{}", "null",
         "ok", "{}", "expected null"},
        {"write_export", [](const HostApi& api, Log& log) { api.writeExport("/x/a.md", "# 表", into<void>(log)); },
         R"({"path":"/x/a.md","content":"# 表"})", "null", "ok", R"("/x/a.md")", "expected null"},
        {"read_text_file", [](const HostApi& api, Log& log) { api.readTextFile("/x/a.md", into<QString>(log)); },
         R"({"path":"/x/a.md"})", R"("本文")", "ok: 本文", "null", "expected a string"},
        {"read_image_file", [](const HostApi& api, Log& log) { api.readImageFile("/x/a.png", into<QByteArray>(log)); },
         R"({"path":"/x/a.png"})", "[0,137,255]", "ok: 00 89 ff", "[1,256]", "expected an array of bytes"},
        {"open_external_url",
         [](const HostApi& api, Log& log) { api.openExternalUrl("https://example.com/b?q%20r#f", into<void>(log)); },
         R"({"url":"https://example.com/b?q%20r#f"})", "null", "ok", "false", "expected null"},
        {"get_system_locale", [](const HostApi& api, Log& log) { api.systemLocale(into<QString>(log)); }, "{}",
         R"("zh-Hant-TW")", "ok: zh-Hant-TW", R"(["ja"])", "expected a string"},
    };
    // The text carries a code prefix and further colons, so any splitting or rewording on its way
    // through the API would show.
    const std::string failure = "INVALID_PASSWORD:書き込めません: disk full";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        FakeHost host;
        const HostApi api(host.caller());
        Log log;
        // The same call is repeated and only the canned answer changes, so the three log lines
        // differ by nothing but the answer.
        host.next = json::parse(c.answer);
        c.call(api, log);
        host.next = fail(failure);
        c.call(api, log);
        host.next = json::parse(c.malformed);
        c.call(api, log);

        // Stops here on a wrong count, before the first call is indexed below.
        ASSERT_EQ(host.calls.size(), 3u);
        EXPECT_EQ(host.calls[0].first, c.command);
        EXPECT_EQ(json::serialize(host.calls[0].second), c.arguments);
        // For load_nvx the three lines are "ok: p1 a/b:c", the failure text after "error: ", and
        // "error: unexpected answer of `load_nvx`: missing field `name` in Project".
        EXPECT_EQ(
            log,
            (Log{c.decoded, "error: " + failure, "error: unexpected answer of `" + c.command + "`: " + c.refusal}));
    }
}

TEST(HostApi, AnswersOnceWhenTheBridgeAnswersTwice)
{
    FakeHost host;
    host.repeats = 2;
    const HostApi api(host.caller());
    Log log;
    api.clearExitDrafts(into<void>(log));
    // The locale call needs a string, so the null that suited the previous call is replaced first.
    host.next = json::value("de");
    api.systemLocale(into<QString>(log));
    // Each bridge call delivered its answer twice. Passing on the repeats would give four lines
    // instead of two.
    EXPECT_EQ(log, (Log{"ok", "ok: de"}));
}

TEST(HostApi, OutlineCallsSendNullForNoPasswordAndTheEmptyTextAsAPassword)
{
    FakeHost host;
    HostApi api(host.caller());
    host.next = json::value(projectToJson(project()));

    std::vector<Result<Project>> answers;
    // Appends, so answers stay in call order and back() is the latest one.
    auto collect = [&answers](Result<Project> p) { answers.push_back(std::move(p)); };
    api.saveOutline("/x/ä.nvx", project(), std::nullopt, collect);
    api.saveOutline("/x/ä.nvx", project(), QString(""), collect);
    api.loadOutline("/x/ä.nvx", std::nullopt, collect);
    api.loadOutline("/x/ä.nvx", QString("pw"), collect);

    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[0].first, "save_nvx");
    EXPECT_EQ(json::serialize(host.calls[0].second),
              std::string(R"({"path":"/x/ä.nvx","project":)") + json::serialize(projectToJson(project()))
                  + R"(,"password":null})");
    // An empty text is a password in its own right and is sent as "", while nullopt is sent as
    // null. Merging the two would change what gets protected.
    EXPECT_EQ(host.calls[1].second.at("password"), "");
    EXPECT_EQ(host.calls[2].first, "load_nvx");
    EXPECT_EQ(json::serialize(host.calls[2].second), R"({"path":"/x/ä.nvx","password":null})");
    EXPECT_EQ(host.calls[3].second.at("password"), "pw");

    ASSERT_EQ(answers.size(), 4u);
    for (const Result<Project>& answer : answers) {
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer->name, "a/b:c");
    }

    // A host failure is handed over without the "unexpected answer" lead, so the code at its start
    // stays where a caller can test for it.
    host.next = fail("INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。");
    api.loadOutline("/x/a.nvx", QString(""), collect);
    ASSERT_FALSE(answers.back().ok());
    EXPECT_EQ(answers.back().error(), "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。");

    // The host succeeds here, but with a JSON string instead of an object, so the error comes from
    // decoding and names the command.
    host.next = json::value("not a project");
    api.loadOutline("/x/a.nvx", std::nullopt, collect);
    ASSERT_FALSE(answers.back().ok());
    EXPECT_EQ(answers.back().error(), "unexpected answer of `load_nvx`: invalid type for Project: expected an object");
}

TEST(HostApi, FileCommandsConvertTheirAnswers)
{
    FakeHost host;
    HostApi api(host.caller());

    // Starts empty, which separates a callback that never ran from one that received an error.
    std::optional<Result<void>> written;
    api.writeExport("/x/a.md", "# 表", [&written](Result<void> r) { written = r; });
    ASSERT_TRUE(written && written->ok());
    EXPECT_EQ(host.calls.back().first, "write_export");
    EXPECT_EQ(json::serialize(host.calls.back().second), R"({"path":"/x/a.md","content":"# 表"})");

    // A bridge of JSON alone gets a produced export as one text.
    written.reset();
    // The three pieces are joined in order into a single content argument: "# 表", then nothing,
    // then "\n本文\n". The empty piece must neither end the text nor add to it.
    api.writeExportAsProduced("/x/b.md", [](const auto& sink) { sink("# 表"), sink(""), sink("\n本文\n"); },
                              [&written](Result<void> r) { written = r; });
    ASSERT_TRUE(written && written->ok());
    EXPECT_EQ(json::serialize(host.calls.back().second), R"({"path":"/x/b.md","content":"# 表\n本文\n"})");

    host.next = json::value("本文");
    std::optional<Result<QString>> text;
    api.readTextFile("/x/a.md", [&text](Result<QString> r) { text = r; });
    ASSERT_TRUE(text && text->ok());
    EXPECT_EQ(**text, "本文");
    EXPECT_EQ(json::serialize(host.calls.back().second), R"({"path":"/x/a.md"})");

    struct Case {
        std::string answer;
        std::optional<QByteArray> bytes;
    };
    // Array elements must be whole numbers from 0 to 255: 137 becomes the byte 0x89, while 256, -1
    // and 1.5 are refused rather than wrapped or rounded. An empty array is valid and gives no
    // bytes. A row without bytes expects the refusal.
    const std::vector<Case> cases = {
        {"[0,137,255]", QByteArray("\0\x89\xff", 3)},
        {"[]", QByteArray()},
        {"[256]", std::nullopt},
        {"[-1]", std::nullopt},
        {"[1.5]", std::nullopt},
        {"\"abc\"", std::nullopt},
    };
    for (const Case& c : cases) {
        host.next = json::parse(c.answer);
        std::optional<Result<QByteArray>> bytes;
        api.readImageFile("/x/a.png", [&bytes](Result<QByteArray> r) { bytes = r; });
        ASSERT_TRUE(bytes.has_value());
        if (c.bytes) {
            ASSERT_TRUE(bytes->ok()) << c.answer;
            // The first star opens the optional, the second the Result.
            EXPECT_EQ(**bytes, *c.bytes);
        } else {
            ASSERT_FALSE(bytes->ok()) << c.answer;
            EXPECT_EQ(bytes->error(), "unexpected answer of `read_image_file`: expected an array of bytes");
        }
    }

    host.next = fail("画像ファイルは10MB以下にしてください。");
    std::optional<Result<QByteArray>> refused;
    api.readImageFile("/x/a.png", [&refused](Result<QByteArray> r) { refused = r; });
    ASSERT_TRUE(refused && !refused->ok());
    EXPECT_EQ(refused->error(), "画像ファイルは10MB以下にしてください。");
}

TEST(HostApi, SavesAndLoadsThroughTheWorkerWithAnswersOnTheInterfaceThread)
{
    WorkerRig rig;
    nivora::test::TempFolder& folder = rig.folder;
    HostApi& api = rig.api;

    const QString path = QString::fromStdString(folder.file("w.nvx"));
    std::vector<std::string> events;
    std::vector<std::thread::id> answerThreads;
    // Saved with an empty password, which still counts as protection for the loads that follow.
    // The event text also records whether the answered project is dirty.
    api.saveOutline(path, project(), QString(""), [&events](Result<Project> p) {
        events.push_back(p ? "saved " + std::string(p->dirty ? "dirty" : "clean") : p.error());
    });
    // All three calls are queued without waiting. This one can only reach the password check if
    // the save before it has finished, so it also tests the order of work.
    api.loadOutline(path, std::nullopt, [&events](Result<Project> p) { events.push_back(p ? "loaded" : p.error()); });
    api.loadOutline(path, QString(""), [&events, &answerThreads](Result<Project> p) {
        events.push_back(p ? "loaded " + *p->filePath : p.error());
        answerThreads.push_back(std::this_thread::get_id());
    });
    // Nothing may be answered before the event loop runs, however fast the worker is.
    EXPECT_TRUE(events.empty());

    const std::thread::id interfaceThread = std::this_thread::get_id();
    rig.waitFor([&] { return events.size() >= 3; });
    // Only the last callback records its thread, hence the single entry.
    EXPECT_EQ(answerThreads, std::vector<std::thread::id>{interfaceThread});
    EXPECT_EQ(events,
              (std::vector<std::string>{"saved clean", "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。",
                                        "loaded " + path.toStdString()}));
}

TEST(HostApi, ProducedExportsAreWrittenByTheWorkerInTurnAndAnsweredOnTheInterfaceThread)
{
    WorkerRig rig;
    nivora::test::TempFolder& folder = rig.folder;
    HostApi& api = rig.api;

    std::vector<std::string> events;
    std::vector<std::thread::id> producers;
    const std::string md = folder.file("out.md");
    const ExportPieces pieces = [&producers](const auto& sink) {
        // Notes the thread at every run, so the list shows both where the pieces were produced and
        // how often.
        producers.push_back(std::this_thread::get_id());
        sink("# 見出し\n");
        sink(std::string(100000, 'x'));
    };
    api.writeExportAsProduced(QString::fromStdString(md), pieces,
                              [&events](Result<void> r) { events.push_back(r ? "written" : r.error()); });
    // A plain command to the same path sits between two produced exports. The file must end up
    // holding "second", which also shows that none of the 100000 x characters written earlier
    // remain.
    api.writeExport(QString::fromStdString(md), "second", [&events](Result<void> r) {
        events.push_back(r ? "rewritten" : r.error());
    });
    // The .txt ending is refused with the message expected below, and the producer must not have
    // run for it.
    api.writeExportAsProduced(QString::fromStdString(folder.file("out.txt")), pieces,
                              [&events](Result<void> r) { events.push_back(r ? "written" : r.error()); });
    EXPECT_TRUE(events.empty());

    rig.waitFor([&] { return events.size() >= 3; });
    EXPECT_EQ(events, (std::vector<std::string>{"written", "rewritten", "MarkdownまたはHTMLファイルとして保存してください。"}));
    ASSERT_EQ(producers.size(), 1u) << "a refused path produces nothing";
    EXPECT_NE(producers[0], std::this_thread::get_id());
    std::ifstream in(md, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "second");
}
