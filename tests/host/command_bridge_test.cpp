/*
 * Checks the way from a command name and JSON arguments to a host function and back to a JSON
 * answer. One fixture puts recording functions behind the dispatcher, so that argument checks,
 * conversion and error texts are seen without real file work. The other goes through
 * runHostCommand and works on files in a temporary folder. There, calls within a test build on
 * each other: a file or a set of drafts must be saved before it can be loaded.
 */
#include "host/command_bridge.h"
#include "host/command_table.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/temp_folder.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace json = boost::json;
using namespace nivora;
using nivora::test::FakePlatform;
using nivora::test::TempFolder;

namespace {

// The node carries an unknown field, `extra`, and lacks `locked`, while the project lacks
// `passwordProtected`. The answers expected below drop the first and fill in the other two as
// false.
const char* kProject
    = R"({"id":"p1","name":"N","nodes":[{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
      R"("body":{"type":"doc","content":[]},"theme":"plain","tags":["a"],"collapsed":false,)"
      R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z","extra":1}],)"
      R"("selectedId":"n1","dirty":true,"updatedAt":"2024-01-02T00:00:00.000Z"})";

// Stand-in bodies that record what they were given, so conversion is seen on its own.
struct RecordingBodies {
    // Gains one name for each function that runs, so an empty list proves that none did. The other
    // members keep only what the latest call gave them.
    std::vector<std::string> ran;
    std::optional<std::string> path;
    std::optional<std::string> password;
    Project project;
    std::vector<Project> projects;

    // The functions capture `this`, so the recorder must stay where it is and outlive the set
    // returned here.
    HostCommandBodies bodies()
    {
        HostCommandBodies b;
        b.saveNvx = [this](const HostContext&, const std::string& p, Project pr, const std::optional<std::string>& pw) {
            ran.push_back("save_nvx");
            path = p;
            password = pw;
            // Stored before `dirty` is cleared, so the recorder keeps what came in while the
            // answer shows the change.
            project = pr;
            pr.dirty = false;
            return Result<Project>(pr);
        };
        b.loadNvx = [this](const HostContext&, const std::string& p, const std::optional<std::string>& pw) {
            ran.push_back("load_nvx");
            path = p;
            password = pw;
            // Fails on each call, after recording its arguments. Tests can thus see both the
            // password that arrived and an error text that passes through unchanged.
            return Result<Project>(fail("INVALID_PASSWORD:x"));
        };
        b.saveExitDrafts = [this](const HostContext&, const std::vector<Project>& ps) {
            ran.push_back("save_exit_drafts");
            projects = ps;
            return Result<void>();
        };
        b.loadExitDrafts = [this](const HostContext&) {
            ran.push_back("load_exit_drafts");
            return Result<std::vector<Project>>(std::vector<Project>{});
        };
        b.clearExitDrafts = [this](const HostContext&) {
            ran.push_back("clear_exit_drafts");
            return Result<void>(fail("clear failed"));
        };
        b.writeExport = [this](const HostContext&, const std::string& p, const std::string&) {
            ran.push_back("write_export");
            path = p;
            return Result<void>();
        };
        b.readTextFile = [this](const HostContext&, const std::string&) {
            ran.push_back("read_text_file");
            return Result<std::string>(std::string("# 見出し"));
        };
        b.readImageFile = [this](const HostContext&, const std::string&) {
            ran.push_back("read_image_file");
            // Takes in both ends of the byte range. Were the bytes treated as signed, 255 would
            // appear as -1 in the JSON answer.
            return Result<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0, 127, 255});
        };
        b.openExternalUrl = [this](const HostContext&, const std::string& url) {
            ran.push_back("open_external_url");
            path = url;
            return Result<void>();
        };
        b.getSystemLocale = [this](const HostContext&) {
            ran.push_back("get_system_locale");
            return std::string("ja-JP");
        };
        return b;
    }
};

