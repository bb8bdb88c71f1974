/*
 * Starts the built program as a child process and checks its exit code, standard output and
 * standard error. The fixture gives each test its own temporary folder and points the program's
 * data directory into it, so state carries over between runs inside one test but not between
 * tests. The tests expect 0 for success, 1 for a command or start-up that failed and 2 for wrong
 * usage. Window tests use Qt's offscreen platform, or a platform name that does not exist to force
 * a start-up failure.
 */
#include "tests/support/host/temp_folder.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <filesystem>
#include <map>

namespace json = boost::json;
using nivora::test::TempFolder;

namespace {

// Kept as JSON text because tests both parse it and splice it unquoted into larger JSON. It starts
// with "dirty" true, so a save that clears the flag is visible.
const char* kProject
    = R"({"id":"p1","name":"N","nodes":[{"id":"n1","parentId":null,"orderIndex":0,"title":"T","icon":null,)"
      R"("body":{"type":"doc"},"theme":"plain","tags":[],"collapsed":false,)"
      R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"}],)"
      R"("selectedId":"n1","dirty":true,"updatedAt":"2024-01-02T00:00:00.000Z"})";

// What one run left behind. An exit code of -1 means it was not filled in, -2 that the program
// crashed.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
protected:
    // Runs once before the first test. QCoreApplication keeps references to argc and argv for its
    // whole life, so they are static; the instance check prevents a second application object.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "command_line_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    // The program runs without any display: the command line must not need one.
    ProgramRun run(const QStringList& arguments, const std::string& input = {}, const QString& platform = "nowhere",
                   const std::map<QString, QString>& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Extras go in first, so the lines below win: a caller cannot bring a display back or
        // change the platform or data folder this way.
        for (const auto& [name, value] : extra) env.insert(name, value);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", platform);
        // Every run of one test sees the same data folder, which lets one run load what an earlier
        // one saved.
        env.insert("NIVORA_OUTLINE_DATA_DIR", QString::fromStdString((folder.path() / "data").string()));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(NIVORA_OUTLINE_BINARY), arguments);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(process.waitForStarted());
        process.write(input.data(), static_cast<qint64>(input.size()));
        // Sends end of file. A command that reads standard input to its end would otherwise wait
        // until the timeout.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        ProgramRun result;
        // After a crash exitCode() has no valid meaning, so -2 stands in and matches none of the
        // expected codes.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    QString file(const std::string& name) const { return QString::fromStdString(folder.file(name)); }

    // googletest builds a new fixture object for each test, so no test sees another's files.
    TempFolder folder;
};

} // namespace

// A round trip that covers both ways of passing arguments: "-" reads the JSON from standard input,
// otherwise it is the argument itself.
TEST_F(CommandLine, SavesThroughStandardInputAndLoadsThroughAnArgument)
{
    json::object save{{"path", folder.file("a.nvx")}, {"project", json::parse(kProject)}, {"password", ""}};
    ProgramRun saved = run({"call", "save_nvx", "-"}, json::serialize(save));
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.err, "");
    ASSERT_FALSE(saved.out.empty());
    EXPECT_EQ(saved.out.back(), '\n');
    // The first newline found is also the last character, so there is no other.
    EXPECT_EQ(saved.out.find('\n'), saved.out.size() - 1) << "compact JSON on one line";
    const json::value savedProject = json::parse(saved.out);
    // The project went in with "dirty" true, so the printed project is the state after saving, not
    // an echo of the input.
    EXPECT_EQ(savedProject.at("dirty"), false);
    EXPECT_EQ(savedProject.at("passwordProtected"), true);

    json::object load{{"path", folder.file("a.nvx")}, {"password", ""}};
    ProgramRun loaded = run({"call", "load_nvx", QString::fromStdString(json::serialize(load))});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    // Compared as parsed values, so the order of object members does not matter here.
    EXPECT_EQ(json::parse(loaded.out), savedProject);

    // Here the password key is left out altogether, which must fail with a message that starts
    // with a fixed code.
    ProgramRun withoutPassword = run(
        {"call", "load_nvx", QString::fromStdString(json::serialize(json::object{{"path", folder.file("a.nvx")}}))});
    EXPECT_EQ(withoutPassword.exitCode, 1);
    EXPECT_EQ(withoutPassword.out, "");
    EXPECT_EQ(withoutPassword.err, "PASSWORD_REQUIRED:パスワードで保護されている可能性があります。\n");
}

