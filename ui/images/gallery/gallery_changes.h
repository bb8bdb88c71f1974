#pragma once

// The gallery's three changes of the active project. Each returns the changed project, or
// nullopt when it refuses; the caller books it with updateActiveProject (dirty, updatedAt,
// "未保存", no outline undo step) and raises the editor's content refresh counter. Locked nodes
// are never changed.

#include "host/records.h"
#include "ui/images/gallery/gallery_assets.h"
#include "ui/images/gallery/gallery_resize.h"

#include <optional>
#include <string>
#include <vector>

namespace nivora {

// Names the asset's block (all blocks with its imageId when it has one, else the block at its
// index); a block without imageId gets a new one. Refuses for an asset of a locked node.
std::optional<Project> renameImage(const Project& project, const ImageAsset& asset, const std::string& name);

// Removes the assets' blocks from unlocked nodes. Refuses when no asset of an unlocked node
// is given.
std::optional<Project> deleteImages(const Project& project, const std::vector<ImageAsset>& assets);

// Puts each result's picture into the block its asset's key names (unlocked nodes only); the
// display width stays, originalWidth/Height become the new pixel size.
std::optional<Project> applyResizedImages(const Project& project, const std::vector<ResizedImage>& results);

} // namespace nivora