// GoogleTest builds a new fixture object for each test, so the recorder starts empty every time.
class CommandTable : public ::testing::Test {
protected:
    Result<json::value> call(std::string_view command, std::string_view arguments)
    {
        // The parser throws on malformed text, so the arguments given here must be valid JSON;
        // what the tests vary is their shape.
        return dispatchHostCommand(bodies, nivora::test::testContext(platform), command, json::parse(arguments));
    }

    FakePlatform platform;
    RecordingBodies recorder;
    // Built from `recorder`, which must therefore be declared first. It is then also destroyed
    // last, after the functions that point to it.
    HostCommandBodies bodies = recorder.bodies();
};

} // namespace

// The answer as text is the serialised answer value, for every kind of answer and failure; a
// project's text comes a node at a time.
TEST_F(CommandTable, AnswersAsTextAreTheSerialisedValues)
{
    const std::string project = kProject;
    // Covers a project, an array, a string and a list of bytes as answers. Two calls fail inside
    // the function they reach (`load_nvx` and `clear_exit_drafts`), and two fail before any
    // function runs: the unknown name and the array given as arguments.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"save_nvx", R"({"path":"a.nvx","project":)" + project + "}"},
        {"load_nvx", R"({"path":"a.nvx"})"},
        {"load_exit_drafts", "{}"},
        {"clear_exit_drafts", "{}"},
        {"read_text_file", R"({"path":"a.md"})"},
        {"read_image_file", R"({"path":"a.png"})"},
        {"get_system_locale", "{}"},
        {"nope", "{}"},
        {"save_nvx", "[]"},
    };
    for (const auto& [command, arguments] : calls) {
        SCOPED_TRACE(command + " " + arguments);
        // Each command runs twice, once for each form of answer. That is comparable because the
        // recording functions answer the same way both times.
        const Result<json::value> value = call(command, arguments);
        std::vector<std::string> pieces;
        const Result<void> text = dispatchHostCommandAsText(bodies, nivora::test::testContext(platform), command,
                                                            json::parse(arguments),
                                                            [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
        ASSERT_EQ(text.ok(), value.ok());
        if (!value) {
            EXPECT_EQ(text.error(), value.error());
            // A failure must be settled before the first piece goes out, as a receiver could not
            // take back text it had already been given.
            EXPECT_TRUE(pieces.empty());
            continue;
        }
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        EXPECT_EQ(joined, json::serialize(*value));
        // This project has one node and arrives in two pieces; a single piece would mean that the
        // whole text had been built at once.
        if (command == "save_nvx") EXPECT_EQ(pieces.size(), 2u);
    }
}

TEST_F(CommandTable, RefusesBeforeAnyBodyRuns)
{
    const std::string project = kProject;
    struct Case {
        std::string command;
        std::string arguments;
        std::string error;
    };
    // Names of commands and keys are matched with their letter case, so `Save_Nvx` is unknown and
    // `Path` counts as a missing `path`. Arguments must be an object even for a command that needs
    // none, and a missing key is reported differently from one of the wrong type.
    const std::vector<Case> cases = {
        {"nope", "{}", "unknown command: nope"},
        {"Save_Nvx", "{}", "unknown command: Save_Nvx"},
        {"save_nvx", R"(["a.nvx"])", "invalid args for command `save_nvx`: expected a JSON object"},
        {"get_system_locale", "null", "invalid args for command `get_system_locale`: expected a JSON object"},
        {"save_nvx", R"({"project":)" + project + "}",
         "invalid args `path` for command `save_nvx`: missing required key"},
        {"save_nvx", R"({"path":1,"project":)" + project + "}",
         "invalid args `path` for command `save_nvx`: expected a string"},
        {"save_nvx", R"({"path":"a.nvx"})", "invalid args `project` for command `save_nvx`: missing required key"},
        {"save_nvx", R"({"path":"a.nvx","project":{"id":"p"}})",
         "invalid args `project` for command `save_nvx`: missing field `name` in Project"},
        {"save_nvx", R"({"path":"a.nvx","password":5,"project":)" + project + "}",
         "invalid args `password` for command `save_nvx`: expected a string or null"},
        {"load_nvx", R"({"path":"a.nvx","password":false})",
         "invalid args `password` for command `load_nvx`: expected a string or null"},
        {"load_nvx", R"({"Path":"a.nvx"})", "invalid args `path` for command `load_nvx`: missing required key"},
        {"save_exit_drafts", R"({"projects":{}})",
         "invalid args `projects` for command `save_exit_drafts`: invalid type: expected an array of Project"},
        {"write_export", R"({"path":"a.md"})",
         "invalid args `content` for command `write_export`: missing required key"},
        {"read_text_file", R"({"path":null})", "invalid args `path` for command `read_text_file`: expected a string"},
        {"read_image_file", "{}", "invalid args `path` for command `read_image_file`: missing required key"},
        {"open_external_url", R"({"url":["https://a"]})",
         "invalid args `url` for command `open_external_url`: expected a string"},
    };
    for (const Case& c : cases) {
        Result<json::value> answer = call(c.command, c.arguments);
        ASSERT_FALSE(answer.ok()) << c.command << " " << c.arguments;
        EXPECT_EQ(answer.error(), c.error) << c.arguments;
    }
    // Checked once after the loop, since a function run by any of the cases would have left its
    // name in the list.
    EXPECT_TRUE(recorder.ran.empty());
}

TEST_F(CommandTable, PasswordAbsentOrNullIsNoneAndEmptyTextIsAPassword)
{
    struct Case {
        std::string arguments;
        std::optional<std::string> password;
    };
    // The last password holds an escaped quote and a zero character. Its expected value is given
    // with the length 5 (p, quote, w, zero, x), because a string made from the literal alone would
    // end before the zero.
    const std::vector<Case> cases = {
        {R"({"path":"a.nvx"})", std::nullopt},
        {R"({"path":"a.nvx","password":null})", std::nullopt},
        {R"({"path":"a.nvx","password":""})", std::string()},
        {R"({"path":"a.nvx","password":"p\"w\u0000x"})", std::string("p\"w\0x", 5)},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a password left over from the case before cannot pass
        // for this one's result.
        recorder.password = "unset";
        Result<json::value> answer = call("load_nvx", c.arguments);
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), "INVALID_PASSWORD:x");
        EXPECT_EQ(recorder.password, c.password) << c.arguments;
    }
}

