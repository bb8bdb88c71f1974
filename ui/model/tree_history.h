#pragma once

#include "host/records.h"
#include "ui/model/workspace.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace nivora {

inline constexpr std::size_t kTreeHistoryLimit = 50;

// The tree side of a project at one moment. Its node records are shared with the project it
// was taken from and with other snapshots; a record is copied before anyone changes it, so
// nothing in a snapshot can be changed through the live project.
struct Snapshot {
    NodeList nodes;
    std::string selectedId;
};

struct TreeHistory {
    std::deque<Snapshot> undo; // newest last, at most kTreeHistoryLimit
    std::deque<Snapshot> redo; // newest last
};

// Per project id, for the run of the program; closing, saving or opening never clears them.
using TreeHistories = std::unordered_map<std::string, TreeHistory>;

Snapshot takeSnapshot(const Project& project);

// Node list and selection from the snapshot; body, tags, theme and updatedAt of nodes the
// current project still has come from the current project; every other project field too.
Project restoreSnapshot(const Project& current, Snapshot snapshot);

// Runs an undoable operation on the active project; a refusal records and marks nothing.
// Returns whether the operation changed the project.
bool commitTreeEdit(Workspace& workspace, TreeHistories& histories, const ProjectChange& operation);

bool undoTreeEdit(Workspace& workspace, TreeHistories& histories);
bool redoTreeEdit(Workspace& workspace, TreeHistories& histories);

bool canUndo(const Workspace& workspace, const TreeHistories& histories);
bool canRedo(const Workspace& workspace, const TreeHistories& histories);

} // namespace nivora
