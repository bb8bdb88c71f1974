#pragma once

#include "host/records.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

inline constexpr const char* kSaveStateSaved = "保存済み";
inline constexpr const char* kSaveStateUnsaved = "未保存";

struct Workspace {
    std::vector<Project> projects; // tab order, never empty
    std::string activeProjectId;
    int zoom = 100;
    int paneWidth = 300;
    std::string colorMode = "system";
    // The save-state label's source text. Window state: never stored with the workspace.
    std::string saveStateText = kSaveStateSaved;
};

// How an edit is booked; the rows of the edit table differ only in these three things.
struct Booking {
    bool stampProjectTime = true;
    // Source text the save-state label shows afterwards; nullopt leaves it as it was.
    std::optional<std::string> saveStateText = std::string(kSaveStateUnsaved);

    static Booking edit() { return {}; }
    // Project rename, template insertion: dirty only.
    static Booking dirtyOnly() { return {false, std::nullopt}; }
    static Booking withSaveState(std::string text) { return {true, std::move(text)}; }
};

// A change of one project; nullopt is a refusal, which books nothing.
using ProjectChange = std::function<std::optional<Project>(const Project&)>;

// The project whose id is activeProjectId, else the first one.
Project& activeProject(Workspace& workspace);
const Project& activeProject(const Workspace& workspace);

// The node whose id is selectedId, else the first of the node array; null only for a project
// without nodes, which no operation produces.
const OutlineNode* selectedNode(const Project& project);

// The one path for edits of the active project: applies the change and books it (dirty,
// updatedAt, save-state text). Returns the project it replaced, or nullopt when the change
// refused and nothing happened.
std::optional<Project> updateActiveProject(Workspace& workspace, const ProjectChange& change,
                                           const Booking& booking = Booking::edit());

// Selecting is not an edit: no dirty flag, no timestamp. An unknown id is ignored.
void selectNode(Workspace& workspace, const std::string& nodeId);

} // namespace nivora
