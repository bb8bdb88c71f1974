#include "ui/shell/widgets/menus/window_menus.h"

#include "ui/shell/widgets/menus/export_menu.h"
#include "ui/shell/widgets/menus/import_menu.h"
#include "ui/shell/widgets/menus/open_menu.h"
#include "ui/shell/widgets/menus/resource_menu.h"
#include "ui/shell/widgets/menus/save_menu.h"
#include "ui/shell/widgets/menus/settings_menu.h"
#include "ui/shell/widgets/menus/template_menu.h"
#include "ui/shell/widgets/menus/zoom_menu.h"
#include "ui/shell/widgets/window/window_view.h"

namespace nivora {

void installWindowMenus(WindowView& view, WorkspaceState& state, FileWorkflows& workflows, Settings& settings)
{
    view.setMenu(HeaderMenuKind::Open, new OpenMenu(&view, state, workflows, settings));
    view.setMenu(HeaderMenuKind::Save, new SaveMenu(&view, state, workflows));
    auto* import = new ImportMenu(&view, state);
    QObject::connect(import, &ImportMenu::importMarkdownRequested, &view, &WindowView::importMarkdownFile);
    view.setMenu(HeaderMenuKind::Import, import);
    auto* exports = new ExportMenu(&view, state);
    QObject::connect(exports, &ExportMenu::exportMarkdownRequested, &view, &WindowView::exportMarkdown);
    QObject::connect(exports, &ExportMenu::printRequested, &view, &WindowView::print);
    view.setMenu(HeaderMenuKind::Export, exports);
    view.setMenu(HeaderMenuKind::Template, new TemplateMenu(&view, state));
    auto* resources = new ResourceMenu(&view, state);
    QObject::connect(resources, &ResourceMenu::galleryRequested, &view, &WindowView::openGallery);
    view.setMenu(HeaderMenuKind::Resource, resources);
    view.setMenu(HeaderMenuKind::Zoom, new ZoomMenu(&view, state));
    view.setMenu(HeaderMenuKind::Settings, new SettingsMenu(&view, state));
}

} // namespace nivora
