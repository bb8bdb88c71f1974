#pragma once

#include "ui/export/export_subject.h"
#include "ui/shell/widgets/menus/header_menu.h"

namespace nivora {

class WorkspaceState;

// "エクスポート": Markdown or the printable page, of the selected node or the whole project; the
// window runs the flows.
class ExportMenu : public HeaderMenu {
    Q_OBJECT
public:
    ExportMenu(QWidget* window, WorkspaceState& state);

    void retranslate() override;

signals:
    void exportMarkdownRequested(nivora::ExportScope scope);
    void printRequested(nivora::ExportScope scope);
};

} // namespace nivora
