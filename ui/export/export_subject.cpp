#include "ui/export/export_subject.h"

#include "ui/model/display_name.h"

namespace nivora {

Project exportSubject(const Project& project, ExportScope scope)
{
    // Without the nodes, so that a one-node subject does not copy the whole tree first.
    Project subject = withoutNodes(project);

    if (scope == ExportScope::Whole) {
        subject.name = displayName(project, kExportFallbackName);
        subject.nodes = project.nodes;
        return subject;
    }

    const OutlineNode* selected = nullptr;
    for (const OutlineNode& node : project.nodes) {
        if (node.id == project.selectedId) {
            selected = &node;
            break;
        }
    }
    if (!selected && !project.nodes.empty()) selected = &project.nodes.front();
    if (!selected) {
        // A valid project always has a node; an empty one exports as an empty document.
        subject.name = displayName(project, kExportFallbackName);
        return subject;
    }
    OutlineNode only = *selected;
    only.parentId.reset();
    only.orderIndex = 0;
    subject.name = only.title;
    subject.selectedId = only.id;
    subject.nodes.push_back(std::move(only));
    return subject;
}

} // namespace nivora
