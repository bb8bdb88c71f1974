#pragma once

namespace nivora {

class FileWorkflows;
class Settings;
class WindowView;
class WorkspaceState;

// Tells the view how to make each of the eight header menus and connects their requests to the
// view's flows (Markdown import and export, print preview, gallery).
void installWindowMenus(WindowView& view, WorkspaceState& state, FileWorkflows& workflows, Settings& settings);

} // namespace nivora
