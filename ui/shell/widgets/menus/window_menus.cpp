/*
 * Registers one factory per header menu kind with the window view; no menu is built here, and each
 * factory call makes a new one. Menus that only emit requests, namely import, export and resource,
 * are connected to the view's slots inside their factory, so every new instance is wired before
 * the view receives it. The other menus act on the objects passed to their constructors.
 */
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
    // The factories run after this function has returned. Capturing the reference parameters with
    // [=] would copy the objects themselves, so pointers are captured instead; workflows and
    // settings are captured by reference and must outlive the factories.
    WindowView* v = &view;
    WorkspaceState* st = &state;
    view.setMenuFactory(HeaderMenuKind::Open,
                        [=, &workflows, &settings] { return new OpenMenu(v, *st, workflows, settings); });
    view.setMenuFactory(HeaderMenuKind::Save, [=, &workflows] { return new SaveMenu(v, *st, workflows); });
    view.setMenuFactory(HeaderMenuKind::Import, [=] {
        auto* import = new ImportMenu(v, *st);
        QObject::connect(import, &ImportMenu::importMarkdownRequested, v, &WindowView::importMarkdownFile);
        return import;
    });
    view.setMenuFactory(HeaderMenuKind::Export, [=] {
        auto* exports = new ExportMenu(v, *st);
        QObject::connect(exports, &ExportMenu::exportMarkdownRequested, v, &WindowView::exportMarkdown);
        QObject::connect(exports, &ExportMenu::printRequested, v, &WindowView::print);
        return exports;
    });
    view.setMenuFactory(HeaderMenuKind::Template, [=] { return new TemplateMenu(v, *st); });
    view.setMenuFactory(HeaderMenuKind::Resource, [=] {
        auto* resources = new ResourceMenu(v, *st);
        QObject::connect(resources, &ResourceMenu::galleryRequested, v, &WindowView::openGallery);
        return resources;
    });
    view.setMenuFactory(HeaderMenuKind::Zoom, [=] { return new ZoomMenu(v, *st); });
    view.setMenuFactory(HeaderMenuKind::Settings, [=] { return new SettingsMenu(v, *st); });
}

} // namespace nivora
