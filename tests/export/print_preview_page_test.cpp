/*
 * Checks that the preview page takes its name, its PDF file name and its HTML from the subject
 * that the chosen scope picks out of the project.
 */
#include "ui/export/print_preview_page.h"

#include "tests/export/export_test_support.h"
#include "ui/export/printable_page.h"

#include <gtest/gtest.h>

using namespace nivora;
using nivora::exporttest::node;

TEST(PrintPreviewPage, NamesThePageAndItsPdfAfterTheSubject)
{
    struct Case {
        const char* what;
        std::string projectName;
        ExportScope scope;
        std::string subjectName;
        std::string pdfFileName;
    };
    // Only the file name has refused characters replaced, one underscore for each; the subject
    // name keeps them. In the last case the closing quote and the question mark give the two
    // underscores before .pdf.
    const Case cases[] = {
        {"whole project", "Plan: Q3/Q4", ExportScope::Whole, "Plan: Q3/Q4", "Plan_ Q3_Q4.pdf"},
        {"unnamed project", "", ExportScope::Whole, "新規", "新規.pdf"},
        {"selected node", "Plan", ExportScope::Node, "Child \"b\"?", "Child _b__.pdf"},
    };
    for (const Case& c : cases) {
        Project p = exporttest::project(c.projectName, {node("a", std::nullopt, 0, "Top"),
                                                        node("b", std::string("a"), 0, "Child \"b\"?")});
        p.selectedId = "b";
        const PrintPreviewPage page = printPreviewPage(p, c.scope);
        EXPECT_EQ(page.subjectName, c.subjectName) << c.what;
        EXPECT_EQ(page.pdfFileName, c.pdfFileName) << c.what;
        EXPECT_EQ(page.html, projectToHtml(exportSubject(p, c.scope))) << c.what;
    }
}
