/*
 * Follows a Markdown export from the choice of what to export, through the save dialog request, to
 * the host write and the text shown afterwards. Two fake windows supply the services: one records
 * the write command and answers it with a preset result, the other runs the host's own task
 * against a fake platform, with real files in a temporary folder. In both, the answer comes before
 * exportMarkdown returns, so the tests can check what was recorded straight after the call.
 */
#include "ui/export/markdown_export_flow.h"

#include "tests/export/export_test_support.h"
#include "tests/support/host/fake_platform.h"
#include "tests/support/host/temp_folder.h"

#include "ui/export/markdown_export.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace nivora;
using namespace nivora::exporttest;

namespace {

// Node b sits under a, while a and c are top level. The project name is one that exportSubject
// treats as no name of its own, which lets the Whole scope tests reach the fallback names.
Project sample()
{
    Project p = project(
        "無題のアウトライン",
        {node("a", std::nullopt, 0, "Top: why?"), node("b", "a", 0, "Child"), node("c", std::nullopt, 1, "Other")});
    p.selectedId = "a";
    return p;
}

} // namespace

TEST(ExportSubject, NodeScopeIsOneTopLevelNodeNamedByItsTitle)
{
    Project p = sample();
    // The unmatched parent id and the order of 4 show that the exported node is reset to top level
    // and order 0; with a's usual values a plain copy would pass too.
    p.nodes[0].parentId = "zz";
    p.nodes[0].orderIndex = 4;
    const Project subject = exportSubject(p, ExportScope::Node);
    ASSERT_EQ(subject.nodes.size(), 1u);
    EXPECT_EQ(subject.name, "Top: why?");
    EXPECT_EQ(subject.nodes[0].id, "a");
    EXPECT_FALSE(subject.nodes[0].parentId.has_value());
    EXPECT_EQ(subject.nodes[0].orderIndex, 0);
    EXPECT_EQ(p.nodes[0].parentId, "zz"); // the project itself is untouched

    // A selection that matches no node falls back to the first node here, a, instead of giving an
    // empty subject.
    p.selectedId = "gone";
    EXPECT_EQ(exportSubject(p, ExportScope::Node).nodes.at(0).id, "a");
    p.selectedId = "c";
    EXPECT_EQ(exportSubject(p, ExportScope::Node).name, "Other");
}

TEST(ExportSubject, WholeScopeUsesTheDisplayNameWithUntranslatedFallback)
{
    Project p = sample();
    EXPECT_EQ(exportSubject(p, ExportScope::Whole).name, "新規");
    EXPECT_EQ(exportSubject(p, ExportScope::Whole).nodes.size(), 3u);
    // The name is what follows the last backslash, less its last extension only: plan.v2.nvx gives
    // plan.v2.
    p.filePath = "C:\\docs\\plan.v2.nvx";
    EXPECT_EQ(exportSubject(p, ExportScope::Whole).name, "plan.v2");
    // A real name wins over the file path, which is still set at this point.
    p.name = "Named";
    EXPECT_EQ(exportSubject(p, ExportScope::Whole).name, "Named");
}

TEST(MarkdownExport, RequestForEachScope)
{
    const MarkdownExportRequest selected = prepareMarkdownExport(sample(), ExportScope::Node);
    // Child b is absent because the Node scope takes the selected node without its children. A
    // subject of one node also has no project title, so the node's own title gets the level 1
    // heading.
    EXPECT_EQ(projectToMarkdown(*selected.subject), "# Top: why?\n");
    EXPECT_EQ(selected.dialog.filterName, "Markdown");
    EXPECT_EQ(selected.dialog.extension, "md");
    // The colon and the question mark each turn into an underscore in the file name, while the
    // heading keeps them.
    EXPECT_EQ(selected.dialog.proposedName, "Top_ why_.md");

    const MarkdownExportRequest whole = prepareMarkdownExport(sample(), ExportScope::Whole);
    EXPECT_EQ(projectToMarkdown(*whole.subject), "# 新規\n\n## Top: why?\n\n### Child\n\n## Other\n");
    EXPECT_EQ(whole.dialog.proposedName, "新規.md");

    // With one node in the project the two names differ: the heading comes from the node, the
    // proposed file name from the project.
    Project single = project("Solo", {node("n", std::nullopt, 0, "Only node")});
    const MarkdownExportRequest solo = prepareMarkdownExport(single, ExportScope::Whole);
    EXPECT_EQ(projectToMarkdown(*solo.subject), "# Only node\n");
    EXPECT_EQ(solo.dialog.proposedName, "Solo.md");
}