TEST_F(CommandTable, AnswersAsJson)
{
    // The path has a letter outside ASCII and `unused` is not an argument of this command; the
    // call must succeed with both.
    Result<json::value> saved = call(
        "save_nvx", std::string(R"({"path":"ä.nvx","password":null,"unused":1,"project":)") + kProject + "}");
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(recorder.path, "ä.nvx");
    EXPECT_EQ(recorder.project.nodes.at(0).bodyValue(), json::parse(R"({"type":"doc","content":[]})"));
    // Unknown fields are dropped on the way through; the answer keeps the record's member order.
    EXPECT_EQ(json::serialize(*saved),
              R"({"id":"p1","name":"N","nodes":[{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
              R"("body":{"type":"doc","content":[]},"theme":"plain","tags":["a"],"collapsed":false,"locked":false,)"
              R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"}],)"
              R"("selectedId":"n1","dirty":false,"updatedAt":"2024-01-02T00:00:00.000Z","passwordProtected":false})");

    struct Case {
        std::string command;
        std::string arguments;
        std::string answer;
    };
    // Commands without a result answer null, text becomes a JSON string, and image bytes become an
    // array of numbers.
    const std::vector<Case> cases = {
        {"save_exit_drafts", std::string(R"({"projects":[)") + kProject + "]}", "null"},
        {"load_exit_drafts", "{}", "[]"},
        {"write_export", R"({"path":"a.md","content":""})", "null"},
        {"read_text_file", R"({"path":"a.md"})", "\"# 見出し\""},
        {"read_image_file", R"({"path":"a.png"})", "[0,127,255]"},
        {"open_external_url", R"({"url":"https://a.example/"})", "null"},
        {"get_system_locale", R"({"ignored":true})", "\"ja-JP\""},
    };
    for (const Case& c : cases) {
        Result<json::value> answer = call(c.command, c.arguments);
        ASSERT_TRUE(answer.ok()) << c.command << ": " << answer.error();
        EXPECT_EQ(json::serialize(*answer), c.answer) << c.command;
    }
    // Still holds the one project from the first case, as none of the later commands writes to
    // this member.
    EXPECT_EQ(recorder.projects.size(), 1u);

    Result<json::value> cleared = call("clear_exit_drafts", "{}");
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error(), "clear failed");
}

