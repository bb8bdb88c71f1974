/*
 * Assembles the start-up workspace in two stages. The first runs at once: it takes the stored
 * workspace or the default one, lays the store's own exit drafts over it and repairs usage nodes.
 * The second runs when the host has answered: it lays the host's drafts over that result, swaps an
 * untouched starter project for a blank one and writes the first-run marker. Both stages merge
 * drafts by project id, and the draft wins.
 */
#include "ui/starter/startup_workspace.h"

#include "host/json_text.h"
#include "host/record_json.h"
#include "ui/starter/starter_titles.h"
#include "ui/model/node_factory.h"
#include "ui/starter/starter_project.h"
#include "ui/host_client/host_api.h"

#include <boost/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>

namespace nivora {

namespace json = boost::json;

namespace {

std::optional<json::value> parseJson(const std::string& text)
{
    Result<json::value> value = parseJsonText(text);
    if (!value) return std::nullopt;
    return std::move(*value);
}

// Older writers left out `locked` and `tags`; such nodes are read as unlocked and untagged.
void normaliseNodes(json::object& project)
{
    json::value* nodes = project.if_contains("nodes");
    if (!nodes || !nodes->is_array()) return;
    for (json::value& node : nodes->as_array()) {
        if (!node.is_object()) continue;
        json::object& fields = node.as_object();
        const json::value* locked = fields.if_contains("locked");
        // Only a JSON true keeps a node locked; another type, such as 1 or "true", becomes false.
        fields["locked"] = locked && locked->is_bool() && locked->get_bool();
        // Looked up only after "locked" is written, because inserting a key can move the object's
        // elements and leave an earlier pointer dangling.
        const json::value* tags = fields.if_contains("tags");
        if (!tags || !tags->is_array()) fields["tags"] = json::array{};
    }
}

// Takes its own value because normalising edits it in place, and that has to happen before
// projectFromJson reads the nodes.
std::optional<Project> storedProject(json::value value)
{
    if (!value.is_object()) return std::nullopt;
    normaliseNodes(value.as_object());
    Result<Project> project = projectFromJson(value);
    if (!project) return std::nullopt;
    return std::move(project).value();
}

// A missing field or one of the wrong type leaves target untouched, so the workspace's initial
// value stands. Numbers are accepted in each of the three forms the JSON library keeps, so 100 and
// 100.0 both work.
template <class T>
void takeIfPresent(const json::object& object, const char* field, T& target)
{
    const json::value* value = object.if_contains(field);
    if (!value) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (value->is_string()) target = std::string(value->get_string());
    } else {
        if (value->is_int64())
            target = static_cast<T>(value->get_int64());
        else if (value->is_uint64())
            target = static_cast<T>(value->get_uint64());
        else if (value->is_double())
            target = static_cast<T>(value->get_double());
    }
}

std::optional<Workspace> storedWorkspace(const SettingsStore& store)
{
    const std::optional<std::string> text = store.read(kWorkspaceSettingsKey);
    if (!text) return std::nullopt;
    std::optional<json::value> parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    json::object& object = parsed->as_object();
    json::value* projects = object.if_contains("projects");
    // An empty project list counts as nothing stored, which makes loadWorkspace return the default
    // workspace.
    if (!projects || !projects->is_array() || projects->as_array().empty()) return std::nullopt;

    Workspace workspace;
    for (json::value& value : projects->as_array()) {
        std::optional<Project> project = storedProject(std::move(value));
        // One unreadable project rejects the whole stored workspace, unlike localExitDrafts, which
        // skips bad entries one by one.
        if (!project) return std::nullopt;
        workspace.projects.push_back(ensureUsageNode(*project));
    }
    takeIfPresent(object, "activeProjectId", workspace.activeProjectId);
    takeIfPresent(object, "zoom", workspace.zoom);
    takeIfPresent(object, "paneWidth", workspace.paneWidth);
    takeIfPresent(object, "colorMode", workspace.colorMode);
    return workspace;
}

// Drafts kept by another program in the store: version 1 only, each with an id and nodes.
std::optional<std::vector<Project>> localExitDrafts(const SettingsStore& store)
{
    const std::optional<std::string> text = store.read(kLocalExitDraftsSettingsKey);
    if (!text) return std::nullopt;
    std::optional<json::value> parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json::object& object = parsed->as_object();
    const json::value* version = object.if_contains("version");
    const json::value* projects = object.if_contains("projects");
    // Comparing as double accepts both 1 and 1.0. The is_number test comes first because to_number
    // throws on other types.
    if (!version || !version->is_number() || version->to_number<double>() != 1.0) return std::nullopt;
    if (!projects || !projects->is_array()) return std::nullopt;

    // From here on the result is a list, possibly empty; nullopt is kept for a record that is
    // absent or unusable as a whole.
    std::vector<Project> drafts;
    for (const json::value& value : projects->as_array()) {
        if (!value.is_object()) continue;
        const json::value* id = value.as_object().if_contains("id");
        const json::value* nodes = value.as_object().if_contains("nodes");
        if (!id || !id->is_string() || !nodes || !nodes->is_array()) continue;
        if (std::optional<Project> draft = storedProject(value)) drafts.push_back(std::move(*draft));
    }
    return drafts;
}

// A single project that is dirty or has a file path rules this out for the whole workspace.
// Otherwise one node with the welcome title is enough. Only the Japanese title is tested, matching
// what createDefaultWorkspace builds.
bool isFirstRunLeftover(const Workspace& workspace)
{
    const std::string_view welcomeTitle = starterTitles("ja")[0];
    for (const Project& project : workspace.projects) {
        if (project.dirty || project.filePath) return false;
    }
    return std::any_of(workspace.projects.begin(), workspace.projects.end(), [&](const Project& project) {
        return std::any_of(project.nodes.begin(), project.nodes.end(),
                           [&](const OutlineNode& node) { return node.title == welcomeTitle; });
    });
}

} // namespace

