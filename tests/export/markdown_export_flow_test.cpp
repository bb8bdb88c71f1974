#include "ui/export/markdown_export_flow.h"

#include "tests/export/export_test_support.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::exporttest;

namespace {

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
    p.nodes[0].parentId = "zz";
    p.nodes[0].orderIndex = 4;
    const Project subject = exportSubject(p, ExportScope::Node);
    ASSERT_EQ(subject.nodes.size(), 1u);
    EXPECT_EQ(subject.name, "Top: why?");
    EXPECT_EQ(subject.nodes[0].id, "a");
    EXPECT_FALSE(subject.nodes[0].parentId.has_value());
    EXPECT_EQ(subject.nodes[0].orderIndex, 0);
    EXPECT_EQ(p.nodes[0].parentId, "zz"); // the project itself is untouched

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
    p.filePath = "C:\\docs\\plan.v2.nvx";
    EXPECT_EQ(exportSubject(p, ExportScope::Whole).name, "plan.v2");
    p.name = "Named";
    EXPECT_EQ(exportSubject(p, ExportScope::Whole).name, "Named");
}

TEST(MarkdownExport, RequestForEachScope)
{
    const MarkdownExportRequest selected = prepareMarkdownExport(sample(), ExportScope::Node);
    EXPECT_EQ(selected.content, "# Top: why?\n");
    EXPECT_EQ(selected.dialog.filterName, "Markdown");
    EXPECT_EQ(selected.dialog.extension, "md");
    EXPECT_EQ(selected.dialog.proposedName, "Top_ why_.md");

    const MarkdownExportRequest whole = prepareMarkdownExport(sample(), ExportScope::Whole);
    EXPECT_EQ(whole.content, "# 新規\n\n## Top: why?\n\n### Child\n\n## Other\n");
    EXPECT_EQ(whole.dialog.proposedName, "新規.md");

    Project single = project("Solo", {node("n", std::nullopt, 0, "Only node")});
    const MarkdownExportRequest solo = prepareMarkdownExport(single, ExportScope::Whole);
    EXPECT_EQ(solo.content, "# Only node\n");
    EXPECT_EQ(solo.dialog.proposedName, "Solo.md");
}

TEST(MarkdownExport, ProposedNameReplacesEveryRefusedCharacter)
{
    Project p = project(R"(a\b/c:d*e?f"g<h>i|j.k)", {});
    EXPECT_EQ(proposedMarkdownFileName(p), "a_b_c_d_e_f_g_h_i_j.k.md");
}

namespace {

// The window's services, with the write going through the host API to a host that records the
// command and answers with `hostAnswer`.
struct FakeWindow {
    std::optional<std::string> chosenPath;
    Result<void> hostAnswer;
    std::vector<SaveDialogRequest> dialogs;
    std::vector<boost::json::value> writes;
    std::vector<std::string> saveStates;
    std::vector<std::string> messages;
    HostApi host{[this](std::string command, boost::json::value arguments, HostAnswerHandler answer) {
        EXPECT_EQ(command, "write_export");
        writes.push_back(std::move(arguments));
        answer(hostAnswer ? HostAnswer(boost::json::value(nullptr)) : HostAnswer(hostAnswer.failure()));
    }};

    MarkdownExportServices services()
    {
        return {
            [this](const SaveDialogRequest& request) {
                dialogs.push_back(request);
                return chosenPath;
            },
            [this](const std::string& path, const std::string& content, HostDone<void> done) {
                host.writeExport(QString::fromStdString(path), QString::fromStdString(content), std::move(done));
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
    EXPECT_EQ(boost::json::serialize(window.writes[0]),
              R"({"path":"/tmp/out.md","content":"# 新規\n\n## Top: why?\n\n### Child\n\n## Other\n"})");
    EXPECT_EQ(window.saveStates, std::vector<std::string>{"Markdownを書き出しました"});
    EXPECT_TRUE(window.messages.empty());
}

TEST(MarkdownExportFlow, HostFailureIsShownAsItCame)
{
    FakeWindow window;
    window.chosenPath = "/tmp/out.txt";
    window.hostAnswer = fail("書き出しできない拡張子です: .txt");
    exportMarkdown(sample(), ExportScope::Node, window.services());
    EXPECT_EQ(window.writes.size(), 1u);
    EXPECT_TRUE(window.saveStates.empty());
    EXPECT_EQ(window.messages, std::vector<std::string>{"書き出しできない拡張子です: .txt"});
}
