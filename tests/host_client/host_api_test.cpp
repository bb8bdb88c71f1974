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

#include <thread>

namespace json = boost::json;
using namespace nivora;

namespace {

class FakeDialogs : public DialogService {
public:
    std::optional<QString> answer;
    std::vector<FileDialogFilter> filters;
    QString suggestedName;
    int opened = 0;

    std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>& f) override
    {
        ++opened;
        filters = f;
        return answer;
    }
    std::optional<QString> chooseFileToSave(const std::vector<FileDialogFilter>& f, const QString& name) override
    {
        ++opened;
        filters = f;
        suggestedName = name;
        return answer;
    }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> prompt(const PromptRequest&) override { return std::nullopt; }
};

// Records each call and answers it with the next canned answer.
struct FakeHost {
    std::vector<std::pair<std::string, json::value>> calls;
    HostAnswer next = json::value(nullptr);

    HostCaller caller()
    {
        return [this](std::string command, json::value arguments, HostAnswerHandler answer) {
            calls.emplace_back(std::move(command), std::move(arguments));
            answer(next);
        };
    }
};

const char* kProject =
    R"({"id":"p1","name":"a/b:c","nodes":[{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
    R"("body":{"type":"doc"},"theme":"plain","tags":[],"collapsed":false,)"
    R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"}],)"
    R"("selectedId":"n1","dirty":true,"updatedAt":"2024-01-02T00:00:00.000Z"})";

Project project()
{
    return projectFromJson(json::parse(kProject)).value();
}

bool sameFilters(const std::vector<FileDialogFilter>& filters, const QString& name, const QString& extension)
{
    return filters.size() == 1 && filters[0].name == name && filters[0].extensions == QStringList{extension};
}

} // namespace

TEST(HostApi, SuggestedFileNamesReplaceTheNineReservedCharacters)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"a/b:c", "a_b_c.nvx"},
        {"\\/:*?\"<>|", "_________.nvx"},
        {"メモ v1.2 (草稿)", "メモ v1.2 (草稿).nvx"},
        {"", ".nvx"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(suggestedFileName(name, ".nvx"), expected) << name.toStdString();
}

TEST(HostApi, FileDialogsUseTheirFiltersAndSuggestedNames)
{
    FakeDialogs dialogs;
    FakeHost host;
    HostApi api(host.caller(), dialogs);

    dialogs.answer = "/x/a_b_c.nvx";
    EXPECT_EQ(api.chooseOutlineFileToSave("a/b:c"), QString("/x/a_b_c.nvx"));
    EXPECT_EQ(dialogs.suggestedName, "a_b_c.nvx");
    EXPECT_TRUE(sameFilters(dialogs.filters, "Nivora Outline File", "nvx"));

    EXPECT_EQ(api.chooseMarkdownFileToSave("x*y"), QString("/x/a_b_c.nvx"));
    EXPECT_EQ(dialogs.suggestedName, "x_y.md");
    EXPECT_TRUE(sameFilters(dialogs.filters, "Markdown", "md"));

    EXPECT_EQ(api.chooseOutlineFileToOpen(), QString("/x/a_b_c.nvx"));
    EXPECT_TRUE(sameFilters(dialogs.filters, "Nivora Outline File", "nvx"));
    EXPECT_EQ(api.chooseMarkdownFileToOpen(), QString("/x/a_b_c.nvx"));
    EXPECT_TRUE(sameFilters(dialogs.filters, "Markdown", "md"));

    // A cancelled dialog, or one that answers no text, gives nothing.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("")}) {
        dialogs.answer = answer;
        EXPECT_FALSE(api.chooseOutlineFileToOpen());
        EXPECT_FALSE(api.chooseOutlineFileToSave("n"));
        EXPECT_FALSE(api.chooseMarkdownFileToOpen());
        EXPECT_FALSE(api.chooseMarkdownFileToSave("n"));
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST(HostApi, OutlineCallsSendNullForNoPasswordAndTheEmptyTextAsAPassword)
{
    FakeDialogs dialogs;
    FakeHost host;
    HostApi api(host.caller(), dialogs);
    host.next = json::value(projectToJson(project()));

    std::vector<Result<Project>> answers;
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
    EXPECT_EQ(host.calls[1].second.at("password"), "");
    EXPECT_EQ(host.calls[2].first, "load_nvx");
    EXPECT_EQ(json::serialize(host.calls[2].second), R"({"path":"/x/ä.nvx","password":null})");
    EXPECT_EQ(host.calls[3].second.at("password"), "pw");

    ASSERT_EQ(answers.size(), 4u);
    for (const Result<Project>& answer : answers) {
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer->name, "a/b:c");
    }

    host.next = fail("INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。");
    api.loadOutline("/x/a.nvx", QString(""), collect);
    ASSERT_FALSE(answers.back().ok());
    EXPECT_EQ(answers.back().error(), "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。");

    host.next = json::value("not a project");
    api.loadOutline("/x/a.nvx", std::nullopt, collect);
    ASSERT_FALSE(answers.back().ok());
    EXPECT_EQ(answers.back().error(), "unexpected answer of `load_nvx`: invalid type for Project: expected an object");
}

TEST(HostApi, FileCommandsConvertTheirAnswers)
{
    FakeDialogs dialogs;
    FakeHost host;
    HostApi api(host.caller(), dialogs);

    std::optional<Result<void>> written;
    api.writeExport("/x/a.md", "# 表", [&written](Result<void> r) { written = r; });
    ASSERT_TRUE(written && written->ok());
    EXPECT_EQ(host.calls.back().first, "write_export");
    EXPECT_EQ(json::serialize(host.calls.back().second), R"({"path":"/x/a.md","content":"# 表"})");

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
    static int argc = 1;
    static char name[] = "host_api_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    nivora::test::TempFolder folder;
    nivora::test::FakePlatform platform;
    CommandWorker worker(nivora::test::testContext(platform), runHostCommand);
    FakeDialogs dialogs;
    HostApi api(
        [&worker](std::string command, json::value arguments, HostAnswerHandler answer) {
            worker.submit(std::move(command), std::move(arguments), std::move(answer));
        },
        dialogs);

    const QString path = QString::fromStdString(folder.file("w.nvx"));
    std::vector<std::string> events;
    std::vector<std::thread::id> answerThreads;
    api.saveOutline(path, project(), QString(""), [&events](Result<Project> p) {
        events.push_back(p ? "saved " + std::string(p->dirty ? "dirty" : "clean") : p.error());
    });
    api.loadOutline(path, std::nullopt, [&events](Result<Project> p) { events.push_back(p ? "loaded" : p.error()); });
    api.loadOutline(path, QString(""), [&events, &answerThreads](Result<Project> p) {
        events.push_back(p ? "loaded " + *p->filePath : p.error());
        answerThreads.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(events.empty());

    const std::thread::id interfaceThread = std::this_thread::get_id();
    QElapsedTimer timer;
    timer.start();
    while (events.size() < 3 && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(answerThreads, std::vector<std::thread::id>{interfaceThread});
    EXPECT_EQ(events, (std::vector<std::string>{"saved clean",
                                                "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。",
                                                "loaded " + path.toStdString()}));
}
