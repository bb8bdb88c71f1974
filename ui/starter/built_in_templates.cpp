/*
 * Builds ready-made projects and opens them as new tabs of a workspace. One builder copies the
 * starter project without its guide and renews the node ids; the other puts the guide into the
 * single node of a blank project. Both results go through one append step, which also makes the
 * new project active.
 */
#include "ui/starter/built_in_templates.h"

#include "ui/starter/built_in_documents.h"
#include "ui/starter/starter_titles.h"
#include "ui/model/ids_and_time.h"
#include "ui/model/node_factory.h"
#include "ui/starter/starter_project.h"

#include <map>

namespace nivora {

namespace {

void appendAndActivate(Workspace& workspace, Project project)
{
    // The id must be read before the next line moves the project away.
    workspace.activeProjectId = project.id;
    workspace.projects.push_back(std::move(project));
}

} // namespace

Project starterTabProject(std::string_view language)
{
    const Project starter = createStarterProject(kUntitledProjectName, language);
    const std::string_view guideTitle = starterTitles(language)[kUserGuideTitleIndex];

    std::map<std::string, std::string> newIds;
    std::vector<OutlineNode> nodes;
    for (const OutlineNode& node : starter.nodes) {
        if (node.title == guideTitle) continue;
        newIds[node.id] = newUuid();
        nodes.push_back(node);
    }
    // A second pass, so that the id map is complete before parent links are translated. A kept
    // child of a dropped node would make at() throw.
    for (OutlineNode& node : nodes) {
        node.id = newIds.at(node.id);
        if (node.parentId) node.parentId = newIds.at(*node.parentId);
    }

    Project project = createBlankProject(kUntitledProjectName);
    project.selectedId = nodes.front().id;
    project.nodes = std::move(nodes);
    return project;
}

Project guideTabProject(std::string_view language)
{
    Project project = createBlankProject(kUntitledProjectName);
    OutlineNode& guide = project.nodes.front();
    guide.title = std::string(starterTitles(language)[kUserGuideTitleIndex]);
    guide.icon = "📚";
    guide.body = makeBody(userGuideDocument(language));
    project.selectedId = guide.id;
    return project;
}

void openStarterTab(Workspace& workspace, std::string_view language)
{
    appendAndActivate(workspace, starterTabProject(language));
}

void openGuideTab(Workspace& workspace, std::string_view language)
{
    appendAndActivate(workspace, guideTabProject(language));
}

} // namespace nivora