TEST(MarkdownExport, ProposedNameReplacesEveryRefusedCharacter)
{
    // Nine refused characters give nine underscores. The dot in j.k is kept, and .md is added
    // after it instead of replacing .k. The empty node list shows that the name depends on the
    // project name alone.
    Project p = project(R"(a\b/c:d*e?f"g<h>i|j.k)", {});
    EXPECT_EQ(proposedMarkdownFileName(p), "a_b_c_d_e_f_g_h_i_j.k.md");
}

namespace {

// The window's services, with the write going through the host API to a host that records the
// command and answers with `hostAnswer`.
struct FakeWindow {
    // Left unset, it acts as a cancelled dialog.
    std::optional<std::string> chosenPath;
    // Success unless a test assigns a failure before it starts the export.
    Result<void> hostAnswer;
    std::vector<SaveDialogRequest> dialogs;
    std::vector<boost::json::value> writes;
    std::vector<std::string> saveStates;
    std::vector<std::string> messages;
    // The handler captures this, so the window must not be copied or moved once built. Declared
    // last, host is built after the members its handler uses and destroyed before them.
    HostApi host{[this](std::string command, boost::json::value arguments, HostAnswerHandler answer) {
        EXPECT_EQ(command, "write_export");
        writes.push_back(std::move(arguments));
        // Success is answered with a JSON null, as the write has no result value; a failure is
        // handed on with its text.
        answer(hostAnswer ? HostAnswer(boost::json::value(nullptr)) : HostAnswer(hostAnswer.failure()));
    }};

    // The callbacks keep a pointer to this window and must not be called after it is gone.
    MarkdownExportServices services()
    {
        return {
            [this](const SaveDialogRequest& request) {
                dialogs.push_back(request);
                return chosenPath;
            },
            [this](const std::string& path, ExportPieces content, HostDone<void> done) {
                host.writeExportAsProduced(QString::fromStdString(path), std::move(content), std::move(done));
            },
            [this](const std::string& text) { saveStates.push_back(text); },
            [this](const std::string& text) { messages.push_back(text); },
        };
    }
};

} // namespace

TEST(MarkdownExportFlow, CancelledDialogStopsSilently)
{
    FakeWindow window;
    exportMarkdown(sample(), ExportScope::Node, window.services());
    ASSERT_EQ(window.dialogs.size(), 1u);
    EXPECT_EQ(window.dialogs[0].proposedName, "Top_ why_.md");
    EXPECT_TRUE(window.writes.empty());
    EXPECT_TRUE(window.saveStates.empty());
    EXPECT_TRUE(window.messages.empty());
}

