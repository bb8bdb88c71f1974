/*
 * Three edits of a project's image blocks, all built on one walk. rewriteImages copies the project
 * and, for each unlocked node its caller accepts, copies the body and lets visitImages walk it.
 * The caller's visitor decides per block whether to edit, remove or keep it, and a node is written
 * back only if its walk reports a change. Blocks are found by imageId or by their running index in
 * the node, so the walk has to count them as the asset list did.
 */
#include "ui/images/gallery/gallery_changes.h"

#include "ui/model/ids_and_time.h"
#include "ui/body/body_schema.h"

#include <boost/json/object.hpp>

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace nivora {

namespace {

namespace json = boost::json;

// The visitor only asks for a removal. visitImages does the erasing, because the visitor holds a
// reference into the array being walked.
enum class BlockAction { Keep, Remove };

// Visits every clipboardImage of a body in document order with its index; the visitor may
// change the block or ask for its removal. Returns whether anything changed.
using ImageVisitor = std::function<std::pair<bool, BlockAction>(json::value& block, int index)>;

// Recursion shares `index` by reference, so numbering runs on through nested containers. An image
// block is handed to the visitor and not descended into.
bool visitImages(json::value& element, int& index, const ImageVisitor& visit)
{
    auto* object = element.if_object();
    if (!object) return false;
    auto* content = object->if_contains("content");
    if (!content || !content->is_array()) return false;
    json::array& children = content->as_array();
    bool changed = false;
    for (std::size_t i = 0; i < children.size();) {
        json::value& child = children[i];
        if (nodeType(child) == "clipboardImage") {
            // The index advances for removed blocks too, so it always means the position before
            // the change: with images 0, 1 and 2, removing 0 still presents the next one as 1.
            const auto [touched, action] = visit(child, index++);
            changed = changed || touched;
            if (action == BlockAction::Remove) {
                children.erase(children.begin() + std::ptrdiff_t(i));
                changed = true;
                // After the erase the next sibling stands at `i`, so advancing here would skip it.
                continue;
            }
        } else if (visitImages(child, index, visit)) {
            changed = true;
        }
        ++i;
    }
    // A container whose last child went is left with none, as stored bodies may be.
    if (children.empty()) object->erase("content");
    return changed;
}

// Runs `visit` over the body of every unlocked node `wanted` accepts; nodes whose body
// changed get the new body and updatedAt now.
Project rewriteImages(const Project& project, const std::function<bool(const OutlineNode&)>& wanted,
                      const std::function<ImageVisitor(const OutlineNode&)>& visitorFor)
{
    // When no block matches, this copy is returned as it is; callers get a project, not a refusal.
    Project next = project;
    // Read through const: writing to a shared node record copies it, so only changed nodes do.
    for (std::size_t i = 0; i < next.nodes.size(); ++i) {
        const OutlineNode& node = std::as_const(next.nodes)[i];
        if (node.locked || !node.body || !wanted(node)) continue;
        // The visitor edits a private copy, so the body shared with the original project stays
        // untouched and an unchanged walk can simply drop it.
        json::value body = *node.body;
        int index = 0;
        // The document element itself is never an image; only its descendants are visited.
        if (!visitImages(body, index, visitorFor(node))) continue;
        // The first non-const access comes after the walk, since visitors may hold a reference to
        // `node` until then.
        OutlineNode& changed = next.nodes[i];
        changed.body = makeBody(std::move(body));
        changed.updatedAt = nowIso();
    }
    return next;
}

// Gives a block's attributes for writing. A missing or non-object "attrs" is replaced by an empty
// object, so callers can assign keys at once.
json::object& attrsOf(json::value& block)
{
    json::object& object = block.as_object();
    json::value& attrs = object["attrs"];
    if (!attrs.is_object()) attrs = json::object{};
    return attrs.as_object();
}

// Callers take an empty result as "this block has no id" and fall back to its index.
std::string ownImageId(const json::value& block)
{
    return attrText(block, "imageId");
}

} // namespace

std::optional<Project> renameImage(const Project& project, const ImageAsset& asset, const std::string& name)
{
    if (asset.nodeLocked) return std::nullopt;
    return rewriteImages(
        project, [&](const OutlineNode& node) { return node.id == asset.nodeId; },
        [&](const OutlineNode&) -> ImageVisitor {
            return [&](json::value& block, int index) {
                const std::string id = ownImageId(block);
                // Looking up by id can rename several blocks of the node, while the index fits
                // exactly one.
                const bool match = asset.imageId.empty() ? index == asset.nodeImageIndex : id == asset.imageId;
                if (!match) return std::pair{false, BlockAction::Keep};
                json::object& attrs = attrsOf(block);
                attrs["name"] = name;
                // An existing id is kept even when the block was found by index, so other
                // references to it still match.
                attrs["imageId"] = id.empty() ? newUuid() : id;
                return std::pair{true, BlockAction::Keep};
            };
        });
}

std::optional<Project> deleteImages(const Project& project, const std::vector<ImageAsset>& assets)
{
    // The prefixes keep the two kinds of key apart: an image whose id is "2" gives "id:2", the
    // third block without an id "index:2".
    std::map<std::string, std::set<std::string>> remembered; // node id → "id:…" / "index:…"
    for (const ImageAsset& asset : assets) {
        if (asset.nodeLocked) continue;
        remembered[asset.nodeId].insert(asset.imageId.empty() ? "index:" + std::to_string(asset.nodeImageIndex)
                                                              : "id:" + asset.imageId);
    }
    if (remembered.empty()) return std::nullopt;
    return rewriteImages(
        project, [&](const OutlineNode& node) { return remembered.contains(node.id); },
        [&](const OutlineNode& node) -> ImageVisitor {
            const std::set<std::string>& keys = remembered.at(node.id);
            return [&keys](json::value& block, int index) {
                const std::string id = ownImageId(block);
                // Here the block's own id decides: a block with an id is compared by id alone, and
                // an index key can remove only a block that has none.
                const bool remove = id.empty() ? keys.contains("index:" + std::to_string(index))
                                               : keys.contains("id:" + id);
                // No edit is reported, since visitImages counts the removal itself as a change.
                return std::pair{false, remove ? BlockAction::Remove : BlockAction::Keep};
            };
        });
}

std::optional<Project> applyResizedImages(const Project& project, const std::vector<ResizedImage>& results)
{
    std::map<std::string, const ResizedImage*> byKey;
    // If two results carry the same key, the later one wins. The map points into `results`, which
    // outlives the walk.
    for (const ResizedImage& result : results) byKey[result.asset.key] = &result;
    return rewriteImages(
        project, [](const OutlineNode&) { return true; },
        [&](const OutlineNode& node) -> ImageVisitor {
            return [&byKey, &node](json::value& block, int index) {
                // Rebuilds the asset key from node id and position, e.g. "n1:2" for the third
                // image of node n1. The results therefore belong to a project whose image blocks
                // still stand in the order that was listed.
                const auto found = byKey.find(node.id + ":" + std::to_string(index));
                if (found == byKey.end()) return std::pair{false, BlockAction::Keep};
                const ResizedImage& result = *found->second;
                const std::string ownId = ownImageId(block);
                json::object& attrs = attrsOf(block);
                attrs["src"] = result.src;
                attrs["mimeType"] = result.mimeType;
                attrs["size"] = result.size;
                attrs["originalWidth"] = result.width;
                attrs["originalHeight"] = result.height;
                // The block's own id comes first, then the one the asset was listed with; a new
                // one is made only when both are empty.
                attrs["imageId"] = !ownId.empty()   ? ownId
                    : !result.asset.imageId.empty() ? result.asset.imageId
                                                    : newUuid();
                return std::pair{true, BlockAction::Keep};
            };
        });
}

} // namespace nivora
