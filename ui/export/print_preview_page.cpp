/*
 * Builds the preview from a single subject, so the shown name, the HTML and the proposed PDF name
 * all reflect the same scope.
 */
#include "ui/export/print_preview_page.h"

#include "ui/export/printable_page.h"
#include "ui/text/safe_file_name.h"

#include <QString>

namespace nivora {

PrintPreviewPage printPreviewPage(const Project& activeProject, ExportScope scope)
{
    const Project subject = exportSubject(activeProject, scope);
    return {subject.name, projectToHtml(subject), safeFileName(QString::fromStdString(subject.name)).toStdString() + ".pdf"};
}

} // namespace nivora
