/*
 * Decides what an image block's click and context menu do and produces edited copies of the block
 * when its link changes. All link edits go through one helper that writes the web address, node
 * and anchor together, so setting one kind of link clears the other. Input blocks are never
 * modified; callers use the returned element.
 */
#include "ui/images/image_links.h"

#include "ui/body/body_schema.h"
#include "ui/text/web_address.h"

#include <boost/json/object.hpp>

#include <algorithm>

namespace nivora {

namespace {

boost::json::value withLinks(const boost::json::value& block, std::string_view href, std::string_view nodeId,
                             std::string_view anchorId)
{
    boost::json::object attrs = completeAttrs("clipboardImage", block);
    attrs["linkHref"] = href;
    attrs["targetNodeId"] = nodeId;
    attrs["targetAnchorId"] = anchorId;
    // Starting from a copy keeps the element's other members; a value that is not an object gives
    // a fresh element instead.
    boost::json::object element = block.is_object() ? block.as_object() : boost::json::object{};
    element["type"] = "clipboardImage";
    element["attrs"] = std::move(attrs);
    return element;
}

} // namespace

ImageClick imageClickAction(const boost::json::value& block, int naturalWidth, int naturalHeight)
{
    ImageClick click;
    click.targetNodeId = attrText(block, "targetNodeId");
    click.href = attrText(block, "linkHref");
    if (!click.targetNodeId.empty()) {
        click.kind = ImageClick::Kind::NodeLink;
        click.targetAnchorId = attrText(block, "targetAnchorId");
        // The ignored web address is dropped, so the result carries only the target that matches
        // its kind.
        click.href.clear();
        return click;
    }
    if (!click.href.empty()) {
        click.kind = ImageClick::Kind::ExternalLink;
        return click;
    }
    click.kind = ImageClick::Kind::Preview;
    click.src = attrText(block, "src");
    const auto width = attrOptionalInt(block, "originalWidth");
    const auto height = attrOptionalInt(block, "originalHeight");
    // A missing or zero side falls back independently of the other: stored 800 × 0 with a natural
    // size of 1600 × 1200 gives 800 × 1200.
    click.width = width && *width ? int(*width) : naturalWidth;
    click.height = height && *height ? int(*height) : naturalHeight;
    return click;
}

const char* imageSaveLabel(std::string_view src)
{
    return src.starts_with("data:image/png") ? kSaveImagePngLabel : kSaveImageJpegLabel;
}

bool canSaveImage(std::string_view src)
{
    return src.starts_with("data:image/");
}

bool hasImageLink(const boost::json::value& block)
{
    return !attrText(block, "linkHref").empty() || !attrText(block, "targetNodeId").empty();
}

Result<boost::json::value> withImageWebLink(const boost::json::value& block, std::string_view address)
{
    const std::string normalized = normalizeWebAddress(address);
    // An empty result from normalising is how an unusable address shows up, and the block is then
    // left unlinked by this call.
    if (normalized.empty()) return fail(kImageLinkAddressMessage);
    return withLinks(block, normalized, "", "");
}

boost::json::value withImageNodeLink(const boost::json::value& block, std::string_view nodeId,
                                     std::string_view anchorId)
{
    return withLinks(block, "", nodeId, anchorId);
}

boost::json::value withoutImageLink(const boost::json::value& block)
{
    return withLinks(block, "", "", "");
}

// The margin of 8 is applied last and therefore wins. With x = 900, a window 1000 wide gives 772,
// while one 200 wide gives -28, raised to 8.
MenuPlacement imageContextMenuPlacement(int x, int y, int windowWidth, int windowHeight)
{
    // A window narrower than the menu keeps it at the margin rather than off the left edge.
    return {std::max(8, std::min(x, windowWidth - 228)), std::max(8, std::min(y, windowHeight - 238))};
}

} // namespace nivora
