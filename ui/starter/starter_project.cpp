/*
 * Builds the starter project and the default workspace, and adds a usage node to projects that
 * lack one. Nodes are tied together by parent id and order index, with bodies made from the
 * built-in documents. The repair recognises a usage node by its title and missing parent, so it
 * relies on the same title table that creation uses.
 */
#include "ui/starter/starter_project.h"

#include "ui/starter/built_in_documents.h"
#include "ui/starter/emblem.h"
#include "ui/i18n/languages.h"
#include "ui/starter/starter_titles.h"
#include "ui/model/ids_and_time.h"
#include "ui/body/image_block.h"
#include "ui/convert/text_conversions.h"

#include <boost/json.hpp>

#include <algorithm>

namespace nivora {

namespace json = boost::json;

namespace {

json::value welcomeBody(std::string_view language)
{
    json::value body = textToBody(welcomeText(language));
    NewImageBlock emblem;
    emblem.src = emblemPicture();
    emblem.mimeType = "image/png";
    emblem.size = 0;
    emblem.imageId = newUuid();
    emblem.name = kEmblemFileName;
    json::value image = makeImageBlock(emblem);
    // The emblem's own size is not recorded: the block shows the picture as it is.
    json::object& attrs = image.as_object()["attrs"].as_object();
    // Assigning nullptr stores a JSON null, so both keys stay present in the block.
    attrs["originalWidth"] = nullptr;
    attrs["originalHeight"] = nullptr;
    body.as_object()["content"].as_array().emplace_back(std::move(image));
    return body;
}

OutlineNode starterNode(std::string_view title, const char* icon, std::optional<std::string> parentId,
                        std::int64_t orderIndex)
{
    OutlineNode node = createNode(std::string(title), std::move(parentId), orderIndex);
    if (icon) node.icon = icon;
    return node;
}

} // namespace

Project createStarterProject(std::string name, std::string_view language)
{
    const StarterTitles titles = starterTitles(language);

    OutlineNode welcome = starterNode(titles[0], "✦", std::nullopt, 0);
    welcome.body = makeBody(welcomeBody(language));
    OutlineNode usage = starterNode(titles[1], kUsageNodeIcon, std::nullopt, 1);
    usage.body = makeBody(usageDocument(language));
    OutlineNode ideas = starterNode(titles[2], "💡", std::nullopt, 2);
    // Reads ideas.id, so it must run before ideas is moved into the project. Order indexes count
    // per parent: today starts again at 0 while guide goes on with 3.
    OutlineNode today = starterNode(titles[3], nullptr, ideas.id, 0);
    OutlineNode guide = starterNode(titles[4], "📚", std::nullopt, 3);
    guide.body = makeBody(userGuideDocument(language));

    Project project;
    project.id = newUuid();
    project.name = std::move(name);
    project.selectedId = welcome.id;
    project.nodes = {std::move(welcome), std::move(usage), std::move(ideas), std::move(today), std::move(guide)};
    project.dirty = false;
    project.updatedAt = nowIso();
    return project;
}

Workspace createDefaultWorkspace()
{
    Workspace workspace;
    workspace.projects.push_back(createStarterProject(kDefaultWorkspaceProjectName, "ja"));
    workspace.activeProjectId = workspace.projects.front().id;
    workspace.zoom = 100;
    workspace.paneWidth = 300;
    workspace.colorMode = "system";
    return workspace;
}

bool isUsageTitle(std::string_view title)
{
    // Tries every language, because a project may have been created under another interface
    // language than the current one.
    return std::any_of(kLanguages.begin(), kLanguages.end(), [title](const LanguageEntry& language) {
        return starterTitles(language.code)[kUsageTitleIndex] == title;
    });
}

Project ensureUsageNode(const Project& project)
{
    // Projects with one node or none, such as a blank one or the guide tab, are left as they are.
    if (project.nodes.size() <= 1) return project;
    const bool hasUsage = std::any_of(project.nodes.begin(), project.nodes.end(), [](const OutlineNode& node) {
        // A node with a usage title below another node does not count.
        return !node.parentId && isUsageTitle(node.title);
    });
    if (hasUsage) return project;

    // Older projects learn their way around from the Japanese document, whatever the language.
    OutlineNode usage = createNode(std::string(starterTitles("ja")[kUsageTitleIndex]), std::nullopt, 1);
    usage.icon = kUsageNodeIcon;
    usage.body = makeBody(usageDocument("ja"));

    Project repaired = project;
    for (OutlineNode& node : repaired.nodes) {
        // Frees position 1 among the top-level nodes: indexes 0, 1, 2 become 0, 2, 3. Child nodes
        // keep theirs, as they are ordered within their own parent.
        if (!node.parentId && node.orderIndex >= 1) ++node.orderIndex;
    }
    repaired.nodes.push_back(std::move(usage));
    return repaired;
}

} // namespace nivora
