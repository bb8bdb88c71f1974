#pragma once

#include "host/result.h"
#include "ui/model/settings_store.h"
#include "ui/model/workspace.h"
#include "ui/outline/user_templates.h"

#include <optional>
#include <string>
#include <vector>

namespace nivora {

// The user templates as the window holds them: read once from the settings store, written
// back whole after every registration and deletion.
class TemplateLibrary {
public:
    explicit TemplateLibrary(SettingsStore& store);

    const std::vector<UserTemplate>& templates() const { return m_templates; }

    // Registers node nodeId of the project under the prompt's answer (nullopt: cancelled). The
    // error is the text to show: a limit message, or the store's failure; nothing is kept then.
    Result<void> registerNode(const Project& project, const std::string& nodeId,
                              const std::optional<std::string>& promptAnswer);

    Result<void> remove(const std::string& templateId);

private:
    Result<void> store(std::vector<UserTemplate> next);

    SettingsStore& m_store;
    std::vector<UserTemplate> m_templates;
};

// Inserts into the active project: dirty, but neither its updatedAt nor the save-state text
// change, and no tree-history step. Returns whether anything was inserted.
bool insertTemplateIntoWorkspace(Workspace& workspace, const UserTemplate& userTemplate);

} // namespace nivora
