/*
 * Turns a list of projects into a ready WorkspaceState: benchWorkspace makes the first project
 * active, and BenchState owns the parts the state is built from.
 */
#pragma once

// The interface's state owner for the window benchmarks: settings in memory, no dialogs (a
// benchmark never waits for a person), Japanese, no host.

#include "ui/i18n/localisation.h"
#include "ui/model/memory_settings_store.h"
#include "ui/outline/template_library.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/settings.h"
#include "ui/shell/workspace_state.h"

#include <algorithm>
#include <vector>

namespace nivora::bench {

// Questions are answered as if cancelled: no path, no text, and false from confirm.
class NoDialogs : public DialogService {
public:
    std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>&) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const std::vector<FileDialogFilter>&, const QString&) override
    {
        return std::nullopt;
    }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> prompt(const PromptRequest&) override { return std::nullopt; }
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle: 4, 1, 3,
// 2 yields 3. The list must not be empty.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline Workspace benchWorkspace(std::vector<Project> projects)
{
    Workspace workspace;
    workspace.projects = std::move(projects);
    // Read from the workspace because projects has been moved from; front() needs at least one
    // project.
    workspace.activeProjectId = workspace.projects.front().id;
    return workspace;
}

struct BenchState {
    explicit BenchState(std::vector<Project> projects)
        : settings(store),
          localisation(store, QStringLiteral("ja-JP"), {}),
          templates(store),
          state(benchWorkspace(std::move(projects)), {dialogs, templates, settings, localisation})
    {}

    // Declaration order is construction order: store precedes the three members built from it, and
    // state comes last, so it is destroyed first.
    MemorySettingsStore store;
    Settings settings;
    Localisation localisation;
    TemplateLibrary templates;
    NoDialogs dialogs;
    WorkspaceState state;
};

} // namespace nivora::bench