TEST(MarkdownExportFlow, WrittenFileSetsTheSaveStateText)
{
    FakeWindow window;
    window.chosenPath = "/tmp/out.md";
    exportMarkdown(sample(), ExportScope::Whole, window.services());
    ASSERT_EQ(window.writes.size(), 1u);
    // Through this host the content arrives as one JSON string, although the service was given it
    // as pieces.
    EXPECT_EQ(boost::json::serialize(window.writes[0]),
              R"({"path":"/tmp/out.md","content":"# 新規\n\n## Top: why?\n\n### Child\n\n## Other\n"})");
    EXPECT_EQ(window.saveStates, std::vector<std::string>{"Markdownを書き出しました"});
    EXPECT_TRUE(window.messages.empty());
}

TEST(MarkdownExportFlow, HostFailureIsShownAsItCame)
{
    FakeWindow window;
    window.chosenPath = "/tmp/out.txt";
    // This host never looks at the path; the text comes from hostAnswer alone, so equality below
    // proves that the flow adds nothing to it.
    window.hostAnswer = fail("書き出しできない拡張子です: .txt");
    exportMarkdown(sample(), ExportScope::Node, window.services());
    EXPECT_EQ(window.writes.size(), 1u);
    EXPECT_TRUE(window.saveStates.empty());
    EXPECT_EQ(window.messages, std::vector<std::string>{"書き出しできない拡張子です: .txt"});
}

namespace {

// The window's services with the program's host: the write runs as a host task, here at once.
struct WindowWithHost {
    nivora::test::FakePlatform platform;
    HostContext context = nivora::test::testContext(platform);
    std::optional<std::string> chosenPath;
    std::vector<std::string> saveStates;
    std::vector<std::string> messages;
    int jsonCalls = 0;
    // The first handler would receive a JSON command, the second a task. An export is expected to
    // use the task, so jsonCalls has to stay 0.
    HostApi host{[this](std::string, boost::json::value, HostAnswerHandler) { ++jsonCalls; },
                 [this](std::string name, HostTask task, HostAnswerHandler answer) {
                     EXPECT_EQ(name, "write_export");
                     answer(task(context));
                 }};

    MarkdownExportServices services()
    {
        return {
            [this](const SaveDialogRequest&) { return chosenPath; },
            [this](const std::string& path, ExportPieces content, HostDone<void> done) {
                host.writeExportAsProduced(QString::fromStdString(path), std::move(content), std::move(done));
            },
            [this](const std::string& text) { saveStates.push_back(text); },
            [this](const std::string& text) { messages.push_back(text); },
        };
    }
};

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(MarkdownExportFlow, TheHostWritesTheDocumentAsItIsProduced)
{
    nivora::test::TempFolder folder;
    Project p = sample();
    // 200000 characters of image data in the child's body make the document large beside its few
    // headings.
    p.nodes[1].body = makeBody(boost::json::parse(
        R"({"type":"doc","content":[{"type":"clipboardImage","attrs":{"src":"data:image/png;base64,)"
        + std::string(200000, 'A') + R"(","name":"shot"}}]})"));

    // The document goes out node by node and its pieces are the whole document.
    std::vector<std::string> pieces;
    // The producer shares ownership of the subject, so the temporary project stays alive while
    // pieces are sent. Each piece is copied into a string because a string_view owns no text.
    markdownPieces(std::make_shared<const Project>(exportSubject(p, ExportScope::Whole)))(
        [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_GT(pieces.size(), 3u);
    EXPECT_EQ(joined, projectToMarkdown(exportSubject(p, ExportScope::Whole)));

    struct Case {
        std::string file;
        ExportScope scope;
        std::string savedState; // empty: a failure is shown
        std::string messageStart;
    };
    // node.MD is accepted because the extension check ignores case. notes.txt is refused for its
    // extension, and missing/out.md fails because its folder does not exist and is not created.
    const Case cases[] = {
        {"whole.md", ExportScope::Whole, "Markdownを書き出しました", ""},
        {"node.MD", ExportScope::Node, "Markdownを書き出しました", ""},
        {"notes.txt", ExportScope::Whole, "", "MarkdownまたはHTMLファイルとして保存してください。"},
        {"missing/out.md", ExportScope::Whole, "", "書き出しに失敗しました: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WindowWithHost window;
        window.chosenPath = folder.file(c.file);
        exportMarkdown(p, c.scope, window.services());
        EXPECT_EQ(window.jsonCalls, 0);
        if (!c.savedState.empty()) {
            EXPECT_EQ(window.saveStates, std::vector<std::string>{c.savedState});
            EXPECT_TRUE(window.messages.empty());
            EXPECT_EQ(fileBytes(*window.chosenPath), projectToMarkdown(exportSubject(p, c.scope)));
        } else {
            EXPECT_TRUE(window.saveStates.empty());
            ASSERT_EQ(window.messages.size(), 1u);
            // rfind starting at 0 can match only at the very beginning, so this is a prefix test;
            // the rest of the failure text is left open and printed if the test fails.
            EXPECT_EQ(window.messages[0].rfind(c.messageStart, 0), 0u) << window.messages[0];
            EXPECT_FALSE(std::filesystem::exists(*window.chosenPath));
        }
    }
}