Workspace loadWorkspace(const SettingsStore& store)
{
    try {
        if (std::optional<Workspace> workspace = storedWorkspace(store)) return std::move(*workspace);
    } catch (const std::exception&) {
        // Any failure reading the stored workspace falls back to the default one.
    }
    return createDefaultWorkspace();
}

std::vector<Project> mergeDrafts(const Workspace& workspace, const SettingsStore& store,
                                 const std::vector<Project>& drafts)
{
    std::vector<Project> merged;
    // With no workspace in the store, the projects passed in come from the default one; they are
    // left out so that drafts do not appear beside a starter project.
    if (store.read(kWorkspaceSettingsKey)) merged = workspace.projects;
    for (Project draft : drafts) {
        draft.dirty = true;
        // The search covers drafts appended earlier in this loop, so of two drafts with one id the
        // later wins. Base projects A, B and drafts B, C give A, draft B, C.
        auto same = std::find_if(merged.begin(), merged.end(), [&](const Project& p) { return p.id == draft.id; });
        if (same != merged.end())
            *same = std::move(draft);
        else
            merged.push_back(std::move(draft));
    }
    return merged;
}

Workspace assembleLocalWorkspace(const SettingsStore& store)
{
    Workspace workspace = loadWorkspace(store);
    if (std::optional<std::vector<Project>> drafts = localExitDrafts(store)) {
        std::vector<Project> merged = mergeDrafts(workspace, store, *drafts);
        // The merge is empty when the store holds neither a workspace nor a usable draft; the
        // default project must then stay, or no project would be left.
        if (!merged.empty()) {
            workspace.projects = std::move(merged);
            if (!drafts->empty()) workspace.activeProjectId = drafts->back().id;
        }
    }
    // Covers the drafts and the default project. Projects already repaired by storedWorkspace have
    // a usage node and come back unchanged.
    for (Project& project : workspace.projects) project = ensureUsageNode(project);
    return workspace;
}

Workspace settleWorkspace(Workspace workspace, SettingsStore& store, const Result<std::vector<Project>>& hostDrafts)
{
    // A failed answer and an empty list are treated alike: the local workspace carries on.
    if (hostDrafts && !hostDrafts->empty()) {
        workspace.projects = mergeDrafts(workspace, store, *hostDrafts);
        workspace.activeProjectId = hostDrafts->back().id;
    }
    // A start that finds only the untouched starter project of an earlier start opens a blank one.
    if (store.read(kFirstRunSettingsKey) && isFirstRunLeftover(workspace)) {
        Project blank = createBlankProject();
        workspace.activeProjectId = blank.id;
        workspace.projects = {std::move(blank)};
    }
    // A store that cannot write only means the starter project shows again next time.
    (void)store.write(kFirstRunSettingsKey, "1");
    return workspace;
}

Workspace startWorkspace(SettingsStore& store, const LoadExitDrafts& loadExitDrafts,
                         std::function<void(Workspace)> settled)
{
    Workspace local = assembleLocalWorkspace(store);
    if (!loadExitDrafts) {
        // Without a host, settled runs before this function returns, so the callback must not
        // depend on the returned workspace.
        settled(settleWorkspace(local, store, fail("no host")));
        return local;
    }
    // The answer is taken once; a second call from a faulty bridge is ignored.
    auto pending = std::make_shared<std::optional<Workspace>>(local);
    // Copies of this callback share one pending workspace through the pointer, so the first call
    // empties it for all of them.
    loadExitDrafts([&store, pending, settled = std::move(settled)](Result<std::vector<Project>> drafts) {
        if (!*pending) return;
        Workspace workspace = std::move(**pending);
        // Moving the workspace out leaves the optional engaged, so it needs an explicit reset.
        // Doing that before settled runs also turns away a second answer that arrives during the
        // callback.
        pending->reset();
        settled(settleWorkspace(std::move(workspace), store, drafts));
    });
    return local;
}

} // namespace nivora