TEST_F(CommandTable, NamesTheTenCommandsInTableOrder)
{
    // Comparing whole lists checks the order as well as the names, so adding or moving a command
    // in the table means changing this list too.
    EXPECT_EQ(hostCommandNames(),
              (std::vector<std::string>{"save_nvx", "load_nvx", "save_exit_drafts", "load_exit_drafts",
                                        "clear_exit_drafts", "write_export", "read_text_file", "read_image_file",
                                        "open_external_url", "get_system_locale"}));
}

// The real commands behind the bridge, driven through JSON only.
class CommandBridge : public ::testing::Test {
protected:
    // Keeps the data folder inside the temporary one. Only the path is set; the folder itself is
    // not created here.
    CommandBridge() { platform.dataFolder = folder.path() / "data"; }

    Result<json::value> call(std::string_view command, const json::value& arguments)
    {
        // Makes a context for each call from the same platform object, so a change to `platform`
        // between calls, such as a new locale, is seen by the next one.
        return runHostCommand(nivora::test::testContext(platform), command, arguments);
    }

    // The password key is always present, as null unless one is given. A test that needs it absent
    // builds its own object.
    json::object pathArgs(const std::string& path, const json::value& password = nullptr)
    {
        return json::object{{"path", path}, {"password", password}};
    }

    TempFolder folder;
    FakePlatform platform;
};

TEST_F(CommandBridge, SavesAndLoadsAnOutlineFile)
{
    const std::string path = folder.file("a.nvx");
    json::object save = pathArgs(path);
    save["project"] = json::parse(kProject);
    Result<json::value> saved = call("save_nvx", save);
    ASSERT_TRUE(saved.ok()) << saved.error();

    // The saved project comes back in the record's member order, unknown fields dropped.
    const std::string nodes
        = R"([{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,"body":{"type":"doc","content":[]},)"
          R"("theme":"plain","tags":["a"],"collapsed":false,"locked":false,"createdAt":"2024-01-01T00:00:00.000Z",)"
          R"("updatedAt":"2024-01-01T00:00:00.000Z"}])";
    // The path is serialised and not pasted in, because a path may hold characters such as
    // backslashes that JSON has to escape. Compared with the input, `dirty` has turned false and
    // `filePath` has been added.
    EXPECT_EQ(json::serialize(*saved),
              R"({"id":"p1","name":"N","nodes":)" + nodes
                  + R"(,"selectedId":"n1","dirty":false,"updatedAt":"2024-01-02T00:00:00.000Z",)" + R"("filePath":)"
                  + json::serialize(json::value(path)) + R"(,"passwordProtected":false})");

    Result<json::value> loaded = call("load_nvx", pathArgs(path));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->at("id"), "p1");
    EXPECT_EQ(loaded->at("filePath"), json::value(path));
    // Compares JSON values, for which member order does not matter, whereas the check of the saved
    // answer above compares text and so fixes the order.
    EXPECT_EQ(loaded->at("nodes"), json::parse(nodes));
    EXPECT_EQ(loaded->at("passwordProtected"), false);
}