// Walks through the stages at which a call can fail: unknown command, missing argument, argument
// of the wrong type, and a refusal by the command itself. Standard output stays empty each time,
// so a script can rely on it holding results only.
TEST_F(CommandLine, FailuresPrintExactlyTheErrorTextAndExitWithOne)
{
    struct Case {
        QStringList arguments;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"call", "nope"}, "unknown command: nope\n"},
        {{"call", "load_nvx"}, "invalid args `path` for command `load_nvx`: missing required key\n"},
        {{"call", "load_nvx", R"({"path":"a.nvx","password":1})"},
         "invalid args `password` for command `load_nvx`: expected a string or null\n"},
        {{"call", "write_export", QString(R"({"path":"%1","content":"x"})").arg(file("a.txt"))},
         "MarkdownまたはHTMLファイルとして保存してください。\n"},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // The refused extension must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.txt")));
}

TEST_F(CommandLine, BadUsageExitsWithTwoAndTheUsageText)
{
    // In order: an unknown first word, no command name, broken JSON, JSON that is not an object,
    // and one argument too many.
    const std::vector<QStringList> cases = {
        {"frobnicate"},
        {"call"},
        {"call", "load_nvx", "{"},
        {"call", "load_nvx", "[1]"},
        {"call", "load_nvx", "{}", "extra"},
    };
    for (const QStringList& arguments : cases) {
        ProgramRun r = run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
        // Only the presence of the usage text is checked, so its wording can change freely.
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
    // Empty standard input is not JSON, so asking for it with "-" is wrong usage even for a
    // command that needs no arguments.
    ProgramRun emptyInput = run({"call", "get_system_locale", "-"}, "");
    EXPECT_EQ(emptyInput.exitCode, 2);
}

// Help that was asked for is a result: it goes to standard output with exit code 0, unlike the
// usage text after a mistake.
TEST_F(CommandLine, HelpListsTheCallSubcommand)
{
    ProgramRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("nivora-outline call COMMAND [ARGS]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("get_system_locale"), std::string::npos);
}

// Saves, loads and clears drafts in separate processes, so they can only survive through the disk.
TEST_F(CommandLine, ExitDraftsLiveInTheDataFolderOfTheEnvironment)
{
    const std::string drafts = "{\"projects\":[" + std::string(kProject) + "]}";
    ProgramRun saved = run({"call", "save_exit_drafts", "-"}, drafts);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // A command without a result still prints valid JSON.
    EXPECT_EQ(saved.out, "null\n");
    // Shows that the program used the folder from its environment; is_empty throws if the folder
    // is missing, which fails the test too.
    EXPECT_FALSE(std::filesystem::is_empty(folder.path() / "data"));

    ProgramRun loaded = run({"call", "load_exit_drafts"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const json::value projects = json::parse(loaded.out);
    ASSERT_EQ(projects.as_array().size(), 1u);
    EXPECT_EQ(projects.at(0).at("id"), "p1");

    // Arguments may be given as an empty object or, as in the loads, left out. After clearing, a
    // load gives an empty list and not an error.
    EXPECT_EQ(run({"call", "clear_exit_drafts", "{}"}).exitCode, 0);
    EXPECT_EQ(run({"call", "load_exit_drafts"}).out, "[]\n");
}

// No arguments means the window is started; the unknown platform name makes Qt's start-up fail.
TEST_F(CommandLine, AWindowThatCannotStartEndsWithTheStartupMessage)
{
    ProgramRun r = run({}, {}, "no-such-platform");
    EXPECT_EQ(r.exitCode, 1);
    // Searched for rather than compared, since Qt may print lines of its own first. The check on
    // the preceding character makes sure the message still begins a line.
    const std::size_t at = r.err.find("error while running Nivora Outline: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_TRUE(at == 0 || r.err[at - 1] == '\n') << r.err;
}

TEST_F(CommandLine, TheWholeWindowStartsAndPaintsItsFirstFrame)
{
    const QString config = QString::fromStdString((folder.path() / "config").string());
    // The variable makes the program end by itself after painting; without it the run would last
    // until the 60 second timeout. The configuration and home folders are moved so that the user's
    // own settings are neither read nor changed.
    ProgramRun r = run({}, {}, "offscreen",
                       {{"NIVORA_EXIT_AFTER_FIRST_FRAME", "1"}, {"XDG_CONFIG_HOME", config}, {"HOME", config}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(CommandLine, ASecondStartHandsOverToTheRunningWindowAndEndsCleanly)
{
    const QString config = QString::fromStdString((folder.path() / "config").string());
    // run() waits for the program to end, but this window has to stay open, so its process is set
    // up by hand. Data and configuration folders must match those of the second run for the two to
    // meet.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NIVORA_OUTLINE_DATA_DIR", QString::fromStdString((folder.path() / "data").string()));
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("HOME", config);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(NIVORA_OUTLINE_BINARY), {});
    ASSERT_TRUE(first.waitForStarted());
    // The running window stores its first-run marker once its start-up has settled.
    const std::filesystem::path settings = folder.path() / "config" / "Nivora" / "Nivora Outline.conf";
    // Polls for up to 600 times 100 ms, one minute. waitForFinished serves as the pause and
    // returns at once if the process has died, so a crash does not cost the full minute.
    for (int i = 0; i < 600 && !std::filesystem::exists(settings); ++i) first.waitForFinished(100);
    ASSERT_TRUE(std::filesystem::exists(settings));

    ProgramRun second = run({}, {}, "offscreen", {{"XDG_CONFIG_HOME", config}, {"HOME", config}});
    // Without a handover the second program would open its own window and run into the timeout.
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.state(), QProcess::Running);
    // The window would not close by itself. Waiting after the kill makes sure the process is gone
    // before the temporary folder is removed.
    first.kill();
    first.waitForFinished();
}

// Covers one file, several files and an extension in capitals. None of the files is created:
// getting as far as the window's start-up is what counts.
TEST_F(CommandLine, OutlineFilesOnTheCommandLineStartTheWindow)
{
    // Not a subcommand: with no display the window's own start-up failure shows, not the usage.
    for (const QStringList& arguments : {QStringList{file("a.nvx")}, QStringList{file("a.NVX"), file("b.nvx")}}) {
        ProgramRun r = run(arguments, {}, "no-such-platform");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("error while running Nivora Outline: "), std::string::npos) << r.err;
    }
    // A file name does not excuse an unknown option: the whole line is then wrong usage.
    ProgramRun usage = run({file("a.nvx"), "--verbose"});
    EXPECT_EQ(usage.exitCode, 2) << usage.err;
}

TEST_F(CommandLine, ConvertKindsReadStandardInputOrAFile)
{
    // The output is compared byte for byte, including whether it ends with a newline.
    struct Case {
        QStringList arguments;
        std::string input;
        std::string out;
    };
    const std::string htmlFile = folder.file("page.html");
    {
        // Binary mode keeps line ends untouched on every platform.
        std::FILE* f = std::fopen(htmlFile.c_str(), "wb");
        std::fputs("<p>one <b>line</b></p>", f);
        std::fclose(f);
    }
    // Input comes from standard input when no file is named or "-" is given. JSON, HTML from
    // Markdown and one-word answers end with a newline, while Markdown and cleaned paste come out
    // bare. The URL row shows the normal form: outer spaces go, scheme and host become lower case,
    // the default port 80 is dropped and "/a/./b" becomes "/a/b". A theme that is not detected
    // prints nothing, yet still exits with 0.
    const Case cases[] = {
        {{"convert", "md-to-html"}, "# T", "<h1>T</h1>\n"},
        {{"convert", "md-to-body", "-"},
         "a\nb",
         "{\"type\":\"doc\",\"content\":[{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"a b\"}]}]}\n"},
        {{"convert", "html-to-body", "--keep-whitespace"},
         "<p>a\r\nb</p>",
         "{\"type\":\"doc\",\"content\":[{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"a\\nb\"}]}]}\n"},
        {{"convert", "text-to-body"},
         "- x",
         "{\"type\":\"doc\",\"content\":[{\"type\":\"bulletList\",\"content\":[{\"type\":\"listItem\",\"content\":[{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"x\"}]}]}]}]}\n"},
        {{"convert", "body-to-md"},
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"bold"}],"text":"b"}]}]})",
         "**b**"},
        {{"convert", "clean-paste", QString::fromStdString(htmlFile), "--single-line"}, "", "one <b>line</b>"},
        {{"convert", "is-markdown"}, "plain words", "false\n"},
        {{"convert", "detect-theme"}, "<div data-message-author-role=x>", "chatgpt\n"},
        {{"convert", "detect-theme"}, "<p>none</p>", ""},
        {{"convert", "normalize-url"}, " HTTP://Example.COM:80/a/./b ", "http://example.com/a/b\n"},
        {{"convert", "normalize-url"}, "mailto:a@b.c", "\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.arguments, c.input);
        EXPECT_EQ(r.exitCode, 0) << c.arguments.join(' ').toStdString() << r.err;
        EXPECT_EQ(r.out, c.out) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(run({"convert", "bogus"}).exitCode, 2);
    // The option is known, since clean-paste takes it above, but it is refused for a kind it does
    // not belong to.
    EXPECT_EQ(run({"convert", "md-to-html", "--single-line"}).exitCode, 2);
    // Bad input content is a failure with code 1, unlike broken JSON in the arguments of "call",
    // which counts as wrong usage.
    const ProgramRun badJson = run({"convert", "body-to-html"}, "{");
    EXPECT_EQ(badJson.exitCode, 1);
    EXPECT_NE(badJson.err.find("not JSON"), std::string::npos);
}

