#pragma once

namespace nivora {

class FileWorkflows;
class Settings;
class WindowView;
class WorkspaceState;

// Builds the eight header menus, hands them to the view and connects their requests to the
// view's flows (Markdown import and export, print preview, gallery).
void installWindowMenus(WindowView& view, WorkspaceState& state, FileWorkflows& workflows, Settings& settings);

} // namespace nivora
