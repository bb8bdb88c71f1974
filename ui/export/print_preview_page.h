#pragma once

#include "host/records.h"
#include "ui/export/export_subject.h"

#include <string>

namespace nivora {

// What the print preview shows for one command: the subject's name, its page, and the file name
// proposed when the page is saved as a PDF. Built when the command is given, so later edits of
// the project do not reach it.
struct PrintPreviewPage {
    std::string subjectName;
    std::string html;
    std::string pdfFileName;
};

PrintPreviewPage printPreviewPage(const Project& activeProject, ExportScope scope);

} // namespace nivora
