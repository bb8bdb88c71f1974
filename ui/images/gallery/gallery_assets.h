#pragma once

// The images of a project as the gallery lists them, and the names they are saved under.

#include "host/records.h"
#include "ui/images/gallery/shared_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace nivora {

struct ImageAsset {
    std::string key; // nodeId ":" nodeImageIndex
    std::string imageId;
    std::string nodeId;
    std::string nodeTitle;
    bool nodeLocked = false;
    int nodeImageIndex = 0; // among all clipboardImage blocks of the node, listed or not
    int sequence = 0; // from 1
    SharedText src; // points into the node's body, which it keeps alive
    std::string mimeType; // "image/jpeg" or "image/png"
    std::string name;
};

// Nodes in stored order (not tree order), each body depth-first, elements before children.
// Only JPEG and PNG data URLs are listed.
std::vector<ImageAsset> collectImageAssets(const Project& project);

// Trimmed; \ / : * ? " < > | and control characters as "_"; trailing dots and spaces gone;
// "image" when nothing is left.
std::string sanitizeImageName(std::string_view name);

// The saved file's name without ".nvx", else the project name, else "NivoraOutline"; sanitised.
std::string projectFileBase(const Project& project);

// fileBase "_" sequence, e.g. notes_3.
std::string defaultImageName(const ImageAsset& asset, std::string_view fileBase);

// The asset's name (or default name), sanitised, with any image extension replaced by the
// one of its media type.
std::string imageFileName(const ImageAsset& asset, std::string_view fileBase);

} // namespace nivora