TEST_F(CommandBridge, NullAndEmptyPasswordAreDifferentKeys)
{
    const std::string plain = folder.file("plain.nvx");
    const std::string empty = folder.file("empty.nvx");
    for (const auto& [path, password] : {std::pair{plain, json::value(nullptr)}, std::pair{empty, json::value("")}}) {
        json::object save = pathArgs(path, password);
        save["project"] = json::parse(kProject);
        Result<json::value> saved = call("save_nvx", save);
        ASSERT_TRUE(saved.ok()) << saved.error();
        // Null gives false and the empty string gives true: an empty password still protects the
        // file.
        EXPECT_EQ(saved->at("passwordProtected"), password.is_string());
    }

    // The unprotected file refuses an empty password as wrong, and does not treat it as no
    // password.
    Result<json::value> wrong = call("load_nvx", pathArgs(plain, ""));
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error(), "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。");

    // Leaves the key out altogether. For a protected file this leads to a request for a password,
    // with a different prefix from that of a wrong one.
    Result<json::value> missing = call("load_nvx", json::object{{"path", empty}});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。");

    Result<json::value> right = call("load_nvx", pathArgs(empty, ""));
    ASSERT_TRUE(right.ok()) << right.error();
    EXPECT_EQ(right->at("passwordProtected"), true);
}

TEST_F(CommandBridge, ExitDraftsRoundTripThroughJson)
{
    json::array projects{json::parse(kProject), json::parse(kProject)};
    // Both entries start from the same text, so a new id is needed to tell them apart and to see
    // that their order survives.
    projects[1].as_object()["id"] = "p2";
    projects[1].as_object()["filePath"] = "C:\\x\\b.nvx";
    ASSERT_TRUE(call("save_exit_drafts", json::object{{"projects", projects}}).ok());

    Result<json::value> loaded = call("load_exit_drafts", json::object{});
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(loaded->as_array().size(), 2u);
    EXPECT_EQ(loaded->at(0).at("id"), "p1");
    EXPECT_EQ(loaded->at(1).at("filePath"), "C:\\x\\b.nvx");
    EXPECT_EQ(loaded->at(0).at("nodes").at(0).at("body"), json::parse(R"({"type":"doc","content":[]})"));

    Result<json::value> cleared = call("clear_exit_drafts", json::object{});
    ASSERT_TRUE(cleared.ok()) << cleared.error();
    EXPECT_TRUE(cleared->is_null());
    // After clearing, loading must succeed with an empty array and not report an error.
    Result<json::value> after = call("load_exit_drafts", json::object{});
    ASSERT_TRUE(after.ok()) << after.error();
    EXPECT_EQ(json::serialize(*after), "[]");
}

TEST_F(CommandBridge, UtilityCommandsThroughJson)
{
    // The upper-case extension must be accepted both for writing and for reading.
    const std::string md = folder.file("n.MD");
    ASSERT_TRUE(call("write_export", json::object{{"path", md}, {"content", "# 表\n"}}).ok());
    Result<json::value> text = call("read_text_file", json::object{{"path", md}});
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, "# 表\n");

    const std::string png = folder.file("i.png");
    // The length 4 is given because the third byte is zero and would otherwise end the text. The
    // bytes 0x89, P, 0 and 0xff are the 137, 80, 0 and 255 expected below. The temporary stream
    // closes the file at the end of this statement, before it is read.
    std::ofstream(png, std::ios::binary).write("\x89P\0\xff", 4);
    Result<json::value> bytes = call("read_image_file", json::object{{"path", png}});
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(json::serialize(*bytes), "[137,80,0,255]");

    Result<json::value> refused = call("write_export", json::object{{"path", folder.file("a.txt")}, {"content", "x"}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "MarkdownまたはHTMLファイルとして保存してください。");

    // The scheme is accepted in capitals, and the address reaches the platform exactly as it was
    // given.
    ASSERT_TRUE(call("open_external_url", json::object{{"url", "HTTPS://a.example/x"}}).ok());
    EXPECT_EQ(platform.launched, std::vector<std::string>{"HTTPS://a.example/x"});

    platform.locale = "de-AT";
    Result<json::value> locale = call("get_system_locale", json::object{});
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(*locale, "de-AT");
}
