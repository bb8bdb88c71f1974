#pragma once

// Decisions an image block's click, context menu and link dialog make. Blocks go in and come
// out as `clipboardImage` elements; nothing here draws or handles the pointer.

#include "host/result.h"

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace nivora {

inline constexpr const char* kSaveImagePngLabel = "画像を保存(PNG)";
inline constexpr const char* kSaveImageJpegLabel = "画像を保存(JPEG)";
inline constexpr const char* kImageLinkAddressMessage = "httpまたはhttpsのURLを入力してください。";

struct ImageClick {
    enum class Kind { NodeLink, ExternalLink, Preview };
    Kind kind = Kind::Preview;
    std::string targetNodeId;
    std::string targetAnchorId;
    std::string href;
    std::string src;
    int width = 0; // preview size
    int height = 0;
};

// A node target wins over a web address (older bodies may hold both); without either the
// picture is previewed at originalWidth × originalHeight when set, else at its natural size.
ImageClick imageClickAction(const boost::json::value& block, int naturalWidth, int naturalHeight);

const char* imageSaveLabel(std::string_view src);
// Saving is offered for data URLs of images only.
bool canSaveImage(std::string_view src);
bool hasImageLink(const boost::json::value& block);

// The block with a web link: the trimmed text must be an absolute http(s) address, stored
// normalised; the node link is cleared. Fails with kImageLinkAddressMessage.
Result<boost::json::value> withImageWebLink(const boost::json::value& block, std::string_view address);
// The block with a node link; the web link is cleared.
boost::json::value withImageNodeLink(const boost::json::value& block, std::string_view nodeId,
                                     std::string_view anchorId);
boost::json::value withoutImageLink(const boost::json::value& block);

struct MenuPlacement {
    int left = 0;
    int top = 0;
};

// The image context menu's corner: x within 8 … width − 228, y within 8 … height − 238.
MenuPlacement imageContextMenuPlacement(int x, int y, int windowWidth, int windowHeight);

} // namespace nivora