TEST_F(CommandLine, ExportsOutlineFilesAndProjectJson)
{
    const std::string nvx = folder.file("plan.nvx");
    // Put together as text because the project already is JSON; serializing the path quotes it and
    // escapes characters such as backslashes.
    const std::string save = std::string(R"({"path":)") + json::serialize(json::value(nvx))
        + R"(,"password":"pw","project":)" + kProject + "}";
    ASSERT_EQ(run({"call", "save_nvx", "-"}, save).exitCode, 0);

    // The newline ends the password and is not part of it, as the file was saved with "pw" alone.
    const ProgramRun md = run({"export", "md", QString::fromStdString(nvx), "--password-stdin"}, "pw\n");
    EXPECT_EQ(md.exitCode, 0) << md.err;
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(md.out.rfind("# T", 0), 0u) << md.out;
    const ProgramRun wrong = run({"export", "md", QString::fromStdString(nvx), "--password-stdin"}, "nope\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "INVALID_PASSWORD:パスワードが違うか、ファイルが破損しています。\n");
    // States on its own that the rejected password is not echoed, so this still holds if the
    // message above is reworded.
    EXPECT_EQ(wrong.err.find("nope"), std::string::npos);

    const std::string jsonFile = folder.file("project.json");
    {
        std::FILE* f = std::fopen(jsonFile.c_str(), "wb");
        std::fputs(kProject, f);
        std::fclose(f);
    }
    const ProgramRun page = run({"export", "html", QString::fromStdString(jsonFile), "--node", "n1"});
    EXPECT_EQ(page.exitCode, 0) << page.err;
    EXPECT_EQ(page.out.rfind("<!doctype html>", 0), 0u) << page.out.substr(0, 80);
    // A node that does not exist is a failure (1), an unknown export format is wrong usage (2).
    EXPECT_EQ(run({"export", "html", QString::fromStdString(jsonFile), "--node", "missing"}).exitCode, 1);
    EXPECT_EQ(run({"export", "pdf", QString::fromStdString(jsonFile)}).exitCode, 2);
}

// The project is built to expose differences: nodes stored out of order, characters special to
// HTML and Markdown, an embedded picture, a link with a space, trailing spaces and a child whose
// body is null.
TEST_F(CommandLine, AnOutlineFileExportsAsTheSameProjectGivenAsJson)
{
    // The outline file's bodies are read from their stored text as the export reaches them;
    // the JSON file's are parsed with the project. Both exports are the same bytes.
    const std::string project =
        R"({"id":"p2","name":"Big <one>","nodes":[)"
        R"({"id":"b","parentId":null,"orderIndex":1,"title":"Second & last","icon":"📌","body":{"type":"doc","content":[)"
        R"({"type":"paragraph","content":[{"type":"text","text":"see (this) ","marks":[{"type":"bold"}]},)"
        R"({"type":"text","text":"link","marks":[{"type":"link","attrs":{"href":"https://x.test/a b"}}]}]},)"
        R"({"type":"clipboardImage","attrs":{"src":"data:image/png;base64,iVBORw0KGgo=","name":"shot [1]",)"
        R"("mimeType":"image/png","imageId":"i1"}}]},"theme":"claude","tags":["t 1"],"collapsed":false,)"
        R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"},)"
        R"({"id":"a","parentId":null,"orderIndex":0,"title":"First","icon":null,"body":{"type":"doc","content":[)"
        R"({"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Inner"}]},)"
        R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[)"
        R"({"type":"text","text":"item  "}]}]}]}]},"theme":"plain","tags":[],"collapsed":false,)"
        R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"},)"
        R"({"id":"c","parentId":"a","orderIndex":0,"title":"Child","icon":null,"body":null,"theme":"gemini",)"
        R"("tags":[],"collapsed":false,"createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"}],)"
        R"("selectedId":"b","dirty":false,"updatedAt":"2024-01-02T00:00:00.000Z"})";
    const std::string nvx = folder.file("big.nvx");
    // Saved with a null password, so the exports below need no password option.
    const std::string save = std::string(R"({"path":)") + json::serialize(json::value(nvx)) + R"(,"project":)" + project
        + ",\"password\":null}";
    ASSERT_EQ(run({"call", "save_nvx", "-"}, save).exitCode, 0);
    const std::string jsonFile = folder.file("big.json");
    {
        std::FILE* f = std::fopen(jsonFile.c_str(), "wb");
        std::fputs(project.c_str(), f);
        std::fclose(f);
    }
    for (const char* kind : {"md", "html"}) {
        SCOPED_TRACE(kind);
        const ProgramRun fromFile = run({"export", kind, QString::fromStdString(nvx)});
        const ProgramRun fromJson = run({"export", kind, QString::fromStdString(jsonFile)});
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        ASSERT_EQ(fromJson.exitCode, 0) << fromJson.err;
        EXPECT_EQ(fromFile.out, fromJson.out);
        // Equal output alone would also pass if both exports lost the picture, so its data is
        // looked for.
        EXPECT_NE(fromFile.out.find("iVBORw0KGgo="), std::string::npos) << "the picture is exported";
        // One node of the file is the same node of the JSON.
        for (const char* id : {"b", "c"}) {
            // "b" holds the picture and the link; "c" is a child with a null body.
            const ProgramRun nodeFromFile = run({"export", kind, QString::fromStdString(nvx), "--node", id});
            const ProgramRun nodeFromJson = run({"export", kind, QString::fromStdString(jsonFile), "--node", id});
            ASSERT_EQ(nodeFromFile.exitCode, 0) << nodeFromFile.err;
            EXPECT_EQ(nodeFromFile.out, nodeFromJson.out) << id;
        }
    }
}
