/*
 * Builds an image element in two steps: the given values go into a draft element, and
 * completeAttrs reads that draft to produce the full attribute set.
 */
#include "ui/body/image_block.h"

#include "ui/body/body_schema.h"

#include <boost/json/object.hpp>

namespace nivora {

boost::json::value makeImageBlock(const NewImageBlock& block)
{
    boost::json::object given;
    given["src"] = block.src;
    given["mimeType"] = block.mimeType;
    given["size"] = block.size;
    given["originalWidth"] = block.originalWidth;
    given["originalHeight"] = block.originalHeight;
    given["imageId"] = block.imageId;
    given["name"] = block.name;
    // given is moved from here and must not be read afterwards.
    const boost::json::value draft = {{"type", "clipboardImage"}, {"attrs", std::move(given)}};

    boost::json::object element;
    element["type"] = "clipboardImage";
    element["attrs"] = completeAttrs("clipboardImage", draft);
    return element;
}

} // namespace nivora
